// The Office11 colour scheme and its drawing routines.
#include "bars/statusbar/statusbaroffice11.h"

#include <algorithm>
#include <cwctype>

#include "lookandfeel/painters/thememanager.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Works out a set of colours, turns some of them into GDI brushes, and draws gradients, frames,
// grips and arrows. The colours come either from a fixed table, when a known theme is active, or
// from blends of the system colours; a last step then fills the variables that depend on them. The
// results live in namespace-level variables that the drawing routines read directly, with no lock
// around them. A caller takes a reference with dxOffice11AddColorsRef before drawing with the
// brushes and gives it back afterwards; dxOffice11RefreshColors recomputes everything in place.
int dxOffice11GradientPercent = 0;
TColor dxOffice11ToolbarsColor1, dxOffice11ToolbarsColor2, dxOffice11DockColor1, dxOffice11DockColor2;
TColor dxOffice11BarMarkColors1[3], dxOffice11BarMarkColors2[3], dxOffice11BarMarkColors3[3],
    dxOffice11BarMarkColors4[3];
TColor dxOffice11BarEdgeColors[2];
TColor dxOffice11GripColor1, dxOffice11GripColor2, dxOffice11SeparatorColor1, dxOffice11SeparatorColor2;
TColor dxOffice11FloatingBarBorderColor1, dxOffice11FloatingBarBorderColor2;
TColor dxOffice11MenuBorderColor, dxOffice11MenuColor, dxOffice11HotColor, dxOffice11SelectedBorderColor;
TColor dxOffice11HotGradientColor1, dxOffice11HotGradientColor2, dxOffice11PressedGradientColor1,
    dxOffice11PressedGradientColor2;
TColor dxOffice11OwnerBarColor, dxOffice11CheckedColor, dxOffice11PressedColor, dxOffice11OwnerBarColor2;
TColor dxOffice11TextColor;
TColor dxOffice11DisabledTextColors[2];
TColor dxOffice11MarkArrowColor1, dxOffice11MarkArrowColor2;
TColor dxOffice11BarTextColors[3];
TColor dxOffice11FloatingBarCaptionColor, dxOffice11FloatingBarCaptionBandColor, dxOffice11MenuColor2;
TColor dxOffice11BarControlColor1, dxOffice11BarControlColor2;
TColor dxOffice11MenuIndentColor1, dxOffice11MenuIndentColor2, dxOffice11MenuIndentDarkColor1,
    dxOffice11MenuIndentDarkColor2;
TColor dxOffice11HotColor2;
TColor dxOffice11DockColors[2];
TColor dxOffice11HighlightTextColor;

// Owned by this code: CreateBrushes makes them and ReleaseBrushes deletes them. They are null
// until the first reference and again after the last release, so users must allow for null and
// must not delete them.
HBRUSH dxOffice11GripBrush1, dxOffice11GripBrush2, dxOffice11SeparatorBrush1, dxOffice11SeparatorBrush2;
HBRUSH dxOffice11MenuBorderBrush, dxOffice11MenuBrush, dxOffice11SelectedBorderBrush, dxOffice11OwnerBarBrush;
HBRUSH dxOffice11CheckedBrush, dxOffice11PressedBrush, dxOffice11OwnerBarBrush2, dxOffice11HotBrush,
    dxOffice11DockBrush;
TBitmap* dxOffice11SubMenuExpandBitmap = nullptr;

