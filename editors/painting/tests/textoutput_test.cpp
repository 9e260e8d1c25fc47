// Text rows: breaking, justification marks, placement, ellipsis, the
// selection and calculate-only, measured against the font in use.
#include "editors/painting/textoutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/formatsettings.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

class TextOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Bitmap.SetSize(300, 200);
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect({0, 0, 300, 200});
    Bitmap.Canvas()->Font()->SetColor(clBlack);
    DC = Bitmap.Canvas()->Handle();
  }
  int W(const wchar_t* text) { return cxGetTextExtent(DC, text, static_cast<int>(wcslen(text)), false).cx; }
  // The rows' texts for a rectangle width.
  std::vector<std::wstring> Rows(const std::wstring& text, int width, uint32_t flags, int maxLines = 0,
                                 TcxTextRows* out = nullptr) {
    TcxTextParams p;
    cxMakeTextParams(DC, flags, p);
    TcxTextRows rows;
    cxMakeTextRows(DC, text, {0, 0, width, 1000}, maxLines, rows, p);
    std::vector<std::wstring> texts;
    for (const TcxTextRow& r : rows) texts.emplace_back(r.Text, static_cast<size_t>(r.Length));
    if (out) *out = rows;
    return texts;
  }
  int Ink(const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Bitmap.Canvas()->Pixels(x, y) != ColorToRGB(clWhite)) ++n;
    return n;
  }
  TBitmap Bitmap;
  HDC DC = nullptr;
};

using Texts = std::vector<std::wstring>;

TEST_F(TextOutputTest, RowBreaking) {
  struct Case {
    const char* name;
    std::wstring text;
    int width;
    uint32_t flags;
    Texts rows;
  };
  const int wAB = W(L"a b"), wA_ = W(L"a "), wLong = W(L"abcdef");
  const Case cases[] = {
      {"two words, word break", L"a b", wA_ + 1, cxtoWordBreak, {L"a ", L"b"}},
      {"justify strips the blank", L"a b", wA_ + 1, cxtoWordBreak | cxtoJustify, {L"a", L"b"}},
      {"everything fits", L"a b", wAB, cxtoWordBreak, {L"a b"}},
      {"a long word runs on", L"abcdef", wLong / 2, cxtoWordBreak, {L"abcdef"}},
      {"character breaks split it", L"abcdef", W(L"abc"), cxtoWordBreak | cxtoCharBreak, {L"abc", L"def"}},
      {"an exact fit is not broken", L"abc", W(L"abc"), cxtoWordBreak | cxtoCharBreak, {L"abc"}},
      {"line breaks end rows", L"a\r\nb\nc", 1000, 0, {L"a", L"b", L"c"}},
      {"no empty trailing row", L"a\r\n", 1000, 0, {L"a"}},
      {"single line ignores line breaks", L"a\r\nb", 1000, cxtoSingleLine, {L"a\r\nb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rows(c.text, c.width, c.flags), c.rows);
  }
}

// Word breaking over a long text of characters the device measures (not
// plain ones), in rows short and far longer than a first measuring window:
// each row is as wide as the device says, and holds every word that fits.
TEST_F(TextOutputTest, LongTextsBreakIntoRowsTheDeviceMeasures) {
  std::wstring text;
  const wchar_t* words[] = {L"\u0422\u0435\u043a\u0441\u0442", L"\u0434\u043e\u0432\u0448\u0438\u0439",
                            L"\u0440\u044f\u0434\u043e\u043a", L"\u0449\u043e",
                            L"\u043f\u0435\u0440\u0435\u043d\u043e\u0441\u0438\u0442\u044c\u0441\u044f"};
  for (int i = 0; text.size() < 12000; ++i) text += std::wstring(words[i * 7 % 5]) + L" ";
  for (int width : {90, 700, 6000}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    TcxTextParams p;
    cxMakeTextParams(DC, cxtoWordBreak, p);
    TcxTextRows rows;
    cxMakeTextRows(DC, text, {0, 0, width, 1 << 30}, 0, rows, p);
    ASSERT_GT(rows.size(), 1u);
    size_t next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const TcxTextRow& row = rows[i];
      ASSERT_EQ(static_cast<size_t>(row.Offset), next) << "row " << i;
      const std::wstring_view shown(row.Text, static_cast<size_t>(row.Length));
      EXPECT_EQ(row.Width, cxGetTextExtent(DC, shown, row.Length, false).cx) << "row " << i;
      next = static_cast<size_t>(row.Offset + row.Length);
      if (i + 1 == rows.size()) break;
      // The next word would not have fitted.
      const size_t end = text.find(L' ', next);
      const std::wstring_view longer(text.data() + row.Offset, end - static_cast<size_t>(row.Offset));
      EXPECT_GT(cxGetTextExtent(DC, longer, static_cast<int>(longer.size()), false).cx, width) << "row " << i;
    }
    EXPECT_EQ(next, text.size());
  }
}

// Word breaking with tabs expanded: each row ends where the next word would
// not have fitted as the device lays the row out with its tab stops; a
// word far wider than the rectangle runs on whole.
TEST_F(TextOutputTest, TabbedRowsBreakWhereTheDeviceMeasures) {
  auto tabbed = [&](std::wstring_view row) {
    return static_cast<int>(LOWORD(GetTabbedTextExtentW(DC, row.data(), static_cast<int>(row.size()), 0, nullptr)));
  };
  std::wstring text;
  const wchar_t* words[] = {L"ab\tc", L"\t\u0434\u043e\u0432\u0433\u0438\u0439", L"x", L"\t\tyz", L"\u0449\u043e\t"};
  for (int i = 0; text.size() < 3000; ++i) text += std::wstring(words[i * 7 % 5]) + L" ";
  for (int width : {60, 150, 900}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    TcxTextParams p;
    cxMakeTextParams(DC, cxtoWordBreak | cxtoExpandTabs, p);
    TcxTextRows rows;
    cxMakeTextRows(DC, text, {0, 0, width, 1 << 30}, 0, rows, p);
    ASSERT_GT(rows.size(), 1u);
    size_t next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const TcxTextRow& row = rows[i];
      ASSERT_EQ(static_cast<size_t>(row.Offset), next) << "row " << i;
      next = static_cast<size_t>(row.Offset + row.Length);
      if (i + 1 == rows.size()) break;
      // The rest up to the next break would not have fitted.
      const size_t end = text.find_first_of(L" \t", next);
      if (end == std::wstring::npos) continue;
      const std::wstring_view longer(text.data() + row.Offset, end - static_cast<size_t>(row.Offset));
      EXPECT_GT(tabbed(longer), width) << "row " << i;
    }
    EXPECT_EQ(next, text.size());
  }
  const std::wstring word(8000, L'w');
  EXPECT_EQ(Rows(word + L" a", W(L"www"), cxtoWordBreak | cxtoExpandTabs), (Texts{word + L" ", L"a"}));
}

