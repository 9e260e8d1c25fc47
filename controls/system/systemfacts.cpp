// System facts, COM and OLE start-up, cursors and clipboard formats.
#include "controls/system/systemfacts.h"

#include "platform/controls/cursorresource.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/controls/control.h"
#include "platform/controls/screen.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <ole2.h>

namespace tarnel::controls {

namespace {
// InitSystemFacts fills these variables, and the plain accessors only hand them back, so a later
// change of the system's hover settings or date format goes unseen until it runs again. Until then
// the hover metrics hold their defaults, both format ids are 0 and the year flag is false. The two
// started flags tell DoneSystemFacts which uninitialize calls it owes. Versions are not kept here:
// each call asks the file or the version service.
THoverMetrics GHover;
bool GFourDigitYear = false;
unsigned GIconFormat = 0;
unsigned GIDListFormat = 0;
bool GComStarted = false;
bool GOleStarted = false;
} // namespace

bool ReadFileVersion(const std::string& fileName, TFileVersion& version) {
  std::wstring name = Utf8ToWide(fileName);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
  // Zero means a missing file or one without version data; every false return leaves the caller's
  // version untouched.
  if (size == 0) return false;
  std::vector<uint8_t> buffer(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, buffer.data())) return false;
  // After the query, info points into buffer, so the numbers are copied out before buffer goes
  // away.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  version.MS = info->dwFileVersionMS;
  version.LS = info->dwFileVersionLS;
  return true;
}

uint32_t ComCtlVersionMS() { return Service<TVersionService>().Facts().ComCtlVersion; }

bool PlatformIsNT() { return Service<TVersionService>().Facts().Win32Platform == VER_PLATFORM_WIN32_NT; }

const THoverMetrics& HoverMetrics() { return GHover; }
bool FourDigitYear() { return GFourDigitYear; }
unsigned CF_ICON() { return GIconFormat; }
unsigned CF_IDLIST() { return GIDListFormat; }

void StopNotImplemented() {
  if (Screen) Screen->SetCursor(crDefault);
  Service<TMessageBoxService>().Show(nullptr, "Function not yet implemented", "", MB_OK | MB_ICONINFORMATION);
  Abort();
}

void InitSystemFacts() {
  // S_FALSE, given when COM is already up on this thread, also counts as success and needs its own
  // matching uninitialize call.
  GComStarted = SUCCEEDED(CoInitialize(nullptr));
  GOleStarted = SUCCEEDED(OleInitialize(nullptr));
  GIconFormat = RegisterClipboardFormatW(L"Ambrel Icon");
  GIDListFormat = RegisterClipboardFormatW(L"Shell IDList Array");
  if (GIconFormat) TPicture::RegisterClipboardFormat(GIconFormat, &TIcon::StaticClass());
  UINT value = 0;
  // A failed query leaves that metric at its default, since value is copied only on success.
  if (SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &value, 0)) GHover.Time = value;
  if (SystemParametersInfoW(SPI_GETMOUSEHOVERWIDTH, 0, &value, 0)) GHover.Width = value;
  if (SystemParametersInfoW(SPI_GETMOUSEHOVERHEIGHT, 0, &value, 0)) GHover.Height = value;
  std::string format = FormatSettings().ShortDateFormat;
  // Upper-casing a copy makes the search ignore case: "dd.mm.yyyy" becomes "DD.MM.YYYY" and sets
  // the flag, while "d/m/yy" does not.
  std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::toupper(c); });
  GFourDigitYear = format.find("YYYY") != std::string::npos;
  if (Screen) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (HCURSOR hand = LoadCursorResource(module, L"RX_HANDCUR")) Screen->SetCursors(crRxHand, hand);
    if (HCURSOR drag = LoadCursorResource(module, L"RX_DRAGCUR")) Screen->SetCursors(crRxDragHand, drag);
  }
}

void DoneSystemFacts() {
  if (Screen) {
    Screen->SetCursors(crRxHand, nullptr);
    Screen->SetCursors(crRxDragHand, nullptr);
  }
  // OLE goes down before COM, the reverse of start-up; clearing the flags afterwards keeps a
  // second call from uninitializing twice.
  if (GOleStarted) OleUninitialize();
  if (GComStarted) CoUninitialize();
  GOleStarted = GComStarted = false;
}

}  // namespace tarnel::controls
