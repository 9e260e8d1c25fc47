// Cell view infos and the cell painter base.
#include "grid/viewinfo/cellviewinfo.h"

#include "grid/framework/customgridview.h"
#include "grid/hittest/gridhittest.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "grid/viewinfo/visiblearea.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Carries a grid cell from layout through hit testing and mouse states to painting. Calculate
// reads the cell's parameters once and fixes its bounds; mouse handlers then change its state
// through SetState, which triggers repainting and mouse tracking. Paint builds a painter for a
// single pass, and the painter reads the text, colours and borders back from the cell. The
// view-bound cell adds its grid view's canvas, control, hints and invalidation. A chain of visible
// areas lets painters skip cells outside the clip box without asking the canvas for each one.
IMPLEMENT_CLASS(TcxCustomGridCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridCellPainter)

TcxCustomGridCellPainter* TcxCustomGridCellPainterMeta::CreatePainter(TcxCanvas* canvas,
                                                                      TcxCustomGridCellViewInfo* viewInfo) const {
  return new TcxCustomGridCellPainter(canvas, viewInfo);
}

// --- TcxCustomGridCellViewInfo ----------------------------------------------------------------------------

TcxCustomGridCellViewInfo::TcxCustomGridCellViewInfo() = default;

TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo() {
  FDestroying = true;
  // Tracking was started with this cell as its target, so it must end before the object goes away.
  cxStopMouseTracking(this);
  if (TcxControl* control = GetControl(); control && control->MouseCaptureObject() == this)
    control->SetMouseCaptureObject(nullptr);
}

// Returns a used cell to its unlaid state. The state is written directly rather than through
// SetState, so no repaint or state hook runs for a place the cell is leaving. Clearing both flags
// makes the next Calculate read the parameters afresh; until then Bounds and Text still hold the
// old values.
void TcxCustomGridCellViewInfo::PrepareForReuse() {
  cxStopMouseTracking(this);
  if (HasMouseCapture()) GetControl()->SetMouseCaptureObject(nullptr);
  FState = gcsNormal;
  Calculated = false;
  FParamsCalculated = false;
  FContentBoundsCache = TRect{};
  Visible = true;
}

void TcxCustomGridCellViewInfo::MouseLeave() {
  // A cell holding the capture keeps its state when the pointer leaves, because the drag may still
  // come back to it.
  if (!HasMouseCapture() && FState == gcsHot) SetState(gcsNormal);
}

// Copies what a custom draw handler left on the canvas back into Params, so the default drawing
// that follows uses the handler's colours and font. DoPaint restores Params afterwards, which
// limits the change to one paint.
void TcxCustomGridCellViewInfo::AfterCustomDraw(TcxCanvas* canvas) {
  Params.Color = canvas->GetBrush()->Color();
  Params.Font = canvas->GetFont();
  Params.TextColor = canvas->GetFont()->Color();
}

void TcxCustomGridCellViewInfo::BeforeCustomDraw(TcxCanvas* canvas) {
  canvas->GetBrush()->SetColor(Params.Color);
  if (Params.Font) canvas->SetFont(Params.Font);
  // The colour goes on after SetFont because it is set on whichever font the canvas then holds.
  canvas->GetFont()->SetColor(Params.TextColor);
}

// Takes off only the sides that have a border: bounds of (0, 0, 100, 20) with 1-pixel right and
// bottom borders give (0, 0, 99, 19).
void TcxCustomGridCellViewInfo::CalculateContentBounds(TRect& r) {
  r = Bounds;
  r.Left += GetBorderWidthIfBordered(bLeft);
  r.Top += GetBorderWidthIfBordered(bTop);
  r.Right -= GetBorderWidthIfBordered(bRight);
  r.Bottom -= GetBorderWidthIfBordered(bBottom);
}

void TcxCustomGridCellViewInfo::CalculateParams() {
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  GetViewParams(Params);
  Borders = GetBorders();
  GetText(Text);
  MultiLine = GetMultiLine();
  MultiLinePainting = GetMultiLinePainting();
  // The final width first, so that a text height measured later with word
  // break sees it.
  SetWidth(CalculateWidth());
}

