// The Office11 colour scheme: reference counting of its brushes, the
// colours without a visual style, and the gradient and grip drawing.
#include "bars/statusbar/statusbaroffice11.h"

#include <gtest/gtest.h>

#include <set>

#include "bars/manager/barmanager.h"
#include "bars/statusbar/statusbar.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

// Holds a reference for one test.
struct TSchemeRef {
  // Takes a reference for the length of a scope, so an assertion that leaves the test early still
  // gives it back.
  TSchemeRef() { dxOffice11AddColorsRef(); }
  ~TSchemeRef() { dxOffice11ReleaseColorsRef(); }
};

std::vector<TColor> Column(TBitmap& b, int x) {
  std::vector<TColor> result;
  for (int y = 0; y < b.Height(); ++y) result.push_back(b.Canvas()->Pixels(x, y));
  return result;
}

} // namespace

TEST(Office11Scheme, BrushesLiveWhileReferenced) {
  // Other owners in the same process may already hold references, so the counts are compared with
  // this starting value, and the checks for freed brushes run only when it is 0.
  int base = dxOffice11ColorsRefCount();
  int gdi = GdiObjectCount();
  {
    TSchemeRef a, b;
    EXPECT_EQ(dxOffice11ColorsRefCount(), base + 2);
    EXPECT_NE(dxOffice11GripBrush1, nullptr);
    // Refreshing while references are held must leave usable brushes behind, not just free the old
    // ones.
    dxOffice11RefreshColors();
    EXPECT_NE(dxOffice11HotBrush, nullptr);
  }
  EXPECT_EQ(dxOffice11ColorsRefCount(), base);
  if (base == 0) {
    EXPECT_EQ(dxOffice11GripBrush1, nullptr);
    EXPECT_EQ(GdiObjectCount(), gdi);
  }
  // An extra release does not take the count below zero.
  if (base == 0) {
    dxOffice11ReleaseColorsRef();
    EXPECT_EQ(dxOffice11ColorsRefCount(), 0);
  }
}

TEST(Office11Scheme, ColoursFromTheSystemWithoutAVisualStyle) {
  // The expected values below are worked out from system colours, which holds only for scheme 0;
  // with another scheme active the test is skipped.
  if (dxOffice11GetColorScheme() != 0) GTEST_SKIP() << "a colour scheme of the standard style is active";
  TSchemeRef ref;
  EXPECT_EQ(dxOffice11GradientPercent, 75);
  EXPECT_EQ(dxOffice11ToolbarsColor1, dxOffice11GetMiddleRGB(clBtnFace, clWindow, 22));
  EXPECT_EQ(dxOffice11DockColor1, ColorToRGB(clBtnFace));
  // The pressed gradient reads the pressed colour of the same pass.
  EXPECT_EQ(dxOffice11PressedGradientColor1, dxOffice11PressedColor);
  EXPECT_EQ(dxOffice11PressedGradientColor2, dxOffice11PressedColor);
  EXPECT_EQ(dxOffice11DockColors[1], dxOffice11BarMarkColors4[0]);
}

TEST(Office11Scheme, OnlyTheStandardStyleFileGivesASchemeColumn) {
  auto saved = dxOffice11ThemeNameReader;
  struct TCase {
    const wchar_t* file;
    const wchar_t* color;
    int expected;
  };
  // The directory and the case of the file name do not matter, nor does the case of the colour
  // name: "luna.msstyles" with "homestead" still gives 2. An unknown colour name, or another file
  // with a known colour name, gives 0.
  const TCase cases[] = {
      {L"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", L"NormalColor", 1},
      {L"luna.msstyles", L"homestead", 2},
      {L"Luna.msstyles", L"Metallic", 3},
      {L"Luna.msstyles", L"Royale", 0},
      {L"Royale.msstyles", L"NormalColor", 0},
  };
  for (const auto& c : cases) {
    // The reader refers to the current case instead of copying it, so it must not outlive the
    // loop's table; the saved reader is put back before the function returns.
    dxOffice11ThemeNameReader = [&c](std::wstring& file, std::wstring& color) {
      file = c.file;
      color = c.color;
      return true;
    };
    // Only while visual styles are active does the style count at all.
    EXPECT_EQ(dxOffice11GetColorScheme(), dxThemesActive() ? c.expected : 0);
  }
  dxOffice11ThemeNameReader = saved;
}

