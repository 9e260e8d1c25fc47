// The visual-styles library, bound at run time: a table of its entry points
// (null where the library or an entry is missing, so that programs run
// without it) behind a service that a test replaces with a fake that
// records its calls or claims that styles are active.
#pragma once

#include "platform/graphics/gdihandles.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/services.h"

struct tagLOGFONTW;
struct tagTEXTMETRICW;
struct _MARGINS;
struct _INTLIST;
using HTHEME = void*;

// The library's functions with their own names and parameters; rectangles,
// points and sizes have the Win32 layout (TRect, TPoint, TSize), results
// are HRESULTs (long), BOOLs (int) and COLORREFs (unsigned long).
struct TThemeLibrary {
  long(__stdcall* CloseThemeData)(HTHEME) = nullptr;
  long(__stdcall* DrawThemeBackground)(HTHEME, HDC, int part, int state, const TRect* rect, const TRect* clip) = nullptr;
  long(__stdcall* DrawThemeEdge)(HTHEME, HDC, int part, int state, const TRect* dest, unsigned edge, unsigned flags,
                                 TRect* content) = nullptr;
  long(__stdcall* DrawThemeIcon)(HTHEME, HDC, int part, int state, const TRect* rect, HIMAGELIST images,
                                 int index) = nullptr;
  long(__stdcall* DrawThemeParentBackground)(HWND, HDC, const TRect* rect) = nullptr;
  long(__stdcall* DrawThemeText)(HTHEME, HDC, int part, int state, const wchar_t* text, int count,
                                 unsigned long flags, unsigned long flags2, const TRect* rect) = nullptr;
  long(__stdcall* EnableThemeDialogTexture)(HWND, unsigned long flags) = nullptr;
  long(__stdcall* GetCurrentThemeName)(wchar_t* file, int fileChars, wchar_t* color, int colorChars, wchar_t* size,
                                       int sizeChars) = nullptr;
  unsigned long(__stdcall* GetThemeAppProperties)() = nullptr;
  long(__stdcall* GetThemeBackgroundContentRect)(HTHEME, HDC, int part, int state, const TRect* bounds,
                                                 TRect* content) = nullptr;
  long(__stdcall* GetThemeBackgroundRegion)(HTHEME, HDC, int part, int state, const TRect* rect, HRGN* region) = nullptr;
  long(__stdcall* GetThemeBackgroundExtent)(HTHEME, HDC, int part, int state, const TRect* content,
                                            TRect* extent) = nullptr;
  long(__stdcall* GetThemeBool)(HTHEME, int part, int state, int property, int* value) = nullptr;
  long(__stdcall* GetThemeColor)(HTHEME, int part, int state, int property, unsigned long* color) = nullptr;
  long(__stdcall* GetThemeDocumentationProperty)(const wchar_t* themeName, const wchar_t* property, wchar_t* value,
                                                 int valueChars) = nullptr;
  long(__stdcall* GetThemeEnumValue)(HTHEME, int part, int state, int property, int* value) = nullptr;
  long(__stdcall* GetThemeFilename)(HTHEME, int part, int state, int property, wchar_t* file, int fileChars) = nullptr;
  long(__stdcall* GetThemeFont)(HTHEME, HDC, int part, int state, int property, tagLOGFONTW* font) = nullptr;
  long(__stdcall* GetThemeInt)(HTHEME, int part, int state, int property, int* value) = nullptr;
  long(__stdcall* GetThemeIntList)(HTHEME, int part, int state, int property, _INTLIST* list) = nullptr;
  long(__stdcall* GetThemeMargins)(HTHEME, HDC, int part, int state, int property, const TRect* rect,
                                   _MARGINS* margins) = nullptr;
  long(__stdcall* GetThemeMetric)(HTHEME, HDC, int part, int state, int property, int* value) = nullptr;
  long(__stdcall* GetThemePartSize)(HTHEME, HDC, int part, int state, const TRect* rect, int sizeKind,
                                    TSize* size) = nullptr;
  long(__stdcall* GetThemePosition)(HTHEME, int part, int state, int property, TPoint* point) = nullptr;
  long(__stdcall* GetThemePropertyOrigin)(HTHEME, int part, int state, int property, int* origin) = nullptr;
  long(__stdcall* GetThemeRect)(HTHEME, int part, int state, int property, TRect* rect) = nullptr;
  long(__stdcall* GetThemeString)(HTHEME, int part, int state, int property, wchar_t* text, int textChars) = nullptr;
  int(__stdcall* GetThemeSysBool)(HTHEME, int boolId) = nullptr;
  unsigned long(__stdcall* GetThemeSysColor)(HTHEME, int colorId) = nullptr;
  HBRUSH(__stdcall* GetThemeSysColorBrush)(HTHEME, int colorId) = nullptr;
  long(__stdcall* GetThemeSysFont)(HTHEME, int fontId, tagLOGFONTW* font) = nullptr;
  long(__stdcall* GetThemeSysInt)(HTHEME, int intId, int* value) = nullptr;
  int(__stdcall* GetThemeSysSize)(HTHEME, int sizeId) = nullptr;
  long(__stdcall* GetThemeSysString)(HTHEME, int stringId, wchar_t* text, int textChars) = nullptr;
  long(__stdcall* GetThemeTextExtent)(HTHEME, HDC, int part, int state, const wchar_t* text, int count,
                                      unsigned long flags, const TRect* bounds, TRect* extent) = nullptr;
  long(__stdcall* GetThemeTextMetrics)(HTHEME, HDC, int part, int state, tagTEXTMETRICW* metrics) = nullptr;
  HTHEME(__stdcall* GetWindowTheme)(HWND) = nullptr;
  long(__stdcall* HitTestThemeBackground)(HTHEME, HDC, int part, int state, unsigned long options, const TRect* rect,
                                          HRGN region, TPoint test, unsigned short* hitCode) = nullptr;
  int(__stdcall* IsAppThemed)() = nullptr;
  int(__stdcall* IsThemeActive)() = nullptr;
  int(__stdcall* IsThemePartDefined)(HTHEME, int part, int state) = nullptr;
  int(__stdcall* IsThemeBackgroundPartiallyTransparent)(HTHEME, int part, int state) = nullptr;
  int(__stdcall* IsThemeDialogTextureEnabled)(HWND) = nullptr;
  HTHEME(__stdcall* OpenThemeData)(HWND, const wchar_t* classList) = nullptr;
  void(__stdcall* SetThemeAppProperties)(unsigned long flags) = nullptr;
  long(__stdcall* SetWindowTheme)(HWND, const wchar_t* appName, const wchar_t* idList) = nullptr;
};

class TThemeLibraryService {
public:
  virtual ~TThemeLibraryService() = default;
  // The default loads "UxTheme.dll" on first use and looks every entry up
  // by name; the table stays valid while the process runs.
  virtual const TThemeLibrary& Entries() = 0;
  virtual bool Loaded() = 0;
};

template <> TThemeLibraryService& Service<TThemeLibraryService>();
template <> TThemeLibraryService* SetService<TThemeLibraryService>(TThemeLibraryService*);

// Visual styles are in use: the library is loaded and both IsThemeActive
// and IsAppThemed say so.
bool ThemesActive();