void TcxCustomGridCellViewInfo::CalculateParamsOnce() {
  // The measuring methods call this again while CalculateParams is still running. The second flag
  // makes those nested calls return at once, with the values set so far, instead of recursing
  // without end.
  if (FParamsCalculated || FCalculatingParams) return;
  FCalculatingParams = true;
  auto done = TScopeExit([this] {
    FCalculatingParams = false;
    FParamsCalculated = true;
  });
  CalculateParams();
}

// True means the handler drew the content itself. On false the default drawing goes on, with
// Params already updated from the canvas.
bool TcxCustomGridCellViewInfo::CustomDraw(TcxCanvas* canvas) {
  if (!HasCustomDraw()) return false;
  BeforeCustomDraw(canvas);
  bool done = DoCustomDraw(canvas);
  if (!done) AfterCustomDraw(canvas);
  return done;
}

bool TcxCustomGridCellViewInfo::CustomDrawBackground(TcxCanvas* canvas) {
  if (!HasCustomDrawBackground()) return false;
  BeforeCustomDraw(canvas);
  bool done = DoCustomDrawBackground(canvas);
  if (!done) AfterCustomDraw(canvas);
  return done;
}

// Works outwards from the content. Bounds of (0, 0, 100, 20) with 1-pixel borders all round have
// the content (1, 1, 99, 19), so the left strip is (0, 0, 1, 20) and the top one (1, 0, 99, 1).
// The width is taken even for a side missing from Borders, so callers check Borders first, as
// DrawBorders does.
void TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder side, TRect& r) {
  TRect content;
  GetContentBounds(content);
  r = content;
  switch (side) {
  case bLeft:
    r.Right = content.Left;
    r.Left = content.Left - GetBorderWidth(bLeft);
    break;
  case bTop:
    r.Bottom = content.Top;
    r.Top = content.Top - GetBorderWidth(bTop);
    break;
  case bRight:
    r.Left = content.Right;
    r.Right = content.Right + GetBorderWidth(bRight);
    break;
  case bBottom:
    r.Top = content.Bottom;
    r.Bottom = content.Bottom + GetBorderWidth(bBottom);
    break;
  }
  // The vertical strips cover the corners; the horizontal ones do not.
  if (side == bLeft || side == bRight) {
    if (Borders.Contains(bTop)) r.Top -= GetBorderWidth(bTop);
    if (Borders.Contains(bBottom)) r.Bottom += GetBorderWidth(bBottom);
  }
}

int TcxCustomGridCellViewInfo::GetContentHeight() { return ContentBounds().Height(); }
int TcxCustomGridCellViewInfo::GetContentWidth() { return ContentBounds().Width(); }

bool TcxCustomGridCellViewInfo::HasMouseCapture() {
  TcxControl* control = GetControl();
  return control && control->MouseCaptureObject() == this;
}

TcxCustomGridCellPainterClass TcxCustomGridCellViewInfo::GetPainterClass() {
  return &TcxCustomGridCellPainter::StaticClass();
}

void TcxCustomGridCellViewInfo::GetTextAreaBounds(TRect& r) {
  GetContentBounds(r);
  InflateRect(r, -2, -2);
}

int TcxCustomGridCellViewInfo::CalculateCellHeight(TcxCustomGridViewInfo* viewInfo, int fontHeight) {
  CalculateParamsOnce();
  // Only multi-line cells pay for measuring their text; a single line needs just the font height.
  int textHeight = MultiLine ? MeasureTextHeight() : viewInfo->GetFontHeight(Params.Font);
  return GetCellHeight(textHeight, fontHeight);
}

bool TcxCustomGridCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* hitTest) {
  TClass cls = GetHitTestClass();
  return hitTest && cls && hitTest->InheritsFrom(cls);
}

void TcxCustomGridCellViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) { hitTest->ViewInfo = this; }

