// The default binding of the visual-styles library.
#include "platform/controls/themelibrary.h"

#include <atomic>
#include <mutex>

#include "platform/win32.h"

namespace {

// Looks up the visual-style functions of UxTheme.dll at run time and offers them through a service
// that can be replaced. The first call to Entries or Loaded loads the library and fills the table,
// and later calls reuse it. Service returns the installed replacement or, without one, the default
// object, and SetService swaps the two. ThemesActive asks through the service, so it follows a
// replacement as well.
class TSystemThemeLibrary : public TThemeLibraryService {
public:
  const TThemeLibrary& Entries() override {
    Bind();
    return FTable;
  }
  bool Loaded() override {
    Bind();
    return FLibrary != nullptr;
  }

private:
  template <class F> void Entry(F& slot, const char* name) {
    // GetProcAddress gives null for a name the library does not export, so a slot can be null even
    // after a successful load; check it before calling. The cast goes through void* to reach the
    // slot's own function type.
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(FLibrary, name)));
  }

  // The library is kept until the process ends: painting code holds
  // theme handles and entry points for as long as it runs.
  void Bind() {
    // Threads that arrive during the first call wait until the table is full. A failed load also
    // counts as done, so it is not tried again.
    std::call_once(FOnce, [this] {
      FLibrary = LoadLibraryW(L"UxTheme.dll");
      // Leaves the slots as they were initialised, and Loaded then reports false.
      if (!FLibrary) return;
      TThemeLibrary& t = FTable;
      Entry(t.CloseThemeData, "CloseThemeData");
      Entry(t.DrawThemeBackground, "DrawThemeBackground");
      Entry(t.DrawThemeEdge, "DrawThemeEdge");
      Entry(t.DrawThemeIcon, "DrawThemeIcon");
      Entry(t.DrawThemeParentBackground, "DrawThemeParentBackground");
      Entry(t.DrawThemeText, "DrawThemeText");
      Entry(t.EnableThemeDialogTexture, "EnableThemeDialogTexture");
      Entry(t.GetCurrentThemeName, "GetCurrentThemeName");
      Entry(t.GetThemeAppProperties, "GetThemeAppProperties");
      Entry(t.GetThemeBackgroundContentRect, "GetThemeBackgroundContentRect");
      Entry(t.GetThemeBackgroundRegion, "GetThemeBackgroundRegion");
      Entry(t.GetThemeBackgroundExtent, "GetThemeBackgroundExtent");
      Entry(t.GetThemeBool, "GetThemeBool");
      Entry(t.GetThemeColor, "GetThemeColor");
      Entry(t.GetThemeDocumentationProperty, "GetThemeDocumentationProperty");
      Entry(t.GetThemeEnumValue, "GetThemeEnumValue");
      Entry(t.GetThemeFilename, "GetThemeFilename");
      Entry(t.GetThemeFont, "GetThemeFont");
      Entry(t.GetThemeInt, "GetThemeInt");
      Entry(t.GetThemeIntList, "GetThemeIntList");
      Entry(t.GetThemeMargins, "GetThemeMargins");
      Entry(t.GetThemeMetric, "GetThemeMetric");
      Entry(t.GetThemePartSize, "GetThemePartSize");
      Entry(t.GetThemePosition, "GetThemePosition");
      Entry(t.GetThemePropertyOrigin, "GetThemePropertyOrigin");
      Entry(t.GetThemeRect, "GetThemeRect");
      Entry(t.GetThemeString, "GetThemeString");
      Entry(t.GetThemeSysBool, "GetThemeSysBool");
      Entry(t.GetThemeSysColor, "GetThemeSysColor");
      Entry(t.GetThemeSysColorBrush, "GetThemeSysColorBrush");
      Entry(t.GetThemeSysFont, "GetThemeSysFont");
      Entry(t.GetThemeSysInt, "GetThemeSysInt");
      Entry(t.GetThemeSysSize, "GetThemeSysSize");
      Entry(t.GetThemeSysString, "GetThemeSysString");
      Entry(t.GetThemeTextExtent, "GetThemeTextExtent");
      Entry(t.GetThemeTextMetrics, "GetThemeTextMetrics");
      Entry(t.GetWindowTheme, "GetWindowTheme");
      Entry(t.HitTestThemeBackground, "HitTestThemeBackground");
      Entry(t.IsAppThemed, "IsAppThemed");
      Entry(t.IsThemeActive, "IsThemeActive");
      Entry(t.IsThemePartDefined, "IsThemePartDefined");
      Entry(t.IsThemeBackgroundPartiallyTransparent, "IsThemeBackgroundPartiallyTransparent");
      Entry(t.IsThemeDialogTextureEnabled, "IsThemeDialogTextureEnabled");
      Entry(t.OpenThemeData, "OpenThemeData");
      Entry(t.SetThemeAppProperties, "SetThemeAppProperties");
      Entry(t.SetWindowTheme, "SetWindowTheme");
    });
  }

  // Guards the two members below: they are written only inside the one-time call and read only
  // after it.
  std::once_flag FOnce;
  HMODULE FLibrary = nullptr;
  TThemeLibrary FTable;
};

TSystemThemeLibrary& DefaultThemeLibrary() {
  // Created on first use, with the language making sure that only one thread constructs it.
  static TSystemThemeLibrary library;
  return library;
}

// Null means that the default is in use. The pointer does not own the replacement, so whoever
// installs one must keep it alive while it is in place.
std::atomic<TThemeLibraryService*> currentThemeLibrary{nullptr};

} // namespace

template <> TThemeLibraryService& Service<TThemeLibraryService>() {
  // Acquire pairs with the exchange in SetService, so a thread that sees a replacement also sees
  // it fully constructed.
  TThemeLibraryService* current = currentThemeLibrary.load(std::memory_order_acquire);
  return current ? *current : DefaultThemeLibrary();
}

template <> TThemeLibraryService* SetService<TThemeLibraryService>(TThemeLibraryService* replacement) {
  TThemeLibraryService* previous = currentThemeLibrary.exchange(replacement, std::memory_order_acq_rel);
  // Never returns null, so the result can be passed back later to restore the earlier service.
  // Passing null also returns to the default.
  return previous ? previous : &DefaultThemeLibrary();
}

bool ThemesActive() {
  TThemeLibraryService& service = Service<TThemeLibraryService>();
  if (!service.Loaded()) return false;
  const TThemeLibrary& t = service.Entries();
  // Both slots are checked before either is called, and both functions must agree.
  return t.IsThemeActive && t.IsAppThemed && t.IsThemeActive() && t.IsAppThemed();
}