namespace {

int RefCount = 0;

// The system's rounding a*b/c, with a zero divisor answering 0 instead of
// the system's -1 (a colour channel of -1 would wrap to white).
int SafeMulDiv(int a, int b, int c) { return c == 0 ? 0 : ::MulDiv(a, b, c); }

TColor Rgb(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }
// Takes a plain RGB value. A system colour constant such as clBtnFace holds an index and not
// channels, so it has to go through ColorToRGB first.
int R(TColor c) { return GetRValue(c); }
int G(TColor c) { return GetGValue(c); }
int B(TColor c) { return GetBValue(c); }

// Looks for the theme library among the modules already loaded and takes no reference to it, so
// there is nothing to free. The outputs stay untouched when the library, the function or the call
// itself fails.
bool ReadThemeNames(std::wstring& fileName, std::wstring& colorName) {
  using TGetName = long(__stdcall*)(wchar_t*, int, wchar_t*, int, wchar_t*, int);
  HMODULE lib = GetModuleHandleW(L"uxtheme.dll");
  if (!lib) return false;
  auto get = reinterpret_cast<TGetName>(reinterpret_cast<void*>(GetProcAddress(lib, "GetCurrentThemeName")));
  if (!get) return false;
  // Static buffers keep 3072 characters off the stack, but they also mean that two threads must
  // not run this at once.
  static wchar_t file[1024], color[1024], size[1024];
  file[0] = color[0] = size[0] = 0;
  if (get(file, 1024, color, 1024, size, 1024) != 0) return false;
  fileName = file;
  colorName = color;
  return true;
}

std::wstring Upper(std::wstring s) {
  for (auto& ch : s) ch = static_cast<wchar_t>(std::towupper(ch));
  return s;
}

// The scheme table: 32 colours per scheme, red, green, blue.
struct TRgb {
  uint8_t R, G, B;
};
// Rows follow the numbers from dxOffice11GetColorScheme less one, and columns follow the order of
// Columns below. A column added or moved here has to be added or moved there too.
constexpr TRgb SchemeColors[3][32] = {
    {{221, 236, 254}, {129, 169, 226}, {158, 190, 245}, {195, 218, 249}, {0, 53, 145},     {117, 166, 241},
     {255, 193, 118}, {255, 248, 211}, {255, 221, 152}, {254, 149, 82},  {59, 97, 156},    {123, 164, 224},
     {39, 65, 118},   {255, 255, 255}, {106, 140, 203}, {241, 249, 255}, {42, 102, 201},   {196, 219, 249},
     {0, 45, 150},    {246, 246, 246}, {255, 238, 194}, {0, 0, 128},     {255, 244, 204},  {255, 208, 145},
     {255, 211, 142}, {254, 145, 78},  {203, 225, 252}, {255, 192, 111}, {254, 128, 62},   {169, 199, 240},
     {0, 0, 0},       {141, 141, 141}},
    {{244, 247, 222}, {183, 198, 145}, {217, 217, 167}, {242, 240, 228}, {96, 119, 107},   {176, 194, 140},
     {255, 193, 118}, {255, 248, 211}, {255, 221, 152}, {254, 149, 82},  {96, 128, 88},    {181, 196, 143},
     {81, 94, 51},    {255, 255, 255}, {96, 128, 88},   {244, 247, 222}, {116, 134, 94},   {225, 222, 173},
     {117, 141, 94},  {244, 244, 238}, {255, 238, 194}, {63, 93, 56},    {255, 244, 204},  {255, 208, 145},
     {255, 211, 142}, {254, 145, 78},  {216, 227, 182}, {255, 192, 111}, {254, 128, 62},   {197, 212, 159},
     {0, 0, 0},       {141, 141, 141}},
    {{243, 244, 250}, {153, 151, 181}, {215, 215, 229}, {243, 243, 247}, {118, 116, 146},  {179, 178, 200},
     {255, 193, 118}, {255, 248, 211}, {255, 221, 152}, {254, 149, 82},  {124, 124, 148},  {147, 145, 176},
     {84, 84, 117},   {255, 255, 255}, {110, 109, 143}, {255, 255, 255}, {122, 121, 153},  {219, 218, 228},
     {124, 124, 148}, {253, 250, 255}, {255, 238, 194}, {75, 75, 111},   {255, 244, 204},  {255, 208, 145},
     {255, 211, 142}, {254, 145, 78},  {214, 211, 231}, {255, 192, 111}, {254, 128, 62},   {192, 192, 211},
     {0, 0, 0},       {141, 141, 141}},
};
// The tube gradient divides this by 200, so 100 would put the middle colour halfway between the
// two ends, and 125 puts it 62.5 percent of the way to the second.
constexpr int SchemePercents[3] = {41, 125, 40};

// The table's variables in column order.
TColor* const Columns[32] = {
    &dxOffice11ToolbarsColor1,        &dxOffice11ToolbarsColor2,        &dxOffice11DockColor1,
    &dxOffice11DockColor2,            &dxOffice11BarMarkColors2[0],     &dxOffice11BarMarkColors1[0],
    &dxOffice11BarMarkColors2[1],     &dxOffice11BarMarkColors1[1],     &dxOffice11BarMarkColors2[2],
    &dxOffice11BarMarkColors1[2],     &dxOffice11BarEdgeColors[0],      &dxOffice11BarEdgeColors[1],
    &dxOffice11GripColor1,            &dxOffice11GripColor2,            &dxOffice11SeparatorColor1,
    &dxOffice11SeparatorColor2,       &dxOffice11FloatingBarBorderColor1, &dxOffice11FloatingBarBorderColor2,
    &dxOffice11MenuBorderColor,       &dxOffice11MenuColor,             &dxOffice11HotColor,
    &dxOffice11SelectedBorderColor,   &dxOffice11HotGradientColor1,     &dxOffice11HotGradientColor2,
    &dxOffice11PressedGradientColor1, &dxOffice11PressedGradientColor2, &dxOffice11OwnerBarColor,
    &dxOffice11CheckedColor,          &dxOffice11PressedColor,          &dxOffice11OwnerBarColor2,
    &dxOffice11TextColor,             &dxOffice11DisabledTextColors[0],
};

TColor Sys(TColor c) { return ColorToRGB(c); }
TColor Light(int a, int b, int c) { return dxOffice11NearestColor(dxOffice11GetLightColor(a, b, c)); }
TColor Mid(TColor a, TColor b, int p) { return dxOffice11GetMiddleRGB(a, b, p); }

// The order of the assignments matters: several lines read variables set further up, such as
// dxOffice11ToolbarsColor2, dxOffice11HotColor and dxOffice11PressedColor.
void CalculateWithoutScheme() {
  // 22 percent face and 78 percent window: channels of 240 and 255 give 53 + 199 = 252, before the
  // nearest device colour is taken.
  dxOffice11ToolbarsColor1 = Mid(clBtnFace, clWindow, 22);
  dxOffice11ToolbarsColor2 = Mid(clBtnFace, clWindow, 96);
  dxOffice11DockColor1 = Sys(clBtnFace);
  dxOffice11DockColor2 = Mid(clBtnFace, clWindow, 20);
  dxOffice11BarMarkColors2[0] = Sys(clBtnShadow);
  dxOffice11BarMarkColors1[0] = Mid(clBtnShadow, clWindow, 74);
  dxOffice11BarMarkColors2[1] = Light(-15, 29, 86);
  dxOffice11BarMarkColors1[1] = Light(-15, 29, 86);
  dxOffice11BarMarkColors2[2] = Light(42, 11, 47);
  dxOffice11BarMarkColors1[2] = Light(42, 11, 47);
  dxOffice11BarEdgeColors[0] = Mid(clBtnFace, clWindow, 85);
  dxOffice11BarEdgeColors[1] = Sys(clBtnFace);
  dxOffice11GripColor1 = Mid(clBtnShadow, clWindow, 76);
  dxOffice11GripColor2 = Sys(clWindow);
  dxOffice11SeparatorColor1 = Mid(clBtnShadow, clWindow, 70);
  dxOffice11SeparatorColor2 = Rgb(255, 255, 255);
  dxOffice11FloatingBarBorderColor1 = Sys(clBtnShadow);
  dxOffice11FloatingBarBorderColor2 = dxOffice11ToolbarsColor2;
  dxOffice11MenuBorderColor = Sys(clBtnShadow);
  dxOffice11MenuColor = Sys(clWindow);
  dxOffice11HotColor = Light(-2, 30, 72);
  dxOffice11SelectedBorderColor = Sys(clHighlight);
  dxOffice11HotGradientColor1 = dxOffice11HotColor;
  dxOffice11HotGradientColor2 = dxOffice11HotColor;
  // The pressed colour is a later column; its gradient copies read it once computed.
  dxOffice11OwnerBarColor = dxOffice11ToolbarsColor2;
  dxOffice11CheckedColor = Light(11, 9, 73);
  dxOffice11PressedColor = Light(14, 44, 40);
  dxOffice11PressedGradientColor1 = dxOffice11PressedColor;
  dxOffice11PressedGradientColor2 = dxOffice11PressedColor;
  dxOffice11OwnerBarColor2 = dxOffice11OwnerBarColor;
  dxOffice11TextColor = Sys(clBtnText);
  dxOffice11DisabledTextColors[0] = Sys(clGrayText);
  dxOffice11GradientPercent = 75;
  // Sets 3 and 4 are not table columns, so both calculation paths derive them here at the end,
  // once sets 1 and 2 and the edge colours are known.
  for (int i = 0; i < 3; ++i) {
    dxOffice11BarMarkColors3[i] = Mid(dxOffice11BarMarkColors2[i], clWindow, 50);
    dxOffice11BarMarkColors4[i] = Mid(dxOffice11BarMarkColors2[i], dxOffice11BarEdgeColors[1], 50);
  }
  dxOffice11MarkArrowColor1 = Sys(clBtnText);
  dxOffice11MarkArrowColor2 = Sys(clWindow);
  dxOffice11BarTextColors[0] = Sys(clBtnHighlight);
  dxOffice11BarTextColors[1] = Sys(clBtnText);
  dxOffice11BarTextColors[2] = Sys(clBtnText);
}

// Expects 1 to 3 and indexes the tables without a check; dxOffice11CalculateColors tests the range
// before the call.
void CalculateFromScheme(int scheme) {
  for (int column = 0; column < 32; ++column) {
    const TRgb& c = SchemeColors[scheme - 1][column];
    *Columns[column] = Rgb(c.R, c.G, c.B);
  }
  dxOffice11GradientPercent = SchemePercents[scheme - 1];
  for (int i = 0; i < 3; ++i) {
    dxOffice11BarMarkColors3[i] = Mid(dxOffice11BarMarkColors1[i], dxOffice11ToolbarsColor1, 90);
    dxOffice11BarMarkColors4[i] = Mid(dxOffice11BarMarkColors2[i], dxOffice11BarEdgeColors[1], 50);
  }
  dxOffice11MarkArrowColor1 = Rgb(0, 0, 0);
  dxOffice11MarkArrowColor2 = Rgb(255, 255, 255);
  dxOffice11BarTextColors[0] = Rgb(255, 255, 255);
  dxOffice11BarTextColors[1] = Rgb(0, 0, 0);
  dxOffice11BarTextColors[2] = Rgb(0, 0, 0);
}

// Runs after either calculation path, because it reads what they leave behind, including the
// derived dxOffice11BarMarkColors4 and dxOffice11BarTextColors.
void SetCopies() {
  dxOffice11FloatingBarCaptionColor = dxOffice11ToolbarsColor1;
  dxOffice11FloatingBarCaptionBandColor = dxOffice11FloatingBarBorderColor1;
  dxOffice11MenuColor2 = dxOffice11MenuColor;
  dxOffice11BarControlColor1 = dxOffice11ToolbarsColor1;
  dxOffice11BarControlColor2 = dxOffice11ToolbarsColor2;
  dxOffice11MenuIndentColor1 = dxOffice11ToolbarsColor1;
  dxOffice11MenuIndentColor2 = dxOffice11ToolbarsColor2;
  // Keeps 92 percent and mixes the rest with black, so a channel of 200 becomes 184.
  dxOffice11MenuIndentDarkColor1 = Mid(dxOffice11MenuIndentColor1, Rgb(0, 0, 0), 92);
  dxOffice11MenuIndentDarkColor2 = Mid(dxOffice11MenuIndentColor2, Rgb(0, 0, 0), 92);
  dxOffice11HotColor2 = dxOffice11HotColor;
  dxOffice11DisabledTextColors[1] = dxOffice11MenuBorderColor;
  dxOffice11DockColors[0] = dxOffice11DockColor1;
  dxOffice11DockColors[1] = dxOffice11BarMarkColors4[0];
  dxOffice11HighlightTextColor = dxOffice11BarTextColors[0];
}

struct TBrushSlot {
  HBRUSH* Brush;
  const TColor* Color;
};
// Holds addresses and not colour values, so the colours are read when the brushes are created. The
// same list drives creation and release; a brush entered here is therefore also freed.
const TBrushSlot BrushSlots[] = {
    {&dxOffice11GripBrush1, &dxOffice11GripColor1},
    {&dxOffice11GripBrush2, &dxOffice11GripColor2},
    {&dxOffice11SeparatorBrush1, &dxOffice11SeparatorColor1},
    {&dxOffice11SeparatorBrush2, &dxOffice11SeparatorColor2},
    {&dxOffice11MenuBorderBrush, &dxOffice11MenuBorderColor},
    {&dxOffice11MenuBrush, &dxOffice11MenuColor},
    {&dxOffice11SelectedBorderBrush, &dxOffice11SelectedBorderColor},
    {&dxOffice11OwnerBarBrush, &dxOffice11OwnerBarColor},
    {&dxOffice11CheckedBrush, &dxOffice11CheckedColor},
    {&dxOffice11PressedBrush, &dxOffice11PressedColor},
    {&dxOffice11OwnerBarBrush2, &dxOffice11OwnerBarColor2},
    {&dxOffice11HotBrush, &dxOffice11HotColor},
    {&dxOffice11DockBrush, &dxOffice11DockColors[1]},
};

// Needs the colours calculated first, for the brushes and for tinting the glyph. It overwrites the
// handles without looking at them, so existing brushes have to be released before a second call or
// they leak.
void CreateBrushes() {
  for (const auto& slot : BrushSlots) *slot.Brush = CreateSolidBrush(static_cast<COLORREF>(*slot.Color));
  dxOffice11SubMenuExpandBitmap = new TBitmap();
  try {
    dxOffice11SubMenuExpandBitmap->LoadFromResourceName(nullptr, "DXBARSUBMENUEXPAND");
    dxOffice11ColorizeBitmap(dxOffice11SubMenuExpandBitmap);
  } catch (const Exception&) {
    // A program without the glyph draws no expand glyph; the colours stand.
    dxOffice11SubMenuExpandBitmap->SetSize(0, 0);
  }
}

// Clears what it frees, so a repeated call does nothing and the drawing code can tell by null that
// no brush is there.
void ReleaseBrushes() {
  delete dxOffice11SubMenuExpandBitmap;
  dxOffice11SubMenuExpandBitmap = nullptr;
  for (const auto& slot : BrushSlots)
    if (*slot.Brush) {
      DeleteObject(*slot.Brush);
      *slot.Brush = nullptr;
    }
}

// Expects a resolved RGB value. FillRect leaves out the right and bottom edges, so gradient bands
// that share a border neither overlap nor leave a gap.
void FillSolid(HDC dc, const TRect& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
}

// One band of a gradient on the running axis, over the whole other axis.
TRect Band(const TRect& r, bool horizontal, int from, int to) {
  return horizontal ? TRect{from, r.Top, to, r.Bottom} : TRect{r.Left, from, r.Right, to};
}

TColor ChannelsToColor(int r, int g, int b) { return Rgb(r & 0xFF, g & 0xFF, b & 0xFF); }

// A null brush paints nothing, so the grip stays invisible while no colour reference is held.
void FillBrushRect(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  RECT rc{left, top, right, bottom};
  if (brush) FillRect(dc, &rc, brush);
}

} // namespace