TEST_F(TextOutputTest, FarEastLocalesBreakLongWordsAndKeepCharactersWhole) {
  // A surrogate pair is one character: no row may begin or end inside it.
  const std::wstring pairs = L"\U00020000\U00020001\U00020002\U00020003";
  struct Case {
    const char* name;
    bool farEast;
    std::wstring text;
    int width;
    int rows;
  };
  const Case cases[] = {
      {"a long word runs on", false, L"abcdef", W(L"abc"), 1},
      {"far east: split between characters", true, L"abcdef", W(L"abc"), 2},
      {"pairs split between pairs", true, pairs, W(L"\U00020000\U00020001"), 2},
      {"a pair wider than the row stays whole", true, pairs, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeLocale locale;
    locale.Values.FarEast = c.farEast;
    cxResetTextLocale();
    TcxTextRows rows;
    Rows(c.text, c.width, cxtoWordBreak, 0, &rows);
    EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
    for (const TcxTextRow& row : rows) {
      EXPECT_FALSE(IS_LOW_SURROGATE(row.Text[0]));
      EXPECT_FALSE(IS_HIGH_SURROGATE(row.Text[row.Length - 1]));
    }
  }
  cxResetTextLocale();
}

TEST_F(TextOutputTest, JustifyStretchesAllButParagraphEnds) {
  const std::wstring text = L"a b c d\r\ne f g h";
  const int width = W(L"a b c") + 1;
  struct Case {
    const char* name;
    uint32_t alignment;
    std::vector<bool> stretched;
  };
  const Case cases[] = {{"justify", cxtoJustify, {true, false, true, false}},
                        {"distribute", cxtoDistribute, {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTextRows rows;
    Texts texts = Rows(text, width, cxtoWordBreak | c.alignment, 0, &rows);
    ASSERT_EQ(texts, (Texts{L"a b c", L"d", L"e f g", L"h"}));
    std::vector<bool> stretched;
    for (const TcxTextRow& r : rows) stretched.push_back(r.BreakCount > 0 || r.Length == 1);
    // One-letter rows have nothing to stretch; compare the marks only.
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].Length > 1) {
        EXPECT_EQ(rows[i].BreakCount > 0, c.stretched[i]) << i;
      }
    }
  }
}