void TcxCustomGridCellViewInfo::Offset(int dx, int dy) {
  OffsetRect(Bounds, dx, dy);
  // An empty cache means not computed yet and is left alone, since GetContentBounds will fill it
  // from the moved Bounds.
  if (!IsRectEmpty(FContentBoundsCache)) OffsetRect(FContentBoundsCache, dx, dy);
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool value) {
  TcxControl* control = GetControl();
  // The comparison also keeps a cell that lacks the capture from clearing another object's capture
  // when false is passed.
  if (!control || value == HasMouseCapture()) return;
  control->SetMouseCaptureObject(value ? this : nullptr);
}

// Going to pressed neither starts nor stops tracking. Tracking gets Bounds as they are at this
// moment.
void TcxCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) Invalidate();
  if (FState == gcsNormal)
    cxStopMouseTracking(this);
  else if (FState == gcsHot)
    if (auto* control = GetControl()) cxStartMouseTracking(control, Bounds, this);
}

// A width or height of -1 asks for the cell's own size: Calculate(10, 5, -1, 20) with a calculated
// width of 80 gives (10, 5, 90, 25). The content cache is cleared before AfterCalculateBounds, so
// code run from there sees content that fits the new bounds.
void TcxCustomGridCellViewInfo::Calculate(int leftBound, int topBound, int width, int height) {
  CalculateParamsOnce();
  if (width == -1) width = CalculateWidth();
  if (height == -1) height = CalculateHeight();
  Bounds = TRect{leftBound, topBound, leftBound + width, topBound + height};
  FContentBoundsCache = TRect{};
  AfterCalculateBounds(Bounds);
  Calculated = true;
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& p) {
  TClass cls = GetHitTestClass();
  if (!cls || !PtInRect(Bounds, p)) return nullptr;
  TcxCustomGridHitTest* hitTest = GetSharedHitTest(cls, p);
  // The object comes from a shared getter and may have served another cell, so this cell is
  // written into it on each hit.
  InitHitTest(hitTest);
  return hitTest;
}

void TcxCustomGridCellViewInfo::Invalidate() {
  if (TcxControl* control = GetControl()) control->InvalidateRect(Bounds, false);
}

// An ordinary cell becomes pressed. A check cell toggles between hot and pressed, and one in the
// normal state stays normal, though the press still counts as handled.
bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  if (!HasMouseStates() || button != mbLeft) return false;
  if (!IsCheck() || FState == gcsHot)
    SetState(gcsPressed);
  else if (FState == gcsPressed)
    SetState(gcsHot);
  return true;
}

// A pressed check cell stays pressed whatever the pointer does. For other cells the capture
// decides: over the cell it is pressed with capture and hot without; off the cell it is hot with
// capture and normal without.
bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift) {
  if (!HasMouseStates()) return false;
  if (IsCheck()) {
    if (FState == gcsPressed) return false;
    SetState(gcsHot);
    return true;
  }
  if (IsOwnHitTest(hitTest) && hitTest->ViewInfo == this)
    SetState(HasMouseCapture() ? gcsPressed : gcsHot);
  else
    SetState(HasMouseCapture() ? gcsHot : gcsNormal);
  return true;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest* hitTest, TMouseButton button, TShiftState shift) {
  if (!HasMouseStates() || IsCheck()) return false;
  // Read before SetState overwrites it. A captured cell that was dragged off is hot, not pressed,
  // so releasing there makes no click.
  bool wasPressed = FState == gcsPressed;
  SetState(gcsNormal);
  if (wasPressed) Click();
  return wasPressed;
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* canvas) {
  if (!GetVisible()) return;
  TcxCustomGridCellPainterClass cls = GetPainterClass();
  if (!cls) return;
  TcxCanvas* target = canvas ? canvas : GetCanvas();
  // A painter lives for this one paint: on the stack when it fits, since
  // a frame paints hundreds of cells and the heap is dear.
  alignas(std::max_align_t) unsigned char place[256];
  // Gives null when the painter does not fit into the buffer, and the heap path below takes over.
  if (TcxCustomGridCellPainter* painter = cls->CreatePainterIn(place, sizeof place, target, this)) {
    // The painter lives in the local buffer, so its destructor is run by hand and nothing is
    // deleted.
    auto destroy = TScopeExit([painter] { painter->~TcxCustomGridCellPainter(); });
    painter->MainPaint();
    return;
  }
  std::unique_ptr<TcxCustomGridCellPainter> painter(cls->CreatePainter(target, this));
  painter->MainPaint();
}