std::function<bool(std::wstring&, std::wstring&)> dxOffice11ThemeNameReader = ReadThemeNames;

// Asks the screen for the closest colour it can show, which matters on palette displays; on a
// true-colour screen the value comes back unchanged.
TColor dxOffice11NearestColor(TColor color) {
  HDC dc = GetDC(nullptr);
  TColor result = static_cast<TColor>(GetNearestColor(dc, static_cast<COLORREF>(ColorToRGB(color))));
  ReleaseDC(nullptr, dc);
  return result;
}

// Weighs a by percent and b by the remainder. The two parts are rounded separately and can
// overshoot, hence the limit: 255 and 255 at 50 percent give 128 + 128 = 256, cut to 255.
TColor dxOffice11GetMiddleRGB(TColor a, TColor b, int percent) {
  a = ColorToRGB(a);
  b = ColorToRGB(b);
  auto channel = [percent](int x, int y) {
    return std::min(255, SafeMulDiv(x, percent, 100) + SafeMulDiv(y, 100 - percent, 100));
  };
  return dxOffice11NearestColor(Rgb(channel(R(a), R(b)), channel(G(a), G(b)), channel(B(a), B(b))));
}

// Mixes three system colours by weights that may be negative and need not add up to 100. A pure
// black or pure white face skips the mix and yields the highlight colour.
TColor dxOffice11GetLightColor(int facePercent, int highlightPercent, int windowPercent) {
  TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
  TColor highlight = static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT));
  TColor window = static_cast<TColor>(GetSysColor(COLOR_WINDOW));
  if (face == 0 || face == 0xFFFFFF) return highlight;
  auto channel = [&](int f, int h, int w) {
    // With weights -15, 29 and 86, a face channel of 0 and 255 for the others gives 74 + 219 =
    // 293, cut to 255; a face of 255 with the others 0 gives -38, raised to 0.
    return std::clamp(SafeMulDiv(f, facePercent, 100) + SafeMulDiv(h, highlightPercent, 100) +
                          SafeMulDiv(w, windowPercent, 100),
                      0, 255);
  };
  return Rgb(channel(R(face), R(highlight), R(window)), channel(G(face), G(highlight), G(window)),
             channel(B(face), B(highlight), B(window)));
}