TEST_F(TextOutputTest, PlacementByAlignment) {
  TcxTextParams p;
  cxMakeTextParams(DC, cxtoCenterHorz | cxtoBottom, p);
  TcxTextRows rows;
  TRect r{10, 10, 110, 110};
  cxMakeTextRows(DC, L"ab\ncd", r, 0, rows, p);
  cxPlaceTextRows(DC, r, p, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].X, 10 + (100 - rows[0].Width) / 2);
  EXPECT_EQ(rows[1].Y, 110 - p.RowHeight);
  EXPECT_EQ(rows[0].Y, 110 - 2 * p.RowHeight);
  // Distributed rows spread over the height; the leftover pixels go first.
  cxMakeTextParams(DC, cxtoDistributeVert, p);
  int height = p.TextHeight;
  cxMakeTextRows(DC, L"a\nb\nc", r, 0, rows, p);
  cxPlaceTextRows(DC, r, p, rows);
  int free = 100 - height;
  EXPECT_EQ(rows[1].Y - rows[0].Y, free / 2 + (free % 2 ? 1 : 0));
  EXPECT_EQ(rows[2].Y - rows[0].Y, free);
}

TEST_F(TextOutputTest, RowLimitWithAndWithoutEllipsis) {
  TcxTextParams p;
  cxMakeTextParams(DC, 0, p);
  const std::string text = "a\nb\nc\nd\ne";
  // Centred with a limit of two: the second row ends in an ellipsis.
  TRect r{0, 0, 200, 2 * p.RowHeight};
  EXPECT_EQ(cxTextOut(DC, text, r, 0, 0, 2, clNone, clNone, 0, 0,
                      cxtoEndEllipsis | cxtoFullRowsOnly | cxtoCenterVert),
            2 * p.RowHeight);
  TRect afterB{W(L"b"), p.RowHeight, W(L"b") + p.EllipsisWidth + 2, 2 * p.RowHeight};
  EXPECT_GT(Ink(afterB), 0);
  EXPECT_EQ(Ink({0, 2 * p.RowHeight, 200, 200}), 0);
  // Top-aligned in room for all five: cut to two, no ellipsis.
  SetUp();
  r = {0, 0, 200, 6 * p.RowHeight};
  cxTextOut(DC, text, r, 0, 0, 2, clNone, clNone, 0, 0, cxtoEndEllipsis | cxtoFullRowsOnly);
  EXPECT_EQ(Ink(afterB), 0);
  EXPECT_EQ(Ink({0, 2 * p.RowHeight, 200, 200}), 0);
  EXPECT_GT(Ink({0, p.RowHeight, W(L"b"), 2 * p.RowHeight}), 0);
}

TEST_F(TextOutputTest, CalculateOnlyMeasuresWithoutDrawing) {
  TRect r{5, 5, 200, 5};
  int height = cxTextOut(DC, "Текст\nдовший рядок", r, 2, 3, 0, clNone, clNone, 0, 0, cxtoCalcRect);
  EXPECT_EQ(Ink({0, 0, 300, 200}), 0);
  EXPECT_EQ(r.Left, 5);
  EXPECT_EQ(r.Right, 5 + 3 + W(L"довший рядок") + 2);
  EXPECT_EQ(r.Bottom - r.Top, height);
  TRect again{5, 5, 200, 5};
  EXPECT_EQ(cxTextOut(DC, "Текст\nдовший рядок", again, 0, 0, 0, clNone, clNone, 0, 0, cxtoCalcRect | cxtoCalcRowCount),
            2);
  TRect empty{0, 0, 100, 100};
  EXPECT_EQ(cxTextOut(DC, "", empty, 0, 0, 0, clNone, clNone, 0, 0, 0), 0);
}

TEST_F(TextOutputTest, SelectionIsPaintedInItsColours) {
  TRect r{0, 0, 200, 50};
  cxTextOut(DC, "abc", r, 0, 0, 0, clWhite, clNavy, 1, 1, 0);
  int x0 = W(L"a"), x1 = W(L"ab");
  EXPECT_EQ(Bitmap.Canvas()->Pixels(x0, 1), ColorToRGB(clNavy));
  EXPECT_EQ(Bitmap.Canvas()->Pixels(x1 - 1, 1), ColorToRGB(clNavy));
  EXPECT_NE(Bitmap.Canvas()->Pixels(x1 + 1, 1), ColorToRGB(clNavy));
  // A start beyond the text selects nothing.
  SetUp();
  cxTextOut(DC, "abc", r, 0, 0, 0, clWhite, clNavy, 5, 7, 0);
  EXPECT_EQ(Bitmap.Canvas()->Pixels(x0, 1), ColorToRGB(clWhite));
}

