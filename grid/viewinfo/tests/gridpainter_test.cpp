// The view painter: cells first, then the background only where no cell
// painted; the focus rectangle; and a resize deferred while the site
// recomputes its scroll bars.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/control/gridlevel.h"
#include "grid/framework/tests/gridtesting.h"
#include "grid/options/gridoptions.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "lookandfeel/styles/styles.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Edges on the right and bottom are exclusive: the cell covers the columns 10 to 39 and the rows
// 10 to 29.
const TRect kCell = Rect(10, 10, 40, 30);

// Paints one red cell and excludes it from the background; optionally a
// focus rectangle around (50, 10, 90, 30).
class TOneCellPainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TOneCellPainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  // The switches are static because the view names only the painter's class and the tests hold no
  // painter object. Their values outlive a test, so SetUp resets them.
  static inline bool WithFocusRect = false;
  static inline bool HideFocusRect = false;
  // Painted red and excluded one by one after the cell.
  static inline std::vector<TRect> MoreCells;
  // Each rectangle is both filled and excluded. Without the exclusion the background, which is
  // filled after the content, would cover it.
  void PaintContent() override {
    GetCanvas()->GetBrush()->SetColor(clRed);
    GetCanvas()->FillRect(kCell);
    ExcludeFromBackground(kCell);
    for (const TRect& r : MoreCells) {
      GetCanvas()->FillRect(r);
      ExcludeFromBackground(r);
    }
    if (WithFocusRect) {
      // White under the focus rectangle makes the inverted frame come out black. The area is
      // excluded as well, so the background leaves the frame alone.
      GetCanvas()->GetBrush()->SetColor(clWhite);
      GetCanvas()->FillRect(Rect(50, 10, 90, 30));
      ExcludeFromBackground(Rect(50, 10, 90, 30));
      DrawFocusRect(Rect(50, 10, 90, 30), HideFocusRect);
    }
  }
};

// Resizes its own site while the site recomputes its scroll bars, when armed.
class TResizingController : public TcxCustomGridController {
  DECLARE_CLASS(TResizingController, TcxCustomGridController)
public:
  using TcxCustomGridController::TcxCustomGridController;
  std::function<void()> DuringScrollBarUpdate;
  void InitScrollBarsParameters() override {
    // The action is taken out of the member before it runs, so it runs once even if its resizing
    // leads back here. While nothing is armed the call does nothing.
    if (auto action = std::exchange(DuringScrollBarUpdate, nullptr)) action();
  }
};

// Can refuse size changes on demand.
class TRefusingViewInfo : public TTestGridViewInfo {
  DECLARE_CLASS(TRefusingViewInfo, TTestGridViewInfo)
public:
  using TTestGridViewInfo::TTestGridViewInfo;
  bool Refuse = false;
  // Refuse can only add a refusal; when it is false the base class still decides.
  bool CanHandleSizeChange() override { return !Refuse && TTestGridViewInfo::CanHandleSizeChange(); }
};

// Brings the three test classes into play: the view answers with their class objects where its
// painter, controller and view info are chosen.
class TPaintedView : public TTestGridView {
  DECLARE_CLASS(TPaintedView, TTestGridView)
public:
  using TTestGridView::TTestGridView;
  TClass GetPainterClass() override { return &TOneCellPainter::StaticClass(); }
  TClass GetControllerClass() override { return &TResizingController::StaticClass(); }
  TClass GetViewInfoClass() override { return &TRefusingViewInfo::StaticClass(); }
};

} // namespace

IMPLEMENT_CLASS(TOneCellPainter)
IMPLEMENT_CLASS(TResizingController)
IMPLEMENT_CLASS(TRefusingViewInfo)
IMPLEMENT_CLASS(TPaintedView)

namespace {

class GridPainter : public ::testing::Test {
protected:
  void SetUp() override {
    // Clears what an earlier test may have left in the painter's static switches.
    TOneCellPainter::WithFocusRect = false;
    TOneCellPainter::HideFocusRect = false;
    TOneCellPainter::MoreCells.clear();
    Form = MakeForm<TForm>();
    Form->SetBounds(50, 50, 300, 200);
    Grid = new TRecordingGridControl(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 200, 120);
    View = new TPaintedView(static_cast<TcxControl*>(Grid));
    // Without scroll bars nothing but the cells and the background appears in the area the pixel
    // checks read.
    View->OptionsView()->SetScrollBars(ssNone);
    auto* level = new TcxGridLevel(Form.get());
    Grid->RootLevel()->AddItem(level);
    level->SetGridView(View);
    Style = new TcxStyle(Form.get());
    // Lime appears in no cell, so a lime pixel can only come from the background.
    Style->SetColor(clLime);
    View->Styles()->SetBackground(Style);
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TRecordingGridControl* Grid = nullptr;
  TPaintedView* View = nullptr;
  TcxStyle* Style = nullptr;
};

// Looks at the full-height bands to the right and left of the cell. The parts above and below it
// are covered by the pixel count in the next test.
TEST_F(GridPainter, BackgroundFillsOnlyWhereNoCellPainted) {
  auto picture = RenderControl(View->GetSite());
  EXPECT_TRUE(AreaHasColor(*picture, kCell, clRed));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(40, 0, 190, 110), clLime));
  EXPECT_TRUE(AreaHasColor(*picture, Rect(0, 0, 10, 110), clLime));
}