void TcxCustomGridCellViewInfo::GetContentBounds(TRect& r) {
  // Emptiness doubles as the not-computed mark, so a cell whose content really is empty is
  // calculated again on each call.
  if (IsRectEmpty(FContentBoundsCache)) CalculateContentBounds(FContentBoundsCache);
  r = FContentBoundsCache;
}

int TcxCustomGridCellViewInfo::GetBorderWidthIfBordered(TcxBorder side) {
  return Borders.Contains(side) ? GetBorderWidth(side) : 0;
}

int TcxCustomGridCellViewInfo::MeasureTextHeight() {
  CalculateParamsOnce();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  TRect r;
  GetTextAreaBounds(r);
  // CalcTextRect changes the rectangle to fit the text, so its height afterwards is the result;
  // the width passed in sets where multi-line text wraps.
  canvas->CalcTextRect(Text, r, GetTextAttributes(false));
  return r.Height();
}

int TcxCustomGridCellViewInfo::MeasureTextWidth() {
  CalculateParamsOnce();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  return canvas->TextWidth(Text);
}

int TcxCustomGridCellViewInfo::CalculateTextHeight() {
  int value = MeasureTextHeight();
  AddCellTextMargins(value);
  return value;
}

int TcxCustomGridCellViewInfo::CalculateTextWidth() {
  int value = MeasureTextWidth();
  AddCellTextMargins(value);
  return value;
}

// An unchanged state returns early, so repeated mouse moves cause no repaint. BeforeStateChange
// still sees the old state, StateChanged the new one.
void TcxCustomGridCellViewInfo::SetState(TcxGridCellState value) {
  if (FState == value) return;
  BeforeStateChange();
  FState = value;
  StateChanged();
}

TcxTextFlags TcxCustomGridCellViewInfo::GetTextAttributes(bool forPainting) {
  TcxTextFlags flags = 0;
  switch (AlignmentHorz) {
  case taRightJustify: flags |= cxtfAlignRight; break;
  case taCenter: flags |= cxtfAlignHCenter; break;
  default: flags |= cxtfAlignLeft; break;
  }
  switch (AlignmentVert) {
  case vaBottom: flags |= cxtfAlignBottom; break;
  case vaCenter: flags |= cxtfAlignVCenter; break;
  default: flags |= cxtfAlignTop; break;
  }
  // Measuring and painting have separate multi-line settings, so a cell can be measured as one
  // line and still be painted wrapped.
  bool wordBreak = forPainting ? MultiLinePainting : MultiLine;
  flags |= wordBreak ? cxtfWordBreak : cxtfSingleLine;
  if (GetShowEndEllipsis()) flags |= cxtfEndEllipsis;
  return flags;
}

// Lays the cell out again in the place it already has. The parameters are read anew only if
// FParamsCalculated has been cleared by then.
void TcxCustomGridCellViewInfo::Recalculate() {
  BeforeRecalculation();
  Calculate(Bounds);
}

void TcxCustomGridCellViewInfo::DoOffset(int dx, int dy) {
  Offset(dx, dy);
  // After the move the pointer may no longer be over the cell, so a hot or pressed state is
  // dropped. Doing this after Offset makes any repaint use the new bounds.
  SetState(gcsNormal);
}

// --- TcxCustomGridViewCellViewInfo -------------------------------------------------------------------------

TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* gridViewInfo)
    : FGridViewInfo(gridViewInfo) {}

TcxCustomGridViewCellViewInfo::~TcxCustomGridViewCellViewInfo() {
  // Marked first, so that an Invalidate reaching the cell from here on returns without touching
  // the view.
  MarkDestroying();
  FGridViewInfo->RemoveWatchedCell(this);
}