TEST_F(TextOutputTest, DrawingPutsTheContextsTextColourBack) {
  const COLORREF before = RGB(1, 2, 3);
  const struct {
    const char* name;
    TColor color;
  } cases[] = {{"another colour", clRed}, {"the colour it has", static_cast<TColor>(before)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextColor(DC, before);
    {
      TcxTextColorScope scope(DC, c.color);
      EXPECT_EQ(GetTextColor(DC), static_cast<COLORREF>(ColorToRGB(c.color)));
    }
    EXPECT_EQ(GetTextColor(DC), before);
  }
  // The selected part draws in its own colour, then the context has its own again.
  TRect r{0, 0, 200, 50};
  cxTextOut(DC, "abc", r, 0, 0, 0, clWhite, clNavy, 1, 1, 0);
  EXPECT_EQ(GetTextColor(DC), before);
}

// A deleted handle's value comes back after a while: makes fonts until
// the font's current handle value is handed out again for another size
// (elsewhere it may not be; then the font has another handle).
void GiveHandleToAnotherSize(TFont& font) {
  const HFONT measured = font.Handle();
  for (int i = 0; i < 1000; ++i) {
    font.SetHeight(i % 2 ? -30 : -31);
    if (font.Handle() == measured) break;
  }
}

// The font's measures are kept between layouts; each change that alters
// them must be measured afresh, a handle value GDI hands out again for
// another font included.
TEST_F(TextOutputTest, FontMeasuresFollowTheFontAndTheMapping) {
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  HGDIOBJ old = SelectObject(DC, font.Handle());
  TcxTextParams first;
  cxMakeTextParams(DC, cxtoEndEllipsis, first);
  struct Step {
    const char* name;
    std::function<void()> change;
    bool heightChanges;
  };
  const Step steps[] = {
      {"nothing changed", [] {}, false},
      {"a larger size", [&] { font.SetHeight(-24); }, true},
      {"another face", [&] { font.SetName("Courier New"); }, false},
      {"back to the first settings", [&] {
         font.SetName("Tahoma");
         font.SetHeight(-11);
       }, true},
      {"the measured handle's value given to another size", [&] { GiveHandleToAnotherSize(font); }, true},
      {"a mapping of two logical units a pixel", [&] {
         SetMapMode(DC, MM_ANISOTROPIC);
         SetWindowExtEx(DC, 2, 2, nullptr);
         SetViewportExtEx(DC, 1, 1, nullptr);
       }, false},
      {"the mapping back", [&] { SetMapMode(DC, MM_TEXT); }, false},
      {"wider character spacing", [&] { SetTextCharacterExtra(DC, 3); }, false},
  };
  int lastHeight = first.TextHeight;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A font selected into a context is not deleted: let go of it first.
    SelectObject(DC, old);
    step.change();
    SelectObject(DC, font.Handle());
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(DC, &tm));
    SIZE ellipsis{};
    GetTextExtentPoint32W(DC, L"...", 3, &ellipsis);
    TcxTextParams found, known;
    cxMakeTextParams(DC, cxtoEndEllipsis | cxtoExternalLeading, found);
    cxMakeTextParams(DC, font.Handle(), cxtoEndEllipsis | cxtoExternalLeading, known);
    for (const TcxTextParams* p : {&found, &known}) {
      EXPECT_EQ(p->TextHeight, tm.tmHeight);
      EXPECT_EQ(p->ExternalLeading, tm.tmExternalLeading);
      EXPECT_EQ(p->MaxCharWidth, tm.tmMaxCharWidth);
      EXPECT_EQ(p->EllipsisWidth, ellipsis.cx);
    }
    if (step.heightChanges) {
      EXPECT_NE(found.TextHeight, lastHeight);
    }
    lastHeight = found.TextHeight;
  }
  SetTextCharacterExtra(DC, 0);
  SelectObject(DC, old);
}

