// The flat scroll bar services.
#include "platform/controls/flatscrollbar.h"

#include "platform/rtl/formatsettings.h"
#include "platform/win32.h"

namespace {

// Routes scroll bar calls to a replaceable service, with the system's own as the fallback while
// this pointer is null. The system service looks up the flat entries on the first call that needs
// them and then uses either all of them or the ordinary window functions. The recording service
// logs the calls that change flat bars and leaves ranges and positions to the ordinary bars.
TFlatScrollBarService* currentFlatBars = nullptr;

// Built on first use; the library itself is not touched until Entries runs.
TFlatScrollBarService& SystemFlatBars() {
  static TSystemFlatScrollBars bars;
  return bars;
}

} // namespace

template <> TFlatScrollBarService& Service<TFlatScrollBarService>() {
  return currentFlatBars ? *currentFlatBars : SystemFlatBars();
}

// Returns the earlier replacement, null if the system service was in force, so handing the result
// back restores what was there. The pointer is not owned: the replacement must outlive its time in
// place.
template <> TFlatScrollBarService* SetService<TFlatScrollBarService>(TFlatScrollBarService* replacement) {
  TFlatScrollBarService* previous = currentFlatBars;
  currentFlatBars = replacement;
  return previous;
}

// --- TSystemFlatScrollBars ----------------------------------------------------------------

const TSystemFlatScrollBars::TEntries& TSystemFlatScrollBars::Entries() {
  TEntries& entries = FEntries;
  if (FBound) return entries;
  // Set before the lookup, so a failed one is not tried again: the entries then stay null for the
  // life of the object.
  FBound = true;
  // The library stays loaded: windows keep calling into it.
  HMODULE module = GetModuleHandleW(FLibrary.c_str());
  // Loads the library only when the process does not have it yet.
  if (!module) module = LoadLibraryW(FLibrary.c_str());
  if (!module) return entries;
  // A name the library lacks gives a null pointer, which the check below catches.
  auto bind = [module](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
        reinterpret_cast<void*>(GetProcAddress(module, name)));
  };
  TEntries found{};
  bind(found.Initialize, "InitializeFlatSB");
  bind(found.Uninitialize, "UninitializeFlatSB");
  bind(found.SetScrollProp, "FlatSB_SetScrollProp");
  bind(found.GetScrollInfo, "FlatSB_GetScrollInfo");
  bind(found.SetScrollInfo, "FlatSB_SetScrollInfo");
  bind(found.ShowScrollBar, "FlatSB_ShowScrollBar");
  // Half a set would leave a window between two kinds of bars: all or none.
  if (found.Initialize && found.Uninitialize && found.SetScrollProp && found.GetScrollInfo &&
      found.SetScrollInfo && found.ShowScrollBar)
    entries = found;
  return entries;
}

// One entry can speak for the rest, since Entries stores all six or none.
bool TSystemFlatScrollBars::Available() { return Entries().Initialize != nullptr; }

bool TSystemFlatScrollBars::Initialize(HWND window) {
  // The locale is asked only when the entries exist.
  if (!Available() || Service<TLocaleService>().Facts().MiddleEast) return false;
  return Entries().Initialize(window) != FALSE;
}

void TSystemFlatScrollBars::Uninitialize(HWND window) {
  if (Available()) Entries().Uninitialize(window);
}

bool TSystemFlatScrollBars::SetScrollProp(HWND window, int index, intptr_t value, bool redraw) {
  return Available() && Entries().SetScrollProp(window, static_cast<UINT>(index), value, redraw) != FALSE;
}

bool TSystemFlatScrollBars::GetScrollInfo(HWND window, int bar, tagSCROLLINFO& info) {
  // Unlike SetScrollProp, which has no ordinary counterpart and answers false, this falls back to
  // the window's own bars.
  if (Available()) return Entries().GetScrollInfo(window, bar, &info) != FALSE;
  return ::GetScrollInfo(window, bar, &info) != FALSE;
}

int TSystemFlatScrollBars::SetScrollInfo(HWND window, int bar, const tagSCROLLINFO& info, bool redraw) {
  SCROLLINFO copy = info;  // the flat entry takes it unconstant
  if (Available()) return Entries().SetScrollInfo(window, bar, &copy, redraw);
  return ::SetScrollInfo(window, bar, &copy, redraw);
}

bool TSystemFlatScrollBars::ShowScrollBar(HWND window, int bar, bool show) {
  if (Available()) return Entries().ShowScrollBar(window, bar, show) != FALSE;
  return ::ShowScrollBar(window, bar, show) != FALSE;
}

// --- TRecordingFlatScrollBars -------------------------------------------------------------

bool TRecordingFlatScrollBars::Initialize(HWND) {
  Calls.push_back("init");
  return InitializeAnswer;
}

void TRecordingFlatScrollBars::Uninitialize(HWND) { Calls.push_back("uninit"); }

// Logs the call even when InitializeAnswer is false; the answer then matches a window that was
// refused flat bars.
bool TRecordingFlatScrollBars::SetScrollProp(HWND, int index, intptr_t value, bool) {
  Calls.push_back("prop " + std::to_string(index) + " " + std::to_string(value));
  return InitializeAnswer;
}

bool TRecordingFlatScrollBars::GetScrollInfo(HWND window, int bar, tagSCROLLINFO& info) {
  return ::GetScrollInfo(window, bar, &info) != FALSE;
}

int TRecordingFlatScrollBars::SetScrollInfo(HWND window, int bar, const tagSCROLLINFO& info, bool redraw) {
  return ::SetScrollInfo(window, bar, &info, redraw);
}

bool TRecordingFlatScrollBars::ShowScrollBar(HWND window, int bar, bool show) {
  // Logged before the call goes to the real window: showing the vertical bar, SB_VERT, adds "show
  // 1 1".
  Calls.push_back("show " + std::to_string(bar) + " " + std::to_string(show ? 1 : 0));
  return ::ShowScrollBar(window, bar, show) != FALSE;
}
