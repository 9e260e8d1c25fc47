// Theme-library stand-ins for tests: none at all (classic drawing), or a
// library that claims styles are active and records what is drawn.
#pragma once

#include <vector>

#include "platform/controls/themelibrary.h"

// Each class installs itself as the theme-library service through its TServiceOverride member, so
// a test only has to keep the object alive while it draws. TNoThemes says that no library is
// loaded, while TRecordingThemes offers a table of working stubs. Those stubs capture nothing and
// find their recorder through the static Current, so only one recorder may live at a time.
class TNoThemes : public TThemeLibraryService {
public:
  TNoThemes() : FGuard(*this) {}
  const TThemeLibrary& Entries() override { return FEmpty; }
  bool Loaded() override { return false; }

private:
  TThemeLibrary FEmpty;
  TServiceOverride<TThemeLibraryService> FGuard;
};

struct TThemeCall {
  int Part;
  int State;
  TRect Rect;
};

// Active styles; every DrawThemeBackground is recorded in Calls.
class TRecordingThemes : public TThemeLibraryService {
public:
  TRecordingThemes() : FGuard(*this) {
    Current = this;
    FTable.IsThemeActive = [] { return 1; };
    FTable.IsAppThemed = [] { return 1; };
    // Callers need a non-null handle to go on drawing; the stubs here never look at its value.
    FTable.OpenThemeData = [](HWND, const wchar_t*) -> HTHEME { return reinterpret_cast<HTHEME>(1); };
    FTable.CloseThemeData = [](HTHEME) -> long { return 0; };
    FTable.DrawThemeBackground = [](HTHEME, HDC, int part, int state, const TRect* r, const TRect*) -> long {
      // A null rectangle is recorded as a default TRect, so Calls still gets its entry.
      Current->Calls.push_back({part, state, r ? *r : TRect{}});
      return 0;
    };
    FTable.DrawThemeParentBackground = [](HWND, HDC, const TRect*) -> long { return 0; };
    FTable.IsThemeBackgroundPartiallyTransparent = [](HTHEME, int, int) { return 0; };
  }
  ~TRecordingThemes() override { Current = nullptr; }
  const TThemeLibrary& Entries() override { return FTable; }
  bool Loaded() override { return true; }
  std::vector<TThemeCall> Calls;
  static inline TRecordingThemes* Current = nullptr;

private:
  TThemeLibrary FTable;
  TServiceOverride<TThemeLibraryService> FGuard;
};