// Answers 1 to 3 for a known colour variant of the one recognised theme file and 0 for everything
// else, which sends the calculation to the system colours.
int dxOffice11GetColorScheme() {
  if (!dxThemesActive() || !dxOffice11ThemeNameReader) return 0;
  std::wstring file, color;
  if (!dxOffice11ThemeNameReader(file, color)) return 0;
  // Only the file name is compared, so the folder is cut off at the last separator of either kind.
  size_t slash = file.find_last_of(L"\\/");
  if (slash != std::wstring::npos) file = file.substr(slash + 1);
  if (Upper(file) != L"LUNA.MSSTYLES") return 0;
  color = Upper(color);
  if (color == L"NORMALCOLOR") return 1;
  if (color == L"HOMESTEAD") return 2;
  if (color == L"METALLIC") return 3;
  return 0;
}

// Recolours the bitmap in place as a blend of the two toolbar colours. The top left pixel defines
// the background; background and black pixels are left as they are.
void dxOffice11ColorizeBitmap(TBitmap* bitmap) {
  if (!bitmap || bitmap->Empty()) return;
  // A palette bitmap would snap the blended colours back to its palette.
  if (bitmap->PixelFormat() != pf32bit) bitmap->SetPixelFormat(pf32bit);
  TCanvas* canvas = bitmap->Canvas();
  int w = bitmap->Width(), h = bitmap->Height();
  TColor background = canvas->Pixels(0, 0);
  auto isShape = [&](TColor c) { return c != background && c != 0; };
  // The first pass finds the range of red among the shape pixels, red alone standing for
  // brightness. hi starts at 1, so a shape without any red still gives a range of 0 to 1.
  int lo = 255, hi = 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (TColor c = canvas->Pixels(x, y); isShape(c)) {
        lo = std::min(lo, R(c));
        hi = std::max(hi, R(c));
      }
  // Stretches the range to 0 to 100 percent of dxOffice11ToolbarsColor1: with lo 100 and hi 200, a
  // red of 150 gives an even mix. When lo equals hi, the zero divisor yields 0 percent, the second
  // colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (TColor c = canvas->Pixels(x, y); isShape(c))
        canvas->SetPixels(x, y,
                          Mid(dxOffice11ToolbarsColor1, dxOffice11ToolbarsColor2, SafeMulDiv(R(c) - lo, 100, hi - lo)));
}

