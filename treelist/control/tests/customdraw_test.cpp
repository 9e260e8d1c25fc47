// Custom drawing of the column tree list: the order of its cell, header
// and preview events, what a handler that paints a cell itself leaves
// out, and the incremental-search highlight over plain and editor-look
// cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/columntreelist.h"
#include "treelist/tests/darkpixels.h"

using namespace tarnel::treelist;

namespace {

// Two columns and two roots; the events are recorded for one cell.
struct TCustomDrawFixture : TColumnTreeListFixture {
  TCustomDrawFixture() : TColumnTreeListFixture(1, {{0, 0}, {0, 0}}) {
    Tree->SetScrollBars(ssNone);
    First = AddNode({"apple", "one"});
    Second = AddNode({"banana", "two"});
  }
  // One paint; what the events saw before it is forgotten.
  std::unique_ptr<TBitmap> Paint() {
    PumpMessages();
    Calls.clear();
    return RenderControl(Tree);
  }
  TdxTreeListNode* First;
  TdxTreeListNode* Second;
  std::vector<std::string> Calls;
};

TEST(TreeListCustomDraw, CellEventsRunInOrderUntilOneIsDone) {
  struct TCase {
    const char* name;
    const char* doneBy;
    std::vector<std::string> calls;
  };
  const TCase cases[] = {
      {"every event when none is done", "", {"ex", "cell", "column"}},
      {"the extended event ends it", "ex", {"ex"}},
      {"the control's event keeps the column's from running", "cell", {"ex", "cell"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomDrawFixture f;
    const std::string doneBy = c.doneBy;
    auto record = [&f, doneBy](TdxTreeListNode* node, TObject* column, const char* name, bool& done) {
      if (node != f.Second || column != f.Column(1)) return;
      f.Calls.push_back(name);
      done = doneBy == name;
    };
    f.Tree->OnCustomDrawEx = [&](TObject* sender, TCanvas*, TRect, TdxTreeListNode* node, TdxTreeListColumn* column,
                                 const std::string& text, TFont*, TColor&, bool, bool, bool& done) {
      EXPECT_EQ(sender, f.Tree);
      if (node == f.Second && column == f.Column(1)) { EXPECT_EQ(text, "two"); }
      record(node, column, "ex", done);
    };
    f.Tree->OnCustomDraw = [&](TObject*, TCanvas*, TRect, TdxTreeListNode* node, TObject* column, bool, bool,
                               bool newItemRow, std::string&, TColor&, TFont*, TAlignment&, bool& done) {
      EXPECT_FALSE(newItemRow);
      record(node, column, "cell", done);
    };
    f.Column(1)->OnCustomDrawCell = [&](TObject* sender, TCanvas*, TRect, TdxTreeListNode* node, TObject* column,
                                        bool, bool, bool, std::string&, TColor&, TFont*, TAlignment&, bool& done) {
      EXPECT_EQ(sender, f.Tree) << "the column's event too is sent by the control";
      record(node, column, "column", done);
    };
    f.Paint();
    EXPECT_EQ(f.Calls, c.calls);
  }
}

// A handler's text, colour and alignment are what the cell shows; one
// that paints the cell itself gets no search highlight and no focus mark
// over it, and the font it changed is back for the next cell.
TEST(TreeListCustomDraw, AHandlerThatPaintsTheCellItselfIsLeftAlone) {
  TCustomDrawFixture f;
  f.Tree->SetFocus();
  f.Tree->SetFocusedNode(f.First, 0, true);
  ASSERT_TRUE(f.Tree->StartSearch(0, "app"));
  bool boldSeen = false;
  f.Tree->OnCustomDraw = [&](TObject*, TCanvas* canvas, TRect r, TdxTreeListNode* node, TObject* column, bool, bool,
                             bool, std::string& text, TColor& color, TFont* font, TAlignment&, bool& done) {
    if (font->Style().Contains(fsBold)) boldSeen = true;
    if (node == f.First && column == f.Column(0)) {
      font->SetStyle(TFontStyles{fsBold});
      canvas->Brush()->SetColor(clLime);
      canvas->FillRect(r);
      done = true;
    } else if (node == f.Second && column == f.Column(1)) {
      color = clRed;
    }
  };
  auto picture = f.Paint();
  TRect searched = f.Tree->GetCellRect(f.First, 0);
  InflateRect(searched, -2, -2);
  EXPECT_TRUE(AreaHasColor(*picture, searched, clLime)) << "neither highlight nor focus mark inside the cell";
  EXPECT_FALSE(boldSeen) << "the font is restored after the handler's cell";
  TRect recoloured = f.Tree->GetCellRect(f.Second, 1);
  EXPECT_GT(CountColor(*picture, recoloured, clRed), recoloured.Width() * recoloured.Height() / 2);
}

// One column of a class, 150 pixels wide, and the focused node
// "12345678" above "99", for the search highlight.
struct TSearchCellFixture : TColumnTreeListFixture {
  explicit TSearchCellFixture(TClass columnClass) {
    Tree->SetScrollBars(ssNone);
    Tree->CreateColumn(columnClass, Form.get())->SetWidth(150);
    Node = AddNode({"12345678"});
    AddNode({"99"});
    Tree->SetFocus();
    Tree->SetFocusedNode(Node, 0, true);
    PumpMessages();
  }
  TdxTreeListNode* Node;
};

// With the search colours left at clNone the matched start of a white
// cell shows inverted, black, in a plain cell and in an editor-look cell.
TEST(TreeListCustomDraw, TheSearchMatchIsHighlightedInverted) {
  struct TCase {
    const char* name;
    TClass columnClass;
  };
  const TCase cases[] = {
      {"plain text", &TdxTreeListColumn::StaticClass()},
      {"spin editor look", &TdxTreeListSpinColumn::StaticClass()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSearchCellFixture f(c.columnClass);
    TdxTreeListNode* node = f.Node;
    const TRect cell = f.Tree->GetCellRect(node, 0);
    const TRect start{cell.Left, cell.Top + 2, cell.Left + 40, cell.Bottom - 2};
    const int plain = DarkPixels(*RenderControl(f.Tree), start);
    ASSERT_TRUE(f.Tree->StartSearch(0, "1234"));
    PumpMessages();
    auto picture = RenderControl(f.Tree);
    EXPECT_GT(DarkPixels(*picture, start), plain + 60) << "black behind the matched characters";
    const TRect rest{cell.Left + 80, cell.Top + 2, cell.Right - 20, cell.Bottom - 2};
    EXPECT_LT(DarkPixels(*picture, rest), 60) << "the rest of the cell keeps its colours";
  }
}

// In a right-aligned or centred cell the highlight lies over the matched
// characters where the whole text shows them, exactly their width, in a
// plain cell and in an editor-look cell alike.
TEST(TreeListCustomDraw, TheSearchHighlightCoversTheMatchedCharactersWhateverTheAlignment) {
  struct TCase {
    const char* name;
    TClass columnClass;
    TAlignment alignment;
  };
  const TCase cases[] = {
      {"plain text, right", &TdxTreeListColumn::StaticClass(), taRightJustify},
      {"plain text, centre", &TdxTreeListColumn::StaticClass(), taCenter},
      {"spin editor look, right", &TdxTreeListSpinColumn::StaticClass(), taRightJustify},
      {"spin editor look, centre", &TdxTreeListSpinColumn::StaticClass(), taCenter},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSearchCellFixture f(c.columnClass);
    f.Column(0)->SetAlignment(c.alignment);
    TdxTreeListNode* node = f.Node;
    PumpMessages();
    auto plain = RenderControl(f.Tree);
    ASSERT_TRUE(f.Tree->StartSearch(0, "1234"));
    PumpMessages();
    auto searched = RenderControl(f.Tree);

    // Inside the focus mark: the columns the text inks, and those the highlight changed.
    TRect band = f.Tree->GetCellRect(node, 0);
    InflateRect(band, -3, -3);
    const TColor back = plain->Canvas()->Pixels(band.Left, band.Top);
    int inkLeft = band.Right, inkRight = band.Left - 1, changedLeft = band.Right, changedRight = band.Left - 1;
    for (int x = band.Left; x < band.Right; ++x)
      for (int y = band.Top; y < band.Bottom; ++y) {
        const TColor before = plain->Canvas()->Pixels(x, y);
        if (before != back) {
          inkLeft = std::min(inkLeft, x);
          inkRight = x;
        }
        if (before != searched->Canvas()->Pixels(x, y)) {
          changedLeft = std::min(changedLeft, x);
          changedRight = x;
        }
      }
    auto measure = MakeBitmap(1, 1, clWhite);
    measure->Canvas()->Font()->Assign(f.Tree->Font());
    const int matched = measure->Canvas()->TextWidth("1234");
    const int whole = measure->Canvas()->TextWidth("12345678");
    ASSERT_LE(inkLeft, inkRight) << "the text is drawn";
    EXPECT_NEAR(changedRight - changedLeft + 1, matched, 1) << "the highlight is as wide as the matched characters";
    // The highlight starts where the whole text starts: at most a glyph's
    // side bearing before its first ink, and the whole text's width reaches its last.
    EXPECT_LE(changedLeft, inkLeft);
    EXPECT_LE(inkLeft - changedLeft, 3);
    EXPECT_GE(changedLeft + whole, inkRight + 1);
    EXPECT_LE(changedLeft + whole - (inkRight + 1), 3);
  }
}

TEST(TreeListCustomDraw, TheColumnHeaderEventRunsUnlessTheControlsEventIsDone) {
  for (bool controlDone : {false, true}) {
    SCOPED_TRACE(controlDone ? "control's event done" : "control's event not done");
    TCustomDrawFixture f;
    f.Tree->OnCustomDrawHeader = [&](TObject*, TObject* column, TCanvas*, TRect, std::string&, TColor&, TFont*,
                                     TAlignment&, TdxTreeListColumnSort&, bool& done) {
      if (column == f.Column(1)) f.Calls.push_back("control");
      done = controlDone;
    };
    f.Column(1)->OnCustomDrawColumnHeader = [&](TObject* sender, TObject*, TCanvas*, TRect, std::string& text,
                                                TColor&, TFont*, TAlignment&, TdxTreeListColumnSort&, bool&) {
      EXPECT_EQ(sender, f.Tree);
      EXPECT_EQ(text, "C1");
      f.Calls.push_back("column");
    };
    f.Paint();
    const std::vector<std::string> expected =
        controlDone ? std::vector<std::string>{"control"} : std::vector<std::string>{"control", "column"};
    EXPECT_EQ(f.Calls, expected);
  }
}

// The column's cell event: in the new-item row only while cell editors are
// drawn there; never in a row drawn as one cell.
TEST(TreeListCustomDraw, TheColumnsCellEventSkipsOneCellRowsAndTheNewItemRowWithoutEditors) {
  class TTree : public TCustomdxTreeListControl {
  public:
    using TCustomdxTreeListControl::TCustomdxTreeListControl;
    bool CanDrawCellEditor() override { return Editors; }
    bool IsOneCellRow(TdxTreeListNode* node) override { return node == OneCell; }
    bool Editors = true;
    TdxTreeListNode* OneCell = nullptr;
  };
  struct TCase {
    const char* name;
    bool editors;
    bool newItemRowCalls;
  };
  for (const TCase& c : {TCase{"with editors", true, true}, TCase{"without editors", false, false}}) {
    SCOPED_TRACE(c.name);
    TColumnTreeListOn<TTree> f(1, {{0, 0}});
    f.Tree->SetScrollBars(ssNone);
    f.Tree->SetShowNewItemRow(true);
    f.Tree->Editors = c.editors;
    TdxTreeListNode* plain = f.AddNode({"a"});
    f.Tree->OneCell = f.AddNode({"b"});
    bool newItemRow = false, oneCell = false, plainRow = false;
    f.Column(0)->OnCustomDrawCell = [&](TObject*, TCanvas*, TRect, TdxTreeListNode* node, TObject*, bool, bool,
                                        bool isNewItemRow, std::string&, TColor&, TFont*, TAlignment&, bool&) {
      if (isNewItemRow) newItemRow = true;
      else if (node == f.Tree->OneCell) oneCell = true;
      else if (node == plain) plainRow = true;
    };
    PumpMessages();
    RenderControl(f.Tree);
    EXPECT_EQ(newItemRow, c.newItemRowCalls);
    EXPECT_FALSE(oneCell);
    EXPECT_TRUE(plainRow);
  }
}

// A preview under every node: "note on" its first text.
class TPreviewTree : public TCustomdxTreeListControl {
public:
  using TCustomdxTreeListControl::TCustomdxTreeListControl;
  void GetPreviewText(TdxTreeListNode* node, std::string& text) override {
    GetNodeString(node, 0, text);
    text = "note on " + text;
  }
};

TEST(TreeListCustomDraw, PreviewEventsAndLevelColours) {
  struct TCase {
    const char* name;
    bool exDone;
    std::vector<std::string> calls;
  };
  const TCase cases[] = {
      {"both preview events", false, {"ex", "preview"}},
      {"the extended event ends it", true, {"ex"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListOn<TPreviewTree> f(1, {{0, 0}});
    f.Tree->SetScrollBars(ssNone);
    TdxTreeListNode* first = f.AddNode({"apple"});
    f.AddNode({"banana"});
    f.Tree->SetPreviewLines(1);
    f.Tree->SetOptions(f.Tree->Options() + TdxTreeListOptions{tloPreview});
    std::vector<std::string> calls;
    f.Tree->OnCustomDrawPreviewEx = [&](TObject*, TCanvas*, TRect, TdxTreeListNode* node, bool,
                                        const std::string& text, bool& done) {
      if (node != first) return;
      EXPECT_EQ(text, "note on apple");
      calls.push_back("ex");
      done = c.exDone;
    };
    f.Tree->OnCustomDrawPreview = [&](TObject*, TCanvas*, TRect, TdxTreeListNode* node, bool, std::string&,
                                      TColor& color, TColor&, TFont*, bool&) {
      if (node != first) return;
      calls.push_back("preview");
      color = clYellow;
    };
    PumpMessages();
    calls.clear();
    RenderControl(f.Tree);
    EXPECT_EQ(calls, c.calls);
  }
  TCustomDrawFixture f;
  EXPECT_FALSE(f.Tree->HasLevelColor());
  f.Tree->OnGetLevelColor = [](TObject*, int level, TColor& color) { color = level == 0 ? clAqua : clFuchsia; };
  ASSERT_TRUE(f.Tree->HasLevelColor());
  TColor color = clNone;
  f.Tree->GetLevelColor(1, color);
  EXPECT_EQ(color, clFuchsia);
}

} // namespace

namespace {

// A cell painted on a marked bitmap, inset from its edges: how many marked
// pixels remain outside the cell.
int PixelsChangedOutside(TColumnTreeListFixture& f, int column, TdxTreeListNode* node) {
  constexpr TColor kMark = static_cast<TColor>(0x00FF00FF);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(120, 40);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(kMark);
  canvas->FillRect(TRect{0, 0, 120, 40});
  const TRect cell{10, 10, 60, 28};
  HBRUSH back = CreateSolidBrush(ColorToRGB(clWindow));
  TBitmap scratch;
  f.Tree->DrawCell(canvas, cell, back, clWindow, false, false, 0, false, back, clWindowText, clWindow, false, false,
                   column, node, &scratch);
  DeleteObject(back);
  int changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x)
      if (!PtInRect(cell, TPoint{x, y}) && ColorToRGB(canvas->Pixels(x, y)) != ColorToRGB(kMark)) ++changed;
  return changed;
}

}  // namespace

// Cells that the painter leaves without a clip region of their own must
// not draw past themselves: text longer than the cell is cut at its edge.
TEST(TreeListCustomDraw, CellsLeftUnclippedDrawOnlyInsideThemselves) {
  struct TCase {
    const char* name;
    TClass columnClass;
    bool staysInside;
  };
  const TCase cases[] = {
      {"a plain text column", &TdxTreeListColumn::StaticClass(), true},
      {"a mask column", &TdxTreeListMaskColumn::StaticClass(), true},
      {"a spin column draws its buttons", &TdxTreeListSpinColumn::StaticClass(), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f(1, {{0, 0}});
    f.Tree->CreateColumn(c.columnClass, f.Form.get());
    const int column = f.Tree->ColumnCount() - 1;
    TdxTreeListNode* node = f.AddNode({"a", "a text far longer than the cell that shows it"});
    EXPECT_EQ(f.Tree->CellContentStaysInside(column), c.staysInside);
    if (c.staysInside) {
      EXPECT_EQ(PixelsChangedOutside(f, column, node), 0);
    }
  }
}

// Twins of the plain text and mask columns that are classes of their own:
// like any other column class, they draw their cells through their editor.
class TEditorDrawnColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TEditorDrawnColumn, TdxTreeListColumn)
public:
  using TdxTreeListColumn::TdxTreeListColumn;
};
IMPLEMENT_CLASS(TEditorDrawnColumn)

class TEditorDrawnMaskColumn : public TdxTreeListMaskColumn {
  DECLARE_CLASS(TEditorDrawnMaskColumn, TdxTreeListMaskColumn)
public:
  using TdxTreeListMaskColumn::TdxTreeListMaskColumn;
};
IMPLEMENT_CLASS(TEditorDrawnMaskColumn)

namespace {

// One cell of `column` painted at a fixed place on a fresh bitmap.
std::vector<COLORREF> PaintedCell(TColumnTreeListFixture& f, int column, TdxTreeListNode* node, bool multiLine,
                                  bool selected) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(140, 44);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clGray);
  canvas->FillRect(TRect{0, 0, 140, 44});
  const TColor back = selected ? clHighlight : clWindow;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(back));
  TBitmap scratch;
  f.Tree->DrawCell(canvas, TRect{10, 6, 110, 38}, brush, back, true, true, 0, multiLine, brush,
                   selected ? clHighlightText : clWindowText, back, true, selected, column, node, &scratch);
  DeleteObject(brush);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 140; ++x) pixels.push_back(ColorToRGB(canvas->Pixels(x, y)));
  return pixels;
}

}  // namespace