void TcxCustomGridViewCellViewInfo::PrepareForReuse() {
  TcxCustomGridCellViewInfo::PrepareForReuse();
  // The view info must stop watching a cell that is about to stand for something else.
  FGridViewInfo->RemoveWatchedCell(this);
}

TcxCustomGridView* TcxCustomGridViewCellViewInfo::GetGridView() const { return FGridViewInfo->GridView(); }
TcxCustomGridController* TcxCustomGridViewCellViewInfo::GetController() const {
  return GetGridView()->Controller();
}
TcxCustomLookAndFeelPainterClass TcxCustomGridViewCellViewInfo::GetLookAndFeelPainter() const {
  return GetGridView()->GetLookAndFeelPainter();
}

void TcxCustomGridViewCellViewInfo::AfterCalculateBounds(TRect& bounds) {
  TcxCustomGridCellViewInfo::AfterCalculateBounds(bounds);
  // The cell under a resting pointer turns hot right after a recalculation.
  if (GetHotTrack() && HasMouseStates() && PtInRect(bounds, FGridViewInfo->MousePos)) {
    TcxCustomGridHitTest* hitTest = GetSharedHitTest(GetHitTestClass(), FGridViewInfo->MousePos);
    InitHitTest(hitTest);
    // Going through MouseMove applies the same capture rules as a real move and refreshes the hint
    // too.
    MouseMove(hitTest, {});
  }
}

TcxCanvas* TcxCustomGridViewCellViewInfo::GetCanvas() { return FGridViewInfo->GetCanvas(); }
TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return FGridViewInfo->Site(); }

// Cells of the same class can belong to different views, so a view hit test must also name this
// cell's view. Hit tests that carry no view pass on their class alone.
bool TcxCustomGridViewCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* hitTest) {
  if (!TcxCustomGridCellViewInfo::IsOwnHitTest(hitTest)) return false;
  auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
  return !viewHitTest || viewHitTest->GridView == GetGridView();
}

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* hitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(hitTest);
  FGridViewInfo->InitHitTest(hitTest);
}

void TcxCustomGridViewCellViewInfo::Invalidate() {
  if (Destroying()) return;
  CalculateParamsOnce();
  // The repaint goes through the view, not straight to the control as in the base class.
  GetGridView()->ViewChanged(Bounds);
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* hitTest, TShiftState shift) {
  bool result = TcxCustomGridCellViewInfo::MouseMove(hitTest, shift);
  if (GetShowHint()) CheckHint(hitTest);
  return result;
}

// A null hit test, or a cell that needs no hint, hides the current one, so a hint does not outlive
// the text it was shown for.
void TcxCustomGridViewCellViewInfo::CheckHint(TcxCustomGridHitTest* hitTest) {
  std::string text;
  TRect textBounds;
  bool isMultiLine = false;
  if (hitTest && NeedShowHint(hitTest->Pos, text, textBounds, isMultiLine)) {
    TRect area;
    GetHintArea(area);
    GetController()->ShowHint(area, textBounds, Params.Font, isMultiLine, text);
  } else {
    GetController()->HideHint();
  }
}

// --- TcxCustomGridCellPainter -------------------------------------------------------------------------------

void TcxCustomGridCellPainter::DrawBackground() {
  TRect r = FViewInfo->ContentBounds();
  if (!DrawBackgroundBitmap(FCanvas, r)) {
    FCanvas->GetBrush()->SetColor(FViewInfo->Params.Color);
    FCanvas->FillRect(r);
  }
}

bool TcxCustomGridCellPainter::DrawBackgroundBitmap(TcxCanvas* canvas, const TRect& r) {
  TBitmap* bitmap = FViewInfo->GetBackgroundBitmap();
  if (!bitmap) return false;
  canvas->TileBitmap(r, bitmap);
  return true;
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder side) {
  FCanvas->GetBrush()->SetColor(FViewInfo->GetBorderColor(side));
  TRect r;
  FViewInfo->GetBorderBounds(side, r);
  FCanvas->FillRect(r);
}

void TcxCustomGridCellPainter::DrawBorders() {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->Borders.Contains(side)) DrawBorder(side);
}

