// The wrapped form of PL/SQL units: the unit's header line ending in
// "wrapped", then its source in an encoded form of our own with a length
// and a checksum, so that the library can tell a damaged unit from a good
// one. Used by the wrap utility to write and by the library to read.
#pragma once

#include <string>
#include <string_view>

namespace ocisub {

struct UnitHeader {
  std::string kind;        // "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY"
  std::string name;        // as written, schema prefix included
  size_t kindOffset = 0;   // where the kind keyword starts in the text
  bool wrapped = false;    // the header is followed by "wrapped"
  size_t payloadOffset = 0;  // start of the line after "wrapped"
};

// Reads "CREATE [OR REPLACE] kind name" at the start of a script (blanks
// and comments before it are skipped). False when the text does not start
// a unit.
bool ReadUnitHeader(std::string_view text, UnitHeader& header);

// The wrapped statement for a script that creates one unit: a final "/"
// line of the script is dropped. False with `error` set for a script that
// creates no unit or one that is wrapped already.
bool WrapScript(std::string_view script, std::string& wrapped, std::string& error);

// The unit source (from its kind keyword) held by a wrapped payload; false
// for a damaged payload.
bool UnwrapPayload(std::string_view payload, std::string& source);

}  // namespace ocisub
