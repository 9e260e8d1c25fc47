// Facts about the system the window controls consult, the start-up of COM
// and OLE, the custom cursors and clipboard formats of the family, and the
// "not yet implemented" stop.
#pragma once

#include <cstdint>
#include <string>

namespace tarnel::controls {

// A file's fixed version as two numbers: major << 16 | minor, and
// build << 16 | revision.
struct TFileVersion {
  uint32_t MS = 0;
  uint32_t LS = 0;
};

// Reads the fixed version information of a file; false when it has none.
bool ReadFileVersion(const std::string& fileName, TFileVersion& version);
// The common-controls library's version, most significant number
// (major << 16 | minor); 0 when it cannot be read. Comes from the
// platform's version service, which tests replace.
uint32_t ComCtlVersionMS();
bool PlatformIsNT();

// Cursor slots of the screen's cursor table loaded at start.
constexpr int crRxHand = 14000;
constexpr int crRxDragHand = 14001;

// The hover metrics read at start (defaults 400 ms, 2 and 2 pixels).
struct THoverMetrics {
  unsigned Time = 400;
  unsigned Width = 2;
  unsigned Height = 2;
};
const THoverMetrics& HoverMetrics();
// True when the short date format shows four-digit years.
bool FourDigitYear();
unsigned CF_ICON();
unsigned CF_IDLIST();

// Resets the screen cursor, shows "Function not yet implemented" in an
// information box and aborts silently (EAbort).
[[noreturn]] void StopNotImplemented();

// The family's start-up step: COM and OLE, cursors, clipboard formats,
// hover metrics, the year-format flag.
void InitSystemFacts();
void DoneSystemFacts();

}  // namespace tarnel::controls