TEST(Office11Scheme, LinearGradientBands) {
  struct TCase {
    const char* name;
    int height;
    size_t bands;
  };
  // Red runs from 0 to 255, so there are at most 256 different colours. Ten rows get one each,
  // while in 300 rows some neighbours have to share a colour.
  const TCase cases[] = {{"ten pixels, ten bands", 10, 10}, {"300 pixels, 256 bands", 300, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = MakeBitmap(4, c.height, clWhite);
    TColor from = RGB(0, 0, 0), to = RGB(255, 0, 0);
    dxOffice11FillGradientRect(b->Canvas()->Handle(), TRect{0, 0, 4, c.height}, from, false, to);
    auto column = Column(*b, 1);
    EXPECT_EQ(column.front(), from);
    // The last row must reach the end colour exactly, not stop one step short of it.
    EXPECT_EQ(column.back(), to);
    EXPECT_EQ(std::set<TColor>(column.begin(), column.end()).size(), c.bands);
  }
}

TEST(Office11Scheme, TubeGradientMeetsTheMiddleColourHalfWay) {
  TSchemeRef ref;
  int saved = dxOffice11GradientPercent;
  // The percentage is a global that the drawing reads. At 100 the middle colour is the plain
  // average, so red is (0 + 200) / 2 = 100 at row 50. It is put back right after the fill, before
  // anything is checked.
  dxOffice11GradientPercent = 100;
  auto b = MakeBitmap(2, 100, clWhite);
  dxOffice11FillTubeGradientRect(b->Canvas()->Handle(), TRect{0, 0, 2, 100}, RGB(0, 0, 0), false, RGB(200, 0, 0));
  dxOffice11GradientPercent = saved;
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(b->Canvas()->Pixels(0, 50), RGB(100, 0, 0));
  EXPECT_EQ(b->Canvas()->Pixels(0, 99), RGB(200, 0, 0));
}

TEST(Office11Scheme, EmptyAreasDrawNothing) {
  auto b = MakeBitmap(8, 8, clWhite);
  HDC dc = b->Canvas()->Handle();
  // No width here and no height in the next call, so neither may touch a pixel. The third
  // rectangle is one row high, too small to halve, yet still has to be painted.
  dxOffice11FillGradientRect(dc, TRect{2, 2, 2, 8}, RGB(0, 0, 0), false, RGB(9, 9, 9));
  dxOffice11FillTubeGradientRect(dc, TRect{2, 2, 8, 2}, RGB(0, 0, 0), false, RGB(9, 9, 9));
  dxOffice11FillTubeGradientRect(dc, TRect{2, 2, 8, 3}, RGB(0, 0, 0), false, RGB(9, 9, 9));
  // For an empty area the colour at position 0 is the start colour, so the size must not be used
  // as a divisor.
  EXPECT_EQ(dxOffice11GetGradientColor(TRect{0, 0, 0, 0}, 0, RGB(1, 2, 3), true, RGB(4, 5, 6)), RGB(1, 2, 3));
  // Only the one-row rectangle leaves a mark: 6 columns by 1 row, so 58 of the 64 pixels stay
  // white.
  EXPECT_EQ(CountPixels(*b, clWhite), 64 - 6);
}

TEST(Office11Scheme, GripDotsInFourPixelCells) {
  TSchemeRef ref;
  auto b = MakeBitmap(14, 4, RGB(1, 1, 1));
  dxOffice11DrawGripDots(b->Canvas()->Handle(), TRect{0, 0, 14, 4}, false);
  TColor dark = dxOffice11GripColor1;
  std::vector<int> dots;
  // Records the left edge of each run of dark pixels in the top row, so a dot wider than one pixel
  // is counted once.
  for (int x = 0; x < 14; ++x)
    if (b->Canvas()->Pixels(x, 0) == dark && (x == 0 || b->Canvas()->Pixels(x - 1, 0) != dark)) dots.push_back(x);
  // The dots start 4 pixels apart. A fourth would start at 13, where only one of the 14 columns is
  // left, so it is not drawn.
  EXPECT_EQ(dots, (std::vector<int>{1, 5, 9}));
}

TEST(Office11Scheme, ExpandGlyphTakesTheToolbarColours) {
  TSchemeRef ref;
  // The bitmap belongs to the scheme and is only borrowed here, so the reference above has to be
  // held while its pixels are read.
  ASSERT_NE(dxOffice11SubMenuExpandBitmap, nullptr);
  ASSERT_FALSE(dxOffice11SubMenuExpandBitmap->Empty());
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  EXPECT_EQ(glyph->Width(), 16);
  std::set<TColor> colours;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) colours.insert(glyph->Canvas()->Pixels(x, y));
  // The lightest grey became the first toolbar colour, the darkest the second.
  EXPECT_TRUE(colours.count(dxOffice11ToolbarsColor1));
  EXPECT_TRUE(colours.count(dxOffice11ToolbarsColor2));
  EXPECT_TRUE(colours.count(glyph->Canvas()->Pixels(0, 0)));
  // The two toolbar colours and three others; more would mean that some shade was not mapped as a
  // whole.
  EXPECT_EQ(colours.size(), 5u);
}

