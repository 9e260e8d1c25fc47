// The state file of a program driven by a script under a virtual display.
#pragma once

#include <fstream>
#include <string>
#include <utility>

#include "platform/rtl/strings.h"
#include "platform/win32.h"

// The state lines of a driven program, written whole to one file and only
// when they changed: the file is replaced at once, so that a script never
// reads half a state.
class TDrivenStateFile {
public:
  explicit TDrivenStateFile(std::string fileName) : FFileName(std::move(fileName)) {}
  void Write(const std::string& state) {
    if (state == FLast) return;
    FLast = state;
    std::string temporary = FFileName + ".new";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << state;
    }
    MoveFileExW(Utf8ToWide(temporary).c_str(), Utf8ToWide(FFileName).c_str(), MOVEFILE_REPLACE_EXISTING);
  }

private:
  std::string FFileName;
  std::string FLast;
};