// The background step comes first also because its custom drawing can change the font and text
// colour that DrawText then takes from Params.
void TcxCustomGridCellPainter::DrawContent() {
  if (!FViewInfo->CustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

void TcxCustomGridCellPainter::DrawText() {
  if (FViewInfo->Text.empty()) return;
  if (FViewInfo->Params.Font) FCanvas->SetFont(FViewInfo->Params.Font);
  FCanvas->GetFont()->SetColor(FViewInfo->Params.TextColor);
  // With a clear brush the text leaves the background showing between its letters. The solid style
  // is put back for the fills that follow, starting with the borders.
  FCanvas->GetBrush()->SetStyle(bsClear);
  TRect r;
  FViewInfo->GetTextAreaBounds(r);
  FCanvas->DrawText(FViewInfo->Text, r, FViewInfo->GetTextAttributes(true), true);
  FCanvas->GetBrush()->SetStyle(bsSolid);
}

namespace {
// The innermost run of cells on the user-interface thread.
TcxGridVisibleArea* gVisibleArea = nullptr;
}  // namespace

// Takes the clip box once for a whole run of cells. If the box can't be read, FRead stays false
// and Paints gives no answer.
TcxGridVisibleArea::TcxGridVisibleArea(TcxCanvas* canvas) : FCanvas(canvas), FOuter(gVisibleArea) {
  RECT box;
  FRead = GetClipBox(canvas->GetHandle(), &box) != ERROR;
  FArea = TRect{box.left, box.top, box.right, box.bottom};
  gVisibleArea = this;
}

TcxGridVisibleArea::TcxGridVisibleArea(TcxCanvas* canvas, const TRect& clipBounds)
    : FCanvas(canvas), FArea(clipBounds), FRead(true), FOuter(gVisibleArea) {
  gVisibleArea = this;
}

// Brings back the enclosing area, so areas must end in the reverse order of their creation, as
// nested local objects do.
TcxGridVisibleArea::~TcxGridVisibleArea() { gVisibleArea = FOuter; }

// No value means the innermost area can't tell, for instance because the painting goes to another
// canvas. Edges that only touch do not overlap: with an area from 0 to 100, a cell starting at 100
// is not painted.
std::optional<bool> TcxGridVisibleArea::Paints(const TcxCanvas* canvas, const TRect& r) {
  const TcxGridVisibleArea* a = gVisibleArea;
  if (!a || !a->FRead || a->FCanvas != canvas) return std::nullopt;
  // An empty rectangle is never visible; an empty clip shows nothing.
  return r.Left < r.Right && r.Top < r.Bottom && r.Left < a->FArea.Right && r.Right > a->FArea.Left &&
         r.Top < a->FArea.Bottom && r.Bottom > a->FArea.Top;
}

bool TcxCustomGridCellPainter::CanPaint() {
  // The stored box is a cheap first answer. Without one the canvas is asked, which costs a call
  // for each cell.
  if (const std::optional<bool> paints = TcxGridVisibleArea::Paints(FCanvas, FViewInfo->Bounds)) return *paints;
  return FCanvas->RectVisible(FViewInfo->Bounds);
}

void TcxCustomGridCellPainter::DoPaint() {
  TcxStyleDrawParams saved;
  FViewInfo->SaveParams(saved);
  {
    // Custom drawing can overwrite Params. They are restored when this block ends, before the
    // borders are drawn, so the handler's changes do not reach the borders or the next paint. The
    // borders are drawn even when the handler did the content.
    auto restore = TScopeExit([&] { FViewInfo->RestoreParams(saved); });
    if (!FViewInfo->CustomDraw(FCanvas)) DrawContent();
  }
  DrawBorders();
}

void TcxCustomGridCellPainter::MainPaint() {
  if (!CanPaint()) return;
  BeforePaint();
  DoPaint();
  AfterPaint();
  // Excluded last, since doing it earlier would clip the cell's own drawing. Whatever is painted
  // later on this canvas then leaves the cell's pixels alone.
  if (ExcludeFromClipRect()) FCanvas->ExcludeClipRect(FViewInfo->Bounds);
}

}  // namespace tarnel::grid