TEST(Office11Scheme, ColorizingOneGreyDoesNotDivideByZero) {
  TSchemeRef ref;
  auto b = MakeBitmap(4, 4, RGB(255, 0, 255));
  // The only grey, so the lightest and the darkest shade are equal and the range between them is
  // 0. It then takes the second toolbar colour, while black and the magenta background stay as
  // they are.
  b->Canvas()->SetPixels(1, 1, RGB(128, 128, 128));
  b->Canvas()->SetPixels(2, 2, RGB(0, 0, 0));
  dxOffice11ColorizeBitmap(b.get());
  EXPECT_EQ(b->Canvas()->Pixels(1, 1), dxOffice11ToolbarsColor2);
  EXPECT_EQ(b->Canvas()->Pixels(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), RGB(255, 0, 255));
}

TEST(Office11Scheme, SystemColourChangesReachTheScheme) {
  // Status bars and bar managers in the Office11 look compute the scheme
  // again when the system's colours change.
  struct TCase {
    const char* name;
    // Each maker builds its component in the given form and returns a call that delivers the
    // colour change. That call keeps a raw pointer to a component owned by the form, so it may run
    // only while the form lives.
    std::function<std::function<void()>(TForm*)> make;  // answers how to tell it
  } cases[] = {
      {"status bar",
       [](TForm* form) -> std::function<void()> {
         auto* bar = new TdxStatusBar(form);
         bar->SetParent(form);
         return [bar] { bar->Perform(CM_SYSCOLORCHANGE); };
       }},
      {"bar manager",
       [](TForm* form) -> std::function<void()> {
         auto* manager = new TdxBarManager(form);
         manager->SetStyle(bmsOffice11);
         return [manager] { manager->HandleOwnerMessage(WM_SYSCOLORCHANGE, 0, 0); };
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = MakeForm<TForm>();
    std::function<void()> tell = c.make(form.get());
    dxOffice11CalculateColors();
    TColor computed = dxOffice11ToolbarsColor1;
    // Flipping all bits of the three channels gives a value that differs from the computed one in
    // any case: 0x00C0D0E0 becomes 0x003F2F1F. Only computing the scheme again can bring the old
    // value back.
    dxOffice11ToolbarsColor1 = computed ^ 0x00FFFFFF;
    tell();
    EXPECT_EQ(dxOffice11ToolbarsColor1, computed);
  }
}