void dxOffice11CalculateColors() {
  int scheme = dxOffice11GetColorScheme();
  if (scheme >= 1 && scheme <= 3)
    CalculateFromScheme(scheme);
  else
    CalculateWithoutScheme();
  SetCopies();
}

// The first reference does the work, colours before brushes because the brushes are made from
// them; later ones just count.
void dxOffice11AddColorsRef() {
  if (RefCount == 0) {
    dxOffice11CalculateColors();
    CreateBrushes();
  }
  ++RefCount;
}

void dxOffice11ReleaseColorsRef() {
  if (RefCount == 0) return;  // an unbalanced release must not free brushes in use
  if (--RefCount == 0) ReleaseBrushes();
}

int dxOffice11ColorsRefCount() { return RefCount; }

// The colours are renewed even when nobody holds a reference, the brushes only if someone does.
// Handles change here, so a caller must not keep a copy of one across this call.
void dxOffice11RefreshColors() {
  dxOffice11CalculateColors();
  if (RefCount > 0) {
    ReleaseBrushes();
    CreateBrushes();
  }
}

// Paints at most 256 solid bands, and no more than there are pixels, so a band is at least one
// pixel wide. Equal colours take the single fill, and an empty extent paints no band.
void dxOffice11FillGradientRect(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2) {
  color1 = ColorToRGB(color1);
  color2 = ColorToRGB(color2);
  if (color1 == color2) {
    FillSolid(dc, r, color1);
    return;
  }
  int start = horizontal ? r.Left : r.Top;
  int end = horizontal ? r.Right : r.Bottom;
  int n = end - start;
  int d = std::min(n, 256);
  if (d <= 0) return;
  int from = start;
  for (int i = 0; i < d && from < end; ++i) {
    // Edges are computed from the start and not added up, so rounding does not build up and the
    // last band ends exactly at the far edge. At 600 pixels the first edges are 2 and 5.
    int to = start + SafeMulDiv(i + 1, n, d);
    // Dividing by d - 1 makes the first band exactly color1 and the last exactly color2. A single
    // band divides by zero, which SafeMulDiv turns into 0, leaving color1.
    TColor c = ChannelsToColor(R(color1) + SafeMulDiv(i, R(color2) - R(color1), d - 1),
                               G(color1) + SafeMulDiv(i, G(color2) - G(color1), d - 1),
                               B(color1) + SafeMulDiv(i, B(color2) - B(color1), d - 1));
    if (to > from) FillSolid(dc, Band(r, horizontal, from, to), c);
    from = to;
  }
}

