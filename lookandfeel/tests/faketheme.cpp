// The recording visual-styles library of the tests.
#include "lookandfeel/tests/faketheme.h"

#include <cstdint>

#include "lookandfeel/painters/thememanager.h"

using namespace tarnel::lookandfeel;

// The library table holds plain function pointers with no room for an object, so the fake
// functions find their recorder through this pointer.
TFakeThemeLibrary* TFakeThemeLibrary::Current = nullptr;

namespace {

// Theme handles are 1 + the index of the class name in the list below.
const wchar_t* const kThemeClassNames[] = {L"Button", L"Clock", L"ComboBox", L"Edit", L"ExplorerBar", L"Header",
                                L"ListView", L"Menu", L"Page", L"Progress", L"Rebar", L"ScrollBar",
                                L"Spin", L"StartPanel", L"Status", L"Tab", L"TaskBand", L"TaskBar",
                                L"ToolBar", L"ToolTip", L"TrackBar", L"TrayNotify", L"TreeView", L"Window"};

// Turns a handle back into its class name: 2 gives Clock. Null and anything above 24 give "?". The
// 24 here and in FakeOpen must match the length of the name list.
std::wstring ClassOf(HTHEME theme) {
  auto index = reinterpret_cast<uintptr_t>(theme);
  return index >= 1 && index <= 24 ? kThemeClassNames[index - 1] : L"?";
}

// Valid only while a TFakeThemeLibrary exists, since Current is dereferenced unchecked.
TFakeThemeLibrary& Lib() { return *TFakeThemeLibrary::Current; }

HTHEME __stdcall FakeOpen(HWND, const wchar_t* classList) {
  // Counted before the name is looked up, so refused opens count as well.
  ++Lib().Opens;
  std::wstring name = classList ? classList : L"";
  if (!Lib().Classes.count(name)) return nullptr;
  // Handles start at 1 because a null handle means that the class did not open: Button gives 1,
  // Window gives 24.
  for (int i = 0; i < 24; ++i)
    if (_wcsicmp(kThemeClassNames[i], name.c_str()) == 0) return reinterpret_cast<HTHEME>(static_cast<uintptr_t>(i + 1));
  return nullptr;
}

long __stdcall FakeClose(HTHEME) {
  ++Lib().Closes;
  return 0;
}

int __stdcall FakeActive() { return Lib().Active ? 1 : 0; }

long __stdcall FakeBackground(HTHEME theme, HDC, int part, int state, const TRect* rect, const TRect*) {
  // The rectangle is copied, so the record stays valid after the caller's variable is gone. The
  // clip rectangle is not recorded.
  Lib().Calls.push_back({"DrawThemeBackground", ClassOf(theme), part, state, *rect, std::wstring(), 0});
  return 0;
}

long __stdcall FakeText(HTHEME theme, HDC, int part, int state, const wchar_t* text, int count, unsigned long flags,
                    unsigned long, const TRect* rect) {
  // A negative count means that the text ends at its null character; otherwise exactly count
  // characters are copied.
  Lib().Calls.push_back({"DrawThemeText", ClassOf(theme), part, state, *rect,
                         std::wstring(text, count < 0 ? wcslen(text) : static_cast<size_t>(count)), flags});
  return 0;
}

long __stdcall FakeEdge(HTHEME theme, HDC, int part, int state, const TRect* rect, unsigned edge, unsigned flags, TRect*) {
  // Both values share one field, the edge above bit 16 and the flags below: edge 5 with flags 0xF
  // is recorded as 0x5000F.
  Lib().Calls.push_back({"DrawThemeEdge", ClassOf(theme), part, state, *rect, std::wstring(), (edge << 16) | flags});
  return 0;
}

long __stdcall FakeContent(HTHEME, HDC, int, int, const TRect* bounds, TRect* content) {
  // With the default inset of 3, bounds of 0, 0, 20, 10 give a content rectangle of 3, 3, 17, 7.
  int d = Lib().ContentInset;
  *content = {bounds->Left + d, bounds->Top + d, bounds->Right - d, bounds->Bottom - d};
  return 0;
}

long __stdcall FakeColor(HTHEME, int, int, int, unsigned long* color) {
  *color = Lib().Color;
  return 0;
}

long __stdcall FakePartSize(HTHEME, HDC, int, int, const TRect*, int, TSize* size) {
  *size = Lib().PartSize;
  return 0;
}

int __stdcall FakeAppThemed() { return Lib().Active ? 1 : 0; }

int __stdcall FakePartiallyTransparent(HTHEME, int, int) { return Lib().PartiallyTransparent ? 1 : 0; }

} // namespace

std::set<std::wstring> TFakeThemeLibrary::AllClasses() { return {std::begin(kThemeClassNames), std::end(kThemeClassNames)}; }

TFakeThemeLibrary::TFakeThemeLibrary(bool active, std::set<std::wstring> classes)
    : Active(active), Classes(std::move(classes)) {
  FTable.OpenThemeData = &FakeOpen;
  FTable.CloseThemeData = &FakeClose;
  FTable.IsThemeActive = &FakeActive;
  FTable.IsAppThemed = &FakeAppThemed;
  FTable.DrawThemeBackground = &FakeBackground;
  FTable.DrawThemeText = &FakeText;
  FTable.DrawThemeEdge = &FakeEdge;
  FTable.GetThemeBackgroundContentRect = &FakeContent;
  FTable.GetThemeColor = &FakeColor;
  FTable.GetThemePartSize = &FakePartSize;
  FTable.IsThemeBackgroundPartiallyTransparent = &FakePartiallyTransparent;
  // The table and Current must be ready before the restart, because the theme manager may call the
  // fake functions from then on.
  Current = this;
  FPrevious = SetService<TThemeLibraryService>(this);
  RestartThemeManager();
}

TFakeThemeLibrary::~TFakeThemeLibrary() {
  // The earlier service goes back first, so that the restart binds to it. Current is cleared last,
  // because closing themes during the restart can still reach FakeClose.
  SetService<TThemeLibraryService>(FPrevious == this ? nullptr : FPrevious);
  RestartThemeManager();
  Current = nullptr;
}

std::vector<TThemeCall> TFakeThemeLibrary::CallsOf(const std::string& function) const {
  std::vector<TThemeCall> result;
  for (const auto& c : Calls)
    if (c.Function == function) result.push_back(c);
  return result;
}

void RestartThemeManager() {
  // The manager works on top of the binding, so it is taken down first and brought up last.
  dxFinalizeThemeManager();
  dxFinalizeThemeBinding();
  dxInitializeThemeBinding();
  dxInitializeThemeManager();
}