// Excluded rectangles that touch are taken out of the background together;
// whatever their order, the background fills exactly what none covers.
TEST_F(GridPainter, BackgroundSparesEveryExcludedRectangleWhateverTheirOrder) {
  // The painter's own cell comes before each list. Rect(10, 31, 40, 50), for example, leaves the
  // row 30 free under the cell, and that one line must stay lime even though the two rectangles
  // nearly touch.
  const std::vector<std::vector<TRect>> cases = {
      {Rect(10, 30, 40, 50), Rect(10, 50, 40, 70), Rect(10, 70, 40, 71)},  // rows under the cell
      {Rect(40, 10, 60, 30), Rect(60, 10, 61, 30)},                        // cells beside it
      {Rect(10, 25, 40, 60), Rect(10, 55, 40, 80)},                        // overlapping rows
      {Rect(10, 40, 40, 60), Rect(10, 30, 40, 40)},                        // a row above the last
      {Rect(10, 31, 40, 50)},                                              // one line left between
      {Rect(10, 30, 40, 50), Rect(10, 50, 30, 70), Rect(10, 70, 30, 90)},  // narrower rows
      {Rect(10, 30, 40, 50), Rect(100, 10, 120, 20), Rect(10, 50, 40, 70)},  // a run broken and begun again
      {Rect(10, 30, 40, 30), Rect(10, 30, 40, 50)},                          // an empty one first
  };
  for (const auto& cells : cases) {
    TOneCellPainter::MoreCells = cells;
    PumpMessages();
    auto picture = RenderControl(View->GetSite());
    std::vector<TRect> all = cells;
    all.push_back(kCell);
    // Wrong pixels are counted, so a bad case gives one failure instead of up to 190 * 110 =
    // 20900.
    int wrong = 0;
    for (int y = 0; y < 110; ++y)
      for (int x = 0; x < 190; ++x) {
        bool covered = false;
        // Tests the half-open rectangle, so an empty one such as Rect(10, 30, 40, 30) covers no
        // pixel.
        for (const TRect& r : all) covered = covered || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
        if (picture->Canvas()->Pixels(x, y) != (covered ? clRed : clLime)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "case with " << cells.size() << " rectangles, the first " << cells[0].Left << ","
                        << cells[0].Top << "," << cells[0].Right << "," << cells[0].Bottom;
  }
}

// The tile is one plain colour, so the check does not depend on where the tiling starts. The lime
// style is still set, which shows that the bitmap wins over the background colour.
TEST_F(GridPainter, BackgroundBitmapIsTiledAroundTheCells) {
  TBitmap tile;
  tile.SetSize(4, 4);
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(Rect(0, 0, 4, 4));
  View->BackgroundBitmaps()->SetBackground(&tile);
  PumpMessages();
  auto picture = RenderControl(View->GetSite());
  EXPECT_TRUE(AreaHasColor(*picture, kCell, clRed)) << "the tiling must not overdraw a cell";
  EXPECT_TRUE(AreaHasColor(*picture, Rect(40, 0, 190, 110), clBlue));
}

TEST_F(GridPainter, FocusRectangleWhenHiddenIsDrawnOnlyWhileTheGridIsFocused) {
  TOneCellPainter::WithFocusRect = true;
  TOneCellPainter::HideFocusRect = true;
  auto* other = new TcxControl(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(220, 10, 40, 40);
  // Takes the focus away from the grid, the condition under which a hidden focus rectangle must
  // not be drawn.
  other->SetFocus();
  PumpMessages();
  ASSERT_FALSE(Grid->IsFocused());
  auto unfocused = RenderControl(View->GetSite());
  EXPECT_TRUE(AreaHasColor(*unfocused, Rect(50, 10, 90, 30), clWhite));

  // The grid is still unfocused, yet the frame now has to appear. It is one pixel wide: the row 10
  // is black, and the inside from (51, 11) to (89, 29) stays white.
  TOneCellPainter::HideFocusRect = false;
  auto inverted = RenderControl(View->GetSite());
  EXPECT_TRUE(AreaHasColor(*inverted, Rect(50, 10, 90, 11), clBlack)) << "an inverted one-pixel frame";
  EXPECT_TRUE(AreaHasColor(*inverted, Rect(51, 11, 89, 29), clWhite));
}

// Three size changes arrive during the update while the view info refuses them. None may reach the
// view then, and one resize must follow when messages are handled.
TEST_F(GridPainter, ResizesDuringAScrollBarUpdateBecomeOneDeferredResize) {
  TcxGridSite* site = View->GetSite();
  auto* controller = static_cast<TResizingController*>(View->Controller());
  auto* info = static_cast<TRefusingViewInfo*>(View->ViewInfo());
  View->ResizeCalls = 0;
  info->Refuse = true;
  controller->DuringScrollBarUpdate = [site] {
    // A failed ASSERT leaves only this lambda, not the test around it.
    ASSERT_TRUE(site->UpdatingScrollBars());
    site->SetBounds(0, 0, 150, 90);
    site->SetBounds(0, 0, 140, 80);
    site->SetBounds(0, 0, 130, 70);
  };
  site->UpdateScrollBars();
  EXPECT_EQ(View->ResizeCalls, 0);
  // Lifted before the messages are pumped, so the deferred resize finds a view info that accepts
  // it.
  info->Refuse = false;
  PumpMessages();
  EXPECT_EQ(View->ResizeCalls, 1);
  EXPECT_TRUE(View->LastResizeKeptMaster) << "the deferred resize keeps the master";

  // A view info that can handle the change resizes at once, each time.
  site->SetBounds(0, 0, 120, 60);
  site->SetBounds(0, 0, 110, 60);
  // One deferred resize and two immediate ones make three; no messages are pumped in between.
  EXPECT_EQ(View->ResizeCalls, 3);
}

} // namespace
