// Colours, their identifiers and RGB values; rectangles.
#include <gtest/gtest.h>

#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

// Checks how TColor values turn into identifiers, hex text and RGB channels and back, along with
// charset names and the rectangle helpers. Colour names are tested in both directions, because the
// text picked for a value must read back as that same value. Expected system colours are fetched
// from GetSysColor while the test runs, so the results do not depend on the desktop theme. The
// tests share no state and can run in any order.
TEST(Colors, IdentifiersAndHexTextsRoundTrip) {
  struct Case {
    const char* name;
    TColor color;
    const char* text;
  } cases[] = {
      {"named RGB", clRed, "clRed"},
      {"system colour", clBtnFace, "clBtnFace"},
      {"system colour code", static_cast<TColor>(0xFF000018), "clInfoBk"},
      {"first of two names for one value", 0xC0C0C0, "clSilver"},
      {"no-colour", clNone, "clNone"},
      {"default", clDefault, "clDefault"},
      {"unnamed RGB", 0x00123456, "$00123456"},
      {"unnamed system colour", static_cast<TColor>(0xFF000019), "$FF000019"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColorToString(c.color), c.text);
    EXPECT_EQ(StringToColor(c.text), c.color);
  }
}

TEST(Colors, TextsAreReadInEveryFormAndRejectedClearly) {
  EXPECT_EQ(StringToColor("CLWINDOWTEXT"), clWindowText);
  EXPECT_EQ(StringToColor("0xFF00"), 0xFF00);
  EXPECT_EQ(StringToColor("255"), clRed);
  // The signed decimal reading of 0xFF00000F: -16777216 is 0xFF000000, and adding 15, the index
  // COLOR_BTNFACE, gives -16777201.
  EXPECT_EQ(StringToColor("-16777201"), clBtnFace);
  // Hex text may fill 32 bits but not 33, while decimal text must fit a signed 32-bit integer, so
  // 2147483648 is one too many.
  for (const char* bad : {"", "clNothing", "$", "$1FFFFFFFF", "12x", "2147483648"}) {
    SCOPED_TRACE(bad);
    EXPECT_RAISES(EConvertError, StringToColor(bad), std::string("'") + bad + "' is not a valid colour value");
  }
}

TEST(Colors, TheColourTableListsTheConstantsInOrder) {
  std::vector<std::string> names;
  GetColorValues([&names](const std::string& name) { names.push_back(name); });
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names.front(), "clBlack");
  EXPECT_EQ(names[16], "clMoneyGreen");
  EXPECT_EQ(names[29], "clDefault");
  EXPECT_EQ(names.back(), "clWindowText");
  // Where two names share a value, ColorToIdent can return just one, so a listed second name would
  // fail here.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TColor color;
    ASSERT_TRUE(IdentToColor(name, color));
    std::string back;
    ASSERT_TRUE(ColorToIdent(color, back));
    EXPECT_EQ(back, name);
  }
}

TEST(Colors, SystemColoursResolveThroughTheSystemAndOthersStay) {
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clHighlight), static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(ColorToRGB(clTeal), clTeal);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  // Red sits in the lowest byte: 0x00332211 is red 0x11, green 0x22 and blue 0x33.
  EXPECT_EQ(GetRValue(0x00332211), 0x11);
  EXPECT_EQ(GetGValue(0x00332211), 0x22);
  EXPECT_EQ(GetBValue(0x00332211), 0x33);
  EXPECT_EQ(RGBToColor(0x11, 0x22, 0x33), 0x00332211);
}

TEST(Colors, CharsetIdentifiersRoundTrip) {
  int charset = -1;
  // The lower-case spelling shows that the lookup ignores case.
  ASSERT_TRUE(IdentToCharset("russian_charset", charset));
  EXPECT_EQ(charset, 204);
  std::string ident;
  ASSERT_TRUE(CharsetToIdent(1, ident));
  EXPECT_EQ(ident, "DEFAULT_CHARSET");
  EXPECT_FALSE(CharsetToIdent(3, ident));
  EXPECT_FALSE(IdentToCharset("KLINGON_CHARSET", charset));
}

TEST(Geometry, RectangleHelpers) {
  // Bounds takes a width and height: 10 + 30 gives right 40, and 20 + 40 gives bottom 60.
  TRect r = Bounds(10, 20, 30, 40);
  EXPECT_EQ(r, Rect(10, 20, 40, 60));
  EXPECT_EQ(r.Width(), 30);
  EXPECT_TRUE(PtInRect(r, Point(10, 20)));
  EXPECT_FALSE(PtInRect(r, Point(40, 20)));  // right edge excluded
  EXPECT_FALSE(PtInRect(r, Point(10, 60)));  // bottom edge excluded

  TRect moved = r;
  // The offset gives (0, 25, 30, 65); inflating by 2 and -1 widens it by 2 on both sides and trims
  // a row at top and bottom.
  OffsetRect(moved, -10, 5);
  InflateRect(moved, 2, -1);
  EXPECT_EQ(moved, Rect(-2, 26, 32, 64));

  TRect common;
  EXPECT_TRUE(IntersectRect(common, r, Rect(35, 0, 100, 25)));
  EXPECT_EQ(common, Rect(35, 20, 40, 25));
  EXPECT_FALSE(IntersectRect(common, r, Rect(40, 20, 50, 30)));  // touching only
  EXPECT_EQ(common, TRect{});

  TRect both;
  // An empty rectangle is left out of the union; otherwise its (0, 0) corner would stretch the
  // result.
  EXPECT_TRUE(UnionRect(both, r, Rect(0, 0, 0, 0)));
  EXPECT_EQ(both, r);
  EXPECT_TRUE(UnionRect(both, r, Rect(0, 0, 5, 5)));
  EXPECT_EQ(both, Rect(0, 0, 40, 60));
  EXPECT_TRUE(IsRectEmpty(Rect(5, 5, 5, 10)));
}