// Joins two straight colour runs at a middle colour m, which lies dxOffice11GradientPercent / 200
// of the way from color1 to color2. With channels 200 and 100, 75 percent and 20 pixels, m is 162:
// the first half falls by 4 a pixel from 200 to 164, and the second goes on from 162 to 100.
void dxOffice11FillTubeGradientRect(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2) {
  color1 = ColorToRGB(color1);
  color2 = ColorToRGB(color2);
  if (color1 == color2) {
    FillSolid(dc, r, color1);
    return;
  }
  int start = horizontal ? r.Left : r.Top;
  int end = horizontal ? r.Right : r.Bottom;
  int n = end - start;
  int d = std::min(n, 256);
  if (d <= 0) return;
  int half = n / 2;
  int p = dxOffice11GradientPercent;
  int c1[3] = {R(color1), G(color1), B(color1)};
  int c2[3] = {R(color2), G(color2), B(color2)};
  int m[3], t1[3], s2[3] = {};
  for (int k = 0; k < 3; ++k) {
    m[k] = c1[k] - SafeMulDiv(c1[k] - c2[k], p, 200);
    // The value the first run would reach if it continued over the full extent, so the loop can
    // use one index for both runs. In the example above it is 124.
    t1[k] = c1[k] - SafeMulDiv(c1[k] - m[k], n, half);
  }
  int from = start;
  for (int i = 0; i < d && from < end; ++i) {
    int to = start + SafeMulDiv(i + 1, n, d);
    int ch[3];
    for (int k = 0; k < 3; ++k) {
      if (i < half)
        ch[k] = c1[k] + SafeMulDiv(i, t1[k] - c1[k], d - 1);
      else if (i == half) {
        ch[k] = m[k];
        // The matching start value for the second run, 224 in that example. It is set in the
        // middle band, before the bands that read it.
        s2[k] = SafeMulDiv(m[k] - c2[k], n, half) + c2[k];
      } else
        ch[k] = s2[k] + SafeMulDiv(i, c2[k] - s2[k], d - 1);
    }
    if (to > from) FillSolid(dc, Band(r, horizontal, from, to), ChannelsToColor(ch[0], ch[1], ch[2]));
    from = to;
  }
}

