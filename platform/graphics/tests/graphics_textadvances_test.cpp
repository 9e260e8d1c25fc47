// A font's kept advances give the extents the device gives, for texts of
// the first block and of later ones, and leave what lies beyond them to
// the device.
#include <gtest/gtest.h>

#include <cwchar>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/textadvances.h"
#include "platform/rtl/strings.h"
#include "platform/testing/graphicstesting.h"

namespace {

// Kept advances give the extents the device gives, in plain and
// synthesized fonts; a text reaching beyond the table is left to the device.
TEST(TextAdvances, MeasureAsTheDeviceDoes) {
  auto bitmap = MakeBitmap(20, 20, clWhite);
  HDC DC = bitmap->Canvas()->Handle();
  HFONT other = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  struct TFontCase {
    const char* name;
    int weight;
    bool italic;
  };
  const TFontCase fonts[] = {{"regular", FW_NORMAL, false}, {"bold", FW_BOLD, false}, {"italic", FW_NORMAL, true}};
  const wchar_t* texts[] = {L"Wide text", L"12345", L"Вузол 77", L"довший текст рядка", L"ЇїЄєҐґ ~!", L" "};
  for (const TFontCase& fc : fonts) {
    SCOPED_TRACE(fc.name);
    HFONT font = CreateFontW(-13, 0, 0, 0, fc.weight, fc.italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    HGDIOBJ old = SelectObject(DC, font);
    ASSERT_TRUE(TTextAdvances::Measurable(DC));
    TTextAdvances advances;
    advances.Reset(DC, font);
    EXPECT_TRUE(advances.Holds(DC, font));
    EXPECT_FALSE(advances.Holds(DC, other));
    for (const wchar_t* text : texts) {
      SCOPED_TRACE(WideToUtf8(std::wstring_view(text)));
      const int n = static_cast<int>(wcslen(text));
      SIZE device{}, kept{};
      GetTextExtentPoint32W(DC, text, n, &device);
      ASSERT_TRUE(advances.Extent(std::wstring_view(text, static_cast<size_t>(n)), kept));
      EXPECT_EQ(kept.cx, device.cx);
      EXPECT_EQ(kept.cy, device.cy);
    }
    SIZE beyond{};
    EXPECT_FALSE(advances.Extent(L"tab\there", beyond));
    EXPECT_FALSE(advances.Extent(L"\u4e2d", beyond));
    SelectObject(DC, old);
    DeleteObject(font);
  }
}

} // namespace