// Plain rows are measured from the font's kept advances. Whatever path a
// measure takes, the rows must be the ones the device's own extents give:
// the same params with no font measure every row on the device.
class KeptAdvancesTest : public TextOutputTest {
protected:
  // A context state the kept measures must not be trusted under, set on
  // DC and put back.
  struct TModeContext {
    const char* name;
    std::function<void()> set, reset;
  };
  // body for every font of kFonts selected into DC under every context of
  // ModeContexts, which is set before and put back after.
  void InEachFontAndContext(const std::function<void(HFONT, const TModeContext&)>& body);
  std::vector<TModeContext> ModeContexts() {
    return {
        {"plain", [] {}, [] {}},
        {"a mapping of two logical units a pixel", [this] {
           SetMapMode(DC, MM_ANISOTROPIC);
           SetWindowExtEx(DC, 2, 2, nullptr);
           SetViewportExtEx(DC, 1, 1, nullptr);
         }, [this] { SetMapMode(DC, MM_TEXT); }},
        {"wider character spacing", [this] { SetTextCharacterExtra(DC, 3); },
         [this] { SetTextCharacterExtra(DC, 0); }},
        {"a world transform doubling everything", [this] {
           const XFORM twice{2, 0, 0, 2, 0, 0};
           SetGraphicsMode(DC, GM_ADVANCED);
           SetWorldTransform(DC, &twice);
         }, [this] {
           ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
           SetGraphicsMode(DC, GM_COMPATIBLE);
         }},
    };
  }
  static TcxTextParams OnTheDevice(TcxTextParams p) {
    p.Font = nullptr;
    return p;
  }
  TcxTextRows RowsFor(TcxTextParams p, const std::wstring& text, int width) {
    TcxTextRows rows;
    cxMakeTextRows(DC, text, {0, 0, width, 1000}, 0, rows, p);
    return rows;
  }
  // A single row's width against the device's extent, then every prefix
  // extent the device gives, as the width where the row is cut (and a
  // pixel less), against rows measured on the device.
  void ExpectDeviceExtents(const TcxTextParams& p, const std::wstring& text) {
    ASSERT_TRUE(p.SingleLine);
    const int n = static_cast<int>(text.size());
    if (n == 0) {
      EXPECT_TRUE(RowsFor(p, text, 100).empty());
      return;
    }
    std::vector<int> extents(text.size());
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(DC, text.data(), n, 0, nullptr, extents.data(), &size));
    TcxTextRows whole = RowsFor(p, text, 1 << 20);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].Width, size.cx);
    for (int i = 0; i < n; ++i) {
      for (int width : {extents[i] - 1, extents[i]}) {
        if (width <= 0) continue;
        TcxTextRows kept = RowsFor(p, text, width), device = RowsFor(OnTheDevice(p), text, width);
        ASSERT_EQ(kept.size(), 1u);
        ASSERT_EQ(device.size(), 1u);
        EXPECT_EQ(kept[0].Length, device[0].Length) << "width " << width;
        EXPECT_EQ(kept[0].Width, device[0].Width) << "width " << width;
      }
    }
  }
  // The bitmap's pixels as drawn so far.
  std::vector<uint32_t> Snapshot() {
    GdiFlush();
    DIBSECTION ds{};
    EXPECT_EQ(GetObjectW(GetCurrentObject(DC, OBJ_BITMAP), sizeof ds, &ds), static_cast<int>(sizeof ds));
    const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
    if (!bits) return {};
    return {bits, bits + static_cast<size_t>(ds.dsBm.bmWidth) * static_cast<size_t>(ds.dsBm.bmHeight)};
  }
  // The pixels the pipeline draws for text in r with p.
  std::vector<uint32_t> Drawn(TcxTextParams p, const std::wstring& text, const TRect& r, int selStart,
                              int selLength) {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect({0, 0, 300, 200});
    TcxTextRows rows;
    cxMakeTextRows(DC, text, r, 0, rows, p);
    cxPlaceTextRows(DC, r, p, rows);
    cxTextRowsOut(DC, r, p, false, clWhite, clNavy, selLength, selStart, rows);
    return Snapshot();
  }
};

struct FontCase {
  const char* name;
  const char* face;
  int height;
  TFontStyles style;
  void ApplyTo(TFont& font) const {
    font.SetName(face);
    font.SetHeight(height);
    font.SetStyle(style);
  }
};

// A proportional face in a grid's size and larger, bold and italic, a fixed
// face, and an italic serif face whose glyphs reach past their advances.
const FontCase kFonts[] = {
    {"proportional", "Tahoma", -11, {}},
    {"proportional bold", "Tahoma", -13, {fsBold}},
    {"proportional bold italic, large", "Tahoma", -20, {fsBold, fsItalic}},
    {"fixed pitch", "Courier New", -12, {}},
    {"serif italic with overhanging glyphs", "Times New Roman", -18, {fsItalic}},
};

void KeptAdvancesTest::InEachFontAndContext(const std::function<void(HFONT, const TModeContext&)>& body) {
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(f.name);
    TFont font;
    f.ApplyTo(font);
    HGDIOBJ old = SelectObject(DC, font.Handle());
    for (const TModeContext& c : ModeContexts()) {
      SCOPED_TRACE(c.name);
      c.set();
      body(font.Handle(), c);
      c.reset();
    }
    SelectObject(DC, old);
  }
}

