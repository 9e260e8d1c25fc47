// The visual-styles library as the control family sees it: whether themes
// can be used, one cached theme handle per themed object kind, forwarders
// to the library's functions, and notificators told when the user switches
// themes. Without the library everything answers "no theme" and the
// painters draw the non-themed looks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/event.h"
#include "platform/rtl/object.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"

namespace tarnel::lookandfeel {

using HTHEME = void*;

enum TdxThemeClassKind : uint8_t {
  tckButton, tckClock, tckComboBox, tckEdit, tckExplorerBar, tckHeader, tckListView, tckMenu, tckPage,
  tckProgress, tckRebar, tckScrollBar, tckSpin, tckStartPanel, tckStatus, tckTab, tckTaskBand, tckTaskBar,
  tckToolBar, tckToolTip, tckTrackBar, tckTrayNotify, tckTreeView, tckWindow
};
using TdxThemeClassKinds = TSet<TdxThemeClassKind>;
DECLARE_ENUM_INFO(TdxThemeClassKind)
constexpr int dxThemeClassKindCount = tckWindow + 1;

// Decided at start-up from the version service: 5.1 or later.
bool dxIsWinXPOrLater();
bool dxIsThemeLibraryLoaded();
// True while the system reports themes active (updated on WM_THEMECHANGED).
bool dxThemesActive();

// Themes are active, the library is loaded and every kind in `kinds` opens.
bool dxThemesAvailable(TdxThemeClassKinds kinds = {});
// The cached theme handle of a kind; a class list (wide, as the library
// takes it) other than the cached one (ignoring case) reopens. 0 when
// themes are unavailable or the class cannot be opened.
HTHEME dxOpenTheme(TdxThemeClassKind kind, const std::wstring& classList = {});
// 1 when themes are unavailable, 0 when the kind has no open handle,
// otherwise the library's answer to closing it.
long dxCloseTheme(TdxThemeClassKind kind);
// Closes every cached handle, keeping the class lists for reopening.
void dxCloseAllThemes();
// The class name a kind opens by default ("Button", ...).
std::wstring dxThemeClassName(TdxThemeClassKind kind);

// Forwarders to the library's functions of the same names; they are reached
// only with a handle from dxOpenTheme, so their entries exist.
long CloseThemeData(HTHEME theme);
long DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const TRect& rect, const TRect* clip = nullptr);
long DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const TRect& rect, unsigned edge, unsigned flags,
                   TRect* content = nullptr);
long DrawThemeParentBackground(HWND window, HDC dc, const TRect* rect);
long DrawThemeText(HTHEME theme, HDC dc, int part, int state, const std::wstring& text, unsigned long flags,
                   unsigned long flags2, const TRect& rect);
long GetCurrentThemeName(std::wstring& fileName);
long GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const TRect& bounds, TRect& content);
long GetThemeColor(HTHEME theme, int part, int state, int property, unsigned long& color);
// sizeKind: 0 minimum, 1 true, 2 draw size.
long GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const TRect* rect, int sizeKind, TSize& size);
int IsThemeActive();
int IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
HTHEME OpenThemeData(HWND window, const std::wstring& classList);

// A listener of theme switches: OnThemeChanged fires after every switch,
// in creation order. One created while the library is missing never fires.
class TdxThemeChangedNotificator : public TObject {
  DECLARE_CLASS(TdxThemeChangedNotificator, TObject)
public:
  TdxThemeChangedNotificator();
  ~TdxThemeChangedNotificator() override;
  TdxThemeChangedNotificator(const TdxThemeChangedNotificator&) = delete;
  TdxThemeChangedNotificator& operator=(const TdxThemeChangedNotificator&) = delete;
  std::function<void()> OnThemeChanged;

private:
  bool FListed = false;
};

// What the hidden receiver window does on WM_THEMECHANGED: close every
// handle, re-read whether themes are active, tell the notificators.
void dxHandleThemeChanged();
// The receiver's window (nullptr without the library); tests send it
// WM_THEMECHANGED as the system broadcast would.
HWND dxThemeChangedReceiverWindow();

// Start-up and shut-down steps of the binding and of the manager. Tests
// that replace the theme-library service run them again around the change.
void dxInitializeThemeBinding();
void dxFinalizeThemeBinding();
void dxInitializeThemeManager();
void dxFinalizeThemeManager();

}  // namespace tarnel::lookandfeel