// Tells which colour dxOffice11FillGradientRect uses at coordinate x, counted along the gradient's
// axis. Up to 256 pixels the band index is simply x - start; beyond that, x is scaled down to the
// 256 bands. Positions before the start give color1.
TColor dxOffice11GetGradientColor(const TRect& r, int x, TColor color1, bool horizontal, TColor color2) {
  color1 = ColorToRGB(color1);
  color2 = ColorToRGB(color2);
  int start = horizontal ? r.Left : r.Top;
  int n = horizontal ? r.Width() : r.Height();
  int d = std::min(n, 256);
  int i = std::max(0, SafeMulDiv(x - start + 1, d, n) - 1);
  return ChannelsToColor(R(color1) + SafeMulDiv(i, R(color2) - R(color1), d - 1),
                         G(color1) + SafeMulDiv(i, G(color2) - G(color1), d - 1),
                         B(color1) + SafeMulDiv(i, B(color2) - B(color1), d - 1));
}

void dxOffice11FillRectColor(HDC dc, const TRect& r, TColor color) { FillSolid(dc, r, ColorToRGB(color)); }

void dxOffice11FrameRectColor(HDC dc, const TRect& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FrameRect(dc, &rc, brush);
  DeleteObject(brush);
}

// Borrows the shared brush, so it draws nothing without a colour reference and must not delete the
// brush.
void dxOffice11FrameSelectedRect(HDC dc, const TRect& r) {
  if (!dxOffice11SelectedBorderBrush) return;
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FrameRect(dc, &rc, dxOffice11SelectedBorderBrush);
}