std::wstring AllPlainCharacters() {
  std::wstring text;
  for (wchar_t ch = 0x20; ch <= 0x7E; ++ch) text += ch;
  return text;
}

TEST_F(KeptAdvancesTest, RowsOfEveryFontMeasureAsTheDevice) {
  const std::wstring texts[] = {
      L"",
      L"a",
      L"Record 12345",
      L"  leading and trailing  ",
      L"WWWWiiiilll||||fffjjj",
      AllPlainCharacters(),
      // Latin and Cyrillic letters beyond ASCII, from blocks of the table
      // taken after the first.
      L"caf\u00e9 au lait",
      L"\u0422\u0435\u043a\u0441\u0442",
      L"\u0407\u0457\u0404\u0454 \u0490\u0491",
      // Beyond the table: the device measures these, wholly or past the
      // kept head.
      L"tab\there",
      L"line\r\nbreak",
      L"smile \U0001F600 wide",
  };
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(f.name);
    TFont font;
    f.ApplyTo(font);
    HGDIOBJ old = SelectObject(DC, font.Handle());
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(DC, &tm));
    // The pitch bit is set for a variable pitch.
    if (std::string_view(f.face) == "Courier New") {
      EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
    }
    if (f.style.Contains(fsItalic)) {
      // The case is worth its name only if some glyph overhangs.
      ABC abc[0x7F - 0x20]{};
      ASSERT_TRUE(GetCharABCWidthsW(DC, 0x20, 0x7E, abc));
      EXPECT_TRUE(std::any_of(std::begin(abc), std::end(abc), [](const ABC& a) { return a.abcC < 0; }));
    }
    TcxTextParams p;
    cxMakeTextParams(DC, cxtoSingleLine, p);
    for (size_t i = 0; i < std::size(texts); ++i) {
      SCOPED_TRACE(testing::Message() << "text " << i << " of " << texts[i].size() << " units");
      ExpectDeviceExtents(p, texts[i]);
    }
    SelectObject(DC, old);
  }
}

// Word breaking, an end ellipsis (how many characters leave it room), a
// selection and justified rows draw the same pixels from kept advances as
// from the device's extents. Justified rows are drawn with the context's
// justification set, so their selection must be measured under it.
TEST_F(KeptAdvancesTest, DrawnRowsMatchTheDevicesMeasures) {
  struct Case {
    const char* name;
    std::wstring text;
    uint32_t flags;
    int width;
    int selStart;
    int selLength;
  };
  const std::wstring sentence = L"The quick brown fox jumps over the lazy dog";
  const std::wstring justified = L"Wow! The quick! brown fox! jumps! over the! lazy dog!";
  std::vector<Case> cases = {
      {"word breaks", sentence, cxtoWordBreak, 90, 0, 0},
      {"character breaks", L"Averyveryverylongword and more", cxtoWordBreak | cxtoCharBreak, 41, 0, 0},
      {"selection across rows", sentence, cxtoWordBreak, 90, 6, 20},
      // Some fonts name '!' their break character: the device stretches
      // those, and the selection's edges move with them.
      {"justified with a selection", justified, cxtoWordBreak | cxtoJustify, 110, 2, 30},
      {"distributed with a selection", justified, cxtoWordBreak | cxtoDistribute, 110, 10, 25},
      {"centred and right-aligned rows", sentence, cxtoWordBreak | cxtoRight, 120, 0, 0},
  };
  // An ellipsis at every width from nothing to the whole text, with a
  // selection running into the cut.
  for (int width = 1; width <= 200; width += 3)
    cases.push_back({"end ellipsis", L"Record 12345 of 1000000 (abc)", cxtoSingleLine | cxtoEndEllipsis, width, 3, 12});
  cases.push_back({"end ellipsis after a non-plain head", L"\u00e9t\u00e9 and summer", cxtoSingleLine | cxtoEndEllipsis, 40, 0, 0});
  cases.push_back({"end ellipsis past a non-plain tail", L"summer and \u00e9t\u00e9", cxtoSingleLine | cxtoEndEllipsis, 60, 0, 0});
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(f.name);
    TFont font;
    f.ApplyTo(font);
    HGDIOBJ old = SelectObject(DC, font.Handle());
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", width " << c.width);
      TcxTextParams p;
      cxMakeTextParams(DC, c.flags, p);
      const TRect r{5, 5, 5 + c.width, 195};
      std::vector<uint32_t> kept = Drawn(p, c.text, r, c.selStart, c.selLength);
      std::vector<uint32_t> device = Drawn(OnTheDevice(p), c.text, r, c.selStart, c.selLength);
      ASSERT_FALSE(kept.empty());
      EXPECT_TRUE(kept == device);
    }
    SelectObject(DC, old);
  }
}