// Plain text and mask columns skip their editor when they paint, and their
// cells must look exactly as the editor draws them, whatever the settings.
TEST(TreeListCustomDraw, PlainTextCellsLookAsTheirEditorDrawsThem) {
  struct TCase {
    const char* name;
    bool mask;
    std::string text;
    TAlignment alignment = taLeftJustify;
    TTextLayout vert = tlTop;
    TEditCharCase charCase = ecNormal;
    char32_t password = 0;
    bool endEllipsis = false;
    bool focusFrame = false;
    bool multiLine = false;
    bool selected = false;
  };
  const std::string longText = "a text far longer than the cell that shows it";
  const TCase cases[] = {
      {"left", false, "apple"},
      {"right", false, "apple", taRightJustify},
      {"centred, in the middle", false, "apple", taCenter, tlCenter},
      {"at the bottom", false, "apple", taLeftJustify, tlBottom},
      {"longer than the cell", false, longText},
      {"longer than the cell, right", false, longText, taRightJustify},
      {"cut with an ellipsis", false, longText, taLeftJustify, tlTop, ecNormal, 0, true},
      {"upper case", false, "Apple Pie", taLeftJustify, tlTop, ecUpperCase},
      {"lower case", false, "Apple Pie", taLeftJustify, tlTop, ecLowerCase},
      {"password", false, "secret", taLeftJustify, tlTop, ecNormal, U'*'},
      {"row focus frame, selected", false, "apple", taRightJustify, tlTop, ecNormal, 0, false, true, false, true},
      {"multi-line", false, longText, taLeftJustify, tlTop, ecNormal, 0, false, false, true},
      {"empty", false, ""},
      {"a mask column", true, "12-34", taCenter},
      {"a mask column, long and cut", true, longText, taLeftJustify, tlCenter, ecNormal, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TColumnTreeListFixture f(1, {});
    TdxTreeListOptions options = f.Tree->Options();
    if (c.endEllipsis) options += TdxTreeListOptions{tloCellEndEllipsis};
    f.Tree->SetOptions(options);
    if (c.focusFrame) f.Tree->SetOptionsEx(f.Tree->OptionsEx() + TdxTreeListOptionsEx{tlxRowFocusFrame});
    const TClass classes[] = {c.mask ? &TdxTreeListMaskColumn::StaticClass() : &TdxTreeListColumn::StaticClass(),
                              c.mask ? &TEditorDrawnMaskColumn::StaticClass() : &TEditorDrawnColumn::StaticClass()};
    for (TClass cls : classes) {
      TdxTreeListColumn* column = f.Tree->CreateColumn(cls, f.Form.get());
      column->SetAlignment(c.alignment);
      column->SetVertAlignment(c.vert);
      column->SetCharCase(c.charCase);
      column->SetPasswordChar(c.password);
    }
    TdxTreeListNode* node = f.AddNode({c.text, c.text});
    const std::vector<COLORREF> plain = PaintedCell(f, 0, node, c.multiLine, c.selected);
    const std::vector<COLORREF> editor = PaintedCell(f, 1, node, c.multiLine, c.selected);
    EXPECT_TRUE(f.Tree->CellContentStaysInside(0));
    EXPECT_FALSE(f.Tree->CellContentStaysInside(1));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), plain[0]), static_cast<long>(140 * 44 - 100 * 32))
        << "the cell covers its place, nothing more";
    ASSERT_EQ(plain.size(), editor.size());
    size_t differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != editor[i];
    EXPECT_EQ(differing, 0u);
  }
}