// Places dots 4 pixels apart and shifts the first by 1 if the extent is not a multiple of 4. An
// extent of 14 has dots at 1, 5 and 9. The loop tests at its end, so even a short rectangle gets
// one dot.
void dxOffice11DrawGripDots(HDC dc, const TRect& r, bool vertical) {
  int extent = vertical ? r.Height() : r.Width();
  int a = extent % 4;
  int shift = a <= 1 ? a : a / 2;
  int x = r.Left, y = r.Top;
  (vertical ? y : x) += shift;
  int farEdge = vertical ? r.Bottom : r.Right;
  do {
    // The offset square goes first, so that the second one covers the pixel where they overlap.
    FillBrushRect(dc, x + 1, y + 1, x + 3, y + 3, dxOffice11GripBrush2);
    FillBrushRect(dc, x, y, x + 2, y + 2, dxOffice11GripBrush1);
    (vertical ? y : x) += 4;
  } while ((vertical ? y : x) + 4 <= farEdge);
}

// Builds a triangle in the bottom right corner: the lowest row is 12 wide and holds three dots,
// and the rows above lose 4 pixels from the left and hold two and one.
void dxOffice11DrawSizeGrip(HDC dc, const TRect& r) {
  TRect g{r.Right - 12, r.Bottom - 3, r.Right, r.Bottom};
  for (int row = 0; row < 3; ++row) {
    dxOffice11DrawGripDots(dc, g, false);
    g.Left += 4;
    g.Top -= 4;
    g.Bottom -= 4;
  }
}

// Derives the size from the room left after a margin. A width of 17 leaves 9 and gives 5, while 16
// leaves 8 and gives 3; small or negative results are raised to 3.
void dxOffice11DrawArrow(HDC dc, const TRect& r, bool down, bool enabled) {
  int n = down ? r.Width() - 8 : r.Height() - 6;
  int size = (n - 1) / 2 + (n % 2 != 0 ? 1 : 0);
  dxOffice11DrawArrowSized(dc, r, down, enabled, std::max(size, 3));
}

// Draws a centred triangle, size deep and 2 * size - 1 across, pointing down or right. Size 3
// pointing down has its corners at (x, y), (x + 4, y) and (x + 2, y + 2).
void dxOffice11DrawArrowSized(HDC dc, const TRect& r, bool down, bool enabled, int size) {
  TColor color = enabled ? dxOffice11TextColor : dxOffice11DisabledTextColors[0];
  POINT p[3];
  if (down) {
    int x = (r.Left + r.Right - (2 * size - 1)) / 2;
    int y = (r.Top + r.Bottom - size) / 2;
    p[0] = {x, y};
    p[1] = {x + 2 * size - 2, y};
    p[2] = {x + size - 1, y + size - 1};
  } else {
    int x = (r.Left + r.Right - size) / 2;
    int y = (r.Top + r.Bottom - (2 * size - 1)) / 2;
    p[0] = {x, y};
    p[1] = {x, y + 2 * size - 2};
    p[2] = {x + size - 1, y + size - 1};
  }
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(color));
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, p, 3);
  // The old objects go back into the device context first, since a pen or brush must not be
  // deleted while it is selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace tarnel::bars