// The kept advances belong to one font on one context in one mapping: each
// change that alters an extent is measured afresh, with params made after
// the change and with params a painter kept from before it.
TEST_F(KeptAdvancesTest, AdvancesFollowTheFontAndTheContext) {
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  HGDIOBJ old = SelectObject(DC, font.Handle());
  TcxTextParams first;
  cxMakeTextParams(DC, cxtoSingleLine, first);
  const std::wstring text = L"Mixed WIDTHS iii www 0123";
  ExpectDeviceExtents(first, text);
  struct Step {
    const char* name;
    std::function<void()> change;
    bool contextOnly;  // the font is the same: params from before still hold
  };
  XFORM twice{2, 0, 0, 2, 0, 0};
  // The context steps come first: a fixed face scales to the same widths
  // in another mapping, which would hide stale ones.
  const Step steps[] = {
      {"a mapping of two logical units a pixel", [&] {
         SetMapMode(DC, MM_ANISOTROPIC);
         SetWindowExtEx(DC, 2, 2, nullptr);
         SetViewportExtEx(DC, 1, 1, nullptr);
       }, true},
      {"the mapping back", [&] { SetMapMode(DC, MM_TEXT); }, true},
      {"wider character spacing", [&] { SetTextCharacterExtra(DC, 3); }, true},
      {"the spacing back", [&] { SetTextCharacterExtra(DC, 0); }, true},
      {"a world transform doubling everything", [&] {
         SetGraphicsMode(DC, GM_ADVANCED);
         SetWorldTransform(DC, &twice);
       }, true},
      {"the transform undone", [&] {
         ModifyWorldTransform(DC, nullptr, MWT_IDENTITY);
         SetGraphicsMode(DC, GM_COMPATIBLE);
       }, true},
      {"a larger size", [&] { font.SetHeight(-24); }, false},
      {"bold", [&] { font.SetStyle({fsBold}); }, false},
      {"the measured handle's value given to another size", [&] { GiveHandleToAnotherSize(font); }, false},
      {"another face", [&] { font.SetName("Courier New"); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Measure first, so that what was kept is at hand for the change.
    TcxTextParams earlier;
    cxMakeTextParams(DC, cxtoSingleLine, earlier);
    RowsFor(earlier, text, 1 << 20);
    SelectObject(DC, old);
    step.change();
    SelectObject(DC, font.Handle());
    if (step.contextOnly) {
      SCOPED_TRACE("params from before the change");
      ExpectDeviceExtents(earlier, text);
    }
    TcxTextParams p;
    cxMakeTextParams(DC, cxtoSingleLine, p);
    ExpectDeviceExtents(p, text);
  }
  SelectObject(DC, old);
}

// Making the parameters and the rows in one call reads the context once; it
// must lay out what the two calls give, in every mapping and spacing the
// kept measures must not be trusted under, for every font.
TEST_F(KeptAdvancesTest, ParamsAndRowsInOneCallLayOutAsTwoCalls) {
  const struct {
    const char* name;
    uint32_t flags;
    int width;
  } layouts[] = {
      {"one row with an ellipsis", cxtoSingleLine | cxtoEndEllipsis, 60},
      {"rows broken at words", cxtoWordBreak, 90},
      {"one row calculated only", cxtoSingleLine | cxtoCalcRect, 1 << 20},
  };
  const std::wstring text = L"Mixed WIDTHS iii www 0123 and a few more words";
  InEachFontAndContext([&](HFONT font, const TModeContext&) {
    for (const auto& l : layouts) {
      SCOPED_TRACE(l.name);
      const TRect r{0, 0, l.width, 1000};
      TcxTextParams twoCalls, oneCall;
      TcxTextRows rowsOfTwo, rowsOfOne;
      cxMakeTextParams(DC, font, l.flags, twoCalls);
      const bool completeOfTwo = cxMakeTextRows(DC, text, r, 2, rowsOfTwo, twoCalls);
      const bool completeOfOne = cxMakeTextParamsAndRows(DC, font, l.flags, text, r, 2, rowsOfOne, oneCall);
      EXPECT_EQ(completeOfOne, completeOfTwo);
      EXPECT_EQ(oneCall.RowHeight, twoCalls.RowHeight);
      EXPECT_EQ(oneCall.EllipsisWidth, twoCalls.EllipsisWidth);
      ASSERT_EQ(rowsOfOne.size(), rowsOfTwo.size());
      for (size_t i = 0; i < rowsOfOne.size(); ++i) {
        EXPECT_EQ(rowsOfOne[i].Offset, rowsOfTwo[i].Offset) << "row " << i;
        EXPECT_EQ(rowsOfOne[i].Length, rowsOfTwo[i].Length) << "row " << i;
        EXPECT_EQ(rowsOfOne[i].Width, rowsOfTwo[i].Width) << "row " << i;
      }
    }
  });
}

// A run that read the context's modes once lays out what a layout reading
// them itself gives, in every context the kept measures must not be trusted
// under; once the run ends (or on another context) a change of the modes is
// seen again.
TEST_F(KeptAdvancesTest, ARunOfLayoutsTakesTheModesReadWhenItBegan) {
  const std::wstring text = L"Mixed WIDTHS iii www 0123 and a few more words";
  const TRect r{0, 0, 90, 1000};
  const uint32_t flags = cxtoWordBreak | cxtoEndEllipsis;
  struct TLayout {
    int RowHeight = 0, EllipsisWidth = 0;
    std::vector<std::pair<int, int>> Rows;  // length and width of each
  };
  auto layOut = [&](HFONT font) {
    TcxTextParams p;
    TcxTextRows rows;
    cxMakeTextParamsAndRows(DC, font, flags, text, r, 0, rows, p);
    TLayout l{p.RowHeight, p.EllipsisWidth, {}};
    for (const TcxTextRow& row : rows) l.Rows.emplace_back(row.Length, row.Width);
    return l;
  };
  auto expectSame = [](const TLayout& a, const TLayout& b) {
    EXPECT_EQ(a.RowHeight, b.RowHeight);
    EXPECT_EQ(a.EllipsisWidth, b.EllipsisWidth);
    EXPECT_EQ(a.Rows, b.Rows);
  };
  InEachFontAndContext([&](HFONT font, const TModeContext& c) {
    const TLayout alone = layOut(font);
    {
      TcxTextContextModes run(DC);
      expectSame(layOut(font), alone);
      // The same text twice in one run: the kept measures found under the
      // run's modes are the ones the device's modes give.
      expectSame(layOut(font), alone);
    }
    c.reset();
    // The run is over: the modes put back, and set again, are read.
    const TLayout after = layOut(font);
    c.set();
    expectSame(layOut(font), alone);
    c.reset();
    expectSame(layOut(font), after);
    c.set();
  });
  // Wider spacing set after a run began is seen where the run does not
  // answer: on another context, and once the run ended.
  TFont font;
  kFonts[0].ApplyTo(font);
  HGDIOBJ old = SelectObject(DC, font.Handle());
  const TLayout plain = layOut(font.Handle());
  TBitmap second;
  second.SetSize(10, 10);
  {
    TcxTextContextModes elsewhere(second.Canvas()->Handle());
    SetTextCharacterExtra(DC, 3);
    const TLayout spaced = layOut(font.Handle());
    ASSERT_FALSE(spaced.Rows.empty());
    EXPECT_NE(spaced.Rows, plain.Rows);
    SetTextCharacterExtra(DC, 0);
  }
  {
    TcxTextContextModes run(DC);
    expectSame(layOut(font.Handle()), plain);
  }
  SetTextCharacterExtra(DC, 3);
  EXPECT_NE(layOut(font.Handle()).Rows, plain.Rows);
  SetTextCharacterExtra(DC, 0);
  SelectObject(DC, old);
}

TEST(TextOutputFlags, CanvasFlagsBothWays) {
  struct Case {
    uint32_t textOut;
    TcxTextFlags canvas;
  };
  const Case cases[] = {{cxtoCenterHorz, cxtfAlignHCenter},
                        {cxtoRight, cxtfAlignRight},
                        {cxtoCenterVert, cxtfAlignVCenter},
                        {cxtoBottom, cxtfAlignBottom},
                        {cxtoSingleLine, cxtfSingleLine},
                        {cxtoRight | cxtoBottom | cxtoSingleLine, cxtfAlignRight | cxtfAlignBottom | cxtfSingleLine}};
  for (const Case& c : cases) {
    EXPECT_EQ(cxTextOutFlagsToCanvasFlags(c.textOut), c.canvas);
    EXPECT_EQ(cxCanvasFlagsToTextOutFlags(c.canvas), c.textOut);
  }
  EXPECT_EQ(cxTextOutFlagsToCanvasFlags(cxtoWordBreak | cxtoEndEllipsis), 0);
}

} // namespace