// Plain cells painted in a run leave their font and colours set from one
// to the next; a custom-drawn cell among them and whatever is drawn after
// the run find the context as it was before.
TEST(TreeListCustomDraw, ARunOfPlainCellsPutsTheContextBack) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}, {0, 0}});
  TdxTreeListNode* node = f.AddNode({"apple", "pear", "plum"});
  f.Column(0)->SetColor(clYellow);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(300, 40);
  TCanvas* canvas = bitmap.Canvas();
  HDC dc = canvas->Handle();
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  const HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  auto expectContextAsBefore = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
  };
  int customDrawn = 0;
  f.Column(1)->OnCustomDrawCell = [&](TObject*, TCanvas*, TRect, TdxTreeListNode*, TObject*, bool, bool, bool,
                                      std::string&, TColor&, TFont*, TAlignment&, bool&) {
    ++customDrawn;
    expectContextAsBefore("in a custom-drawn cell after a plain one");
  };
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindow));
  TBitmap scratch;
  f.Tree->BeginCellTexts(dc);
  for (int column = 0; column < 3; ++column)
    f.Tree->DrawCell(canvas, TRect{column * 100, 0, column * 100 + 99, 20}, brush, clWindow, column == 2, column == 0,
                     0, false, brush, clWindowText, column == 0 ? clYellow : clWindow, false, false, column, node,
                     &scratch);
  f.Tree->EndCellTexts();
  DeleteObject(brush);
  EXPECT_EQ(customDrawn, 1);
  expectContextAsBefore("after the run");
}

