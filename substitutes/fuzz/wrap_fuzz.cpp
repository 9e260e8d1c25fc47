// Fuzzing the wrap utility's codec: any text as a script to wrap, and any
// text as a wrapped unit to read back. Wrapping never fails on a script that
// creates a unit, and what it writes reads back as the unit it wrapped; a
// damaged wrapped unit is refused, never read past its end.
#include <stdexcept>
#include <string>

#include "platform/testing/fuzzing.h"
#include "plsql/wrapcodec.h"

namespace {

void WrapAndReadBack(const std::string& script) {
  std::string wrapped, error;
  if (!ocisub::WrapScript(script, wrapped, error)) {
    if (error.empty()) throw std::logic_error("a script was refused without a reason");
    return;
  }
  ocisub::UnitHeader original, header;
  ocisub::ReadUnitHeader(script, original);
  if (!ocisub::ReadUnitHeader(wrapped, header) || !header.wrapped)
    throw std::logic_error("a wrapped unit does not read as one");
  if (header.kind != original.kind || header.name != original.name)
    throw std::logic_error("a wrapped unit changed its kind or name: " + header.kind + " " + header.name);
  std::string source;
  if (!ocisub::UnwrapPayload(std::string_view(wrapped).substr(header.payloadOffset), source))
    throw std::logic_error("a wrapped unit does not unwrap");
  // The source starts at its kind keyword ("PACKAGE" of a package body too).
  std::string kindWord = original.kind.substr(0, original.kind.find(' '));
  std::string head = source.substr(0, kindWord.size());
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (head != kindWord) throw std::logic_error("an unwrapped unit does not start with its kind");
}

void ReadWrapped(const std::string& text) {
  ocisub::UnitHeader header;
  if (!ocisub::ReadUnitHeader(text, header) || !header.wrapped) return;
  if (header.payloadOffset > text.size()) throw std::logic_error("the payload starts past the end");
  std::string source;
  ocisub::UnwrapPayload(std::string_view(text).substr(header.payloadOffset), source);
}

}  // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "wrap";
  target.Dictionary = {"CREATE ", "OR REPLACE ", "PROCEDURE ", "FUNCTION ", "PACKAGE ", "BODY ", " wrapped\n",
                       "tw1 ", "\n/\n", "\"", ".", "--", "/*", "*/", "\r\n", "=", "==", "AAAA", "00000000\n",
                       "IS BEGIN NULL; END;", "\xD0\x87"};
  target.Run = [](const std::string& input) {
    WrapAndReadBack(input);
    ReadWrapped(input);
  };
  return FuzzMain(argc, argv, target);
}
