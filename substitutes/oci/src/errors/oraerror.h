// The failure every part of the library raises below the exports: an ORA
// error number with its full message and, for statement texts, the offset
// at which parsing stopped. The exports turn it into an error record.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ocisub {

class OraError : public std::exception {
public:
  // `message` is the whole text, "ORA-nnnnn: ..." included.
  OraError(int code, std::string message, int offset = -1);

  int Code() const { return FCode; }
  const std::string& Message() const { return FMessage; }
  // Offset in the statement text as sent, or -1 when not a parse error.
  int Offset() const { return FOffset; }
  void SetOffset(int offset) { FOffset = offset; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  int FCode;
  std::string FMessage;
  int FOffset;
};

// The standard message of `code` with each "%s" replaced by the next
// argument, prefixed with "ORA-nnnnn: ".
std::string OraMessage(int code, std::initializer_list<std::string_view> args = {});

// What PL/SQL's SQLERRM(number) gives: ORA-0000 for 0, ORA-01403 for
// +100, "User-Defined Exception" for another positive number, and for a
// negative one its message (without its arguments), or the server's "not
// found" line for a number it has no message of.
std::string SqlerrmOf(int64_t number);

[[noreturn]] void Raise(int code, std::initializer_list<std::string_view> args = {},
                        int offset = -1);
// ORA-03001 for a statement or feature this database refuses, naming it:
// "ORA-03001: unimplemented feature: INSERT ALL".
[[noreturn]] void RaiseUnsupported(std::string_view what, int offset = -1);

// Failures that say nothing of the text being compiled: a break, and a
// database file that can no longer be read. They end the call as they are,
// never turned into a compile error of the unit.
inline bool EndsTheCall(const OraError& e) { return e.Code() == 1013 || e.Code() == 1115; }

// The message a "PLS-nnnnn" compiler error carries.
std::string PlsMessage(int code, std::initializer_list<std::string_view> args = {});

}  // namespace ocisub