// The plain cells of all rows of a paint form one run: a custom-drawn cell
// at the head of each row still finds the context as the first one found
// it, whatever the plain cells of the rows before it set.
TEST(TreeListCustomDraw, ARunOverSeveralRowsPutsTheContextBackForEachCustomCell) {
  TColumnTreeListFixture f(1, {{0, 0}, {0, 0}, {0, 0}});
  f.Tree->SetScrollBars(ssNone);
  f.AddNode({"apple", "pear", "plum"});
  f.AddNode({"banana", "fig", "kiwi"});
  f.AddNode({"cherry", "lime", "date"});
  f.Column(1)->SetColor(clYellow);
  struct TState {
    HGDIOBJ Font;
    COLORREF Text, Back;
  };
  std::vector<TState> seen;
  f.Column(0)->OnCustomDrawCell = [&](TObject*, TCanvas* canvas, TRect, TdxTreeListNode*, TObject*, bool, bool, bool,
                                      std::string&, TColor&, TFont*, TAlignment&, bool&) {
    HDC dc = canvas->Handle();
    seen.push_back({GetCurrentObject(dc, OBJ_FONT), GetTextColor(dc), GetBkColor(dc)});
  };
  PumpMessages();
  RenderControl(f.Tree);
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE("custom cell " + std::to_string(i));
    EXPECT_EQ(seen[i].Font, seen[0].Font);
    EXPECT_EQ(seen[i].Text, seen[0].Text);
    EXPECT_EQ(seen[i].Back, seen[0].Back);
  }
}
