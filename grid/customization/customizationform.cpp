// The customization form and its lists of table items.
#include "grid/customization/customizationform.h"

#include <algorithm>

#include "grid/control/gridcontrol.h"
#include "grid/controller/gridtablecontroller.h"
#include "grid/site/gridcontroller.h"
#include "grid/site/gridsite.h"
#include "grid/table/gridtableview.h"
#include "grid/tableparts/columnhittest.h"
#include "grid/tablelayout/tableviewinfo.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/pagecontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "editors/properties/classinstance.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Puts a table view's invisible columns in a tool window as entries drawn like headers, and hands
// the drag of an entry over to the grid site. AfterConstruction computes the indents, then makes
// the page control, the page and the list in that order, since each step uses the result of the
// one before. The list keeps a pending press in FDragItemIndex: MouseDown sets it, MouseUp and
// WM_CANCELMODE clear it, and MouseMove turns it into a drag through StartDrag. Entries carry the
// column pointers themselves, and RefreshItems rebuilds the list whole instead of patching it.
IMPLEMENT_PUBLISHED_CLASS(TcxCustomGridTableItemsListBox) {
  p.Message<&TcxCustomGridTableItemsListBox::WMCancelMode>(WM_CANCELMODE);
  p.Message<&TcxCustomGridTableItemsListBox::WMNCCalcSize>(WM_NCCALCSIZE);
  p.Message<&TcxCustomGridTableItemsListBox::WMNCPaint>(WM_NCPAINT);
}
IMPLEMENT_CLASS(TcxGridTableColumnsListBox)
IMPLEMENT_CLASS(TcxGridTableCustomizationForm)

namespace {

// The height of "Qq" in `font`, measured without a window.
int QqHeight(TFont* font) {
  // The bitmap only lends its canvas for measuring; nothing is drawn on it, so one pixel is
  // enough.
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.Canvas()->SetFont(font);
  return bitmap.Canvas()->TextHeight("Qq");
}

}  // namespace

// --- TcxCustomGridTableItemsListBox ----------------------------------------------------------------------------

TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox(TcxGridTableCustomizationForm* form)
    : TListBox(form), FForm(form) {
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
  SetColor(clBtnFace);
  SetSorted(true);
  SetStyle(lbOwnerDrawFixed);
  // The painter is reached through FForm, which the initializer list has already set. A header
  // border of 2 gives the list a system border; at 1 or 0 it gets none, and the WM_NC handlers
  // below make the frame.
  SetBorderStyle(LookAndFeelPainter()->GetHeaderBorderWidth() > 1 ? bsSingle : bsNone);
}

TcxCustomGridTableItemsListBox::~TcxCustomGridTableItemsListBox() = default;

TcxGridTableView* TcxCustomGridTableItemsListBox::GridView() const { return FForm->GridView(); }

TcxCustomLookAndFeelPainterClass TcxCustomGridTableItemsListBox::LookAndFeelPainter() const {
  return GridView()->GetLookAndFeelPainter();
}

void TcxCustomGridTableItemsListBox::CreateParams(TCreateParams& params) {
  TListBox::CreateParams(params);
  // The right border and the shortened caption of an entry depend on the list's width, so a change
  // of width has to repaint the whole row, not just the uncovered strip.
  params.ClassStyle |= CS_HREDRAW;
}

// The call is virtual, so a window created again gets a descendant's entries back along with the
// item height.
void TcxCustomGridTableItemsListBox::CreateWnd() {
  TListBox::CreateWnd();
  RefreshItems();
}

void TcxCustomGridTableItemsListBox::RefreshItems() {
  // Two pixels of padding and the border go above and below the text: a text height of 13 with a
  // border of 1 gives 13 + 2 * 3 = 19.
  SetItemHeight(QqHeight(Font()) + 2 * (LookAndFeelPainter()->GetHeaderBorderWidth() + 2));
}

void TcxCustomGridTableItemsListBox::PaintItem(TcxCanvas* canvas, const TRect& r, bool selected, int index) {
  TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainter();
  int border = painter->GetHeaderBorderWidth();
  // With a border of 1, an entry of (0, 0, 100, 19) has its content at (1, 1, 99, 18) and its text
  // at (3, 1, 97, 18). The selection mark uses the content, so it leaves the borders visible.
  TRect content = r;
  InflateRect(content, -border, -border);
  TRect text = content;
  InflateRect(text, -2, 0);
  canvas->GetFont()->SetColor(clBtnText);
  TcxGridTableView* view = GridView();
  // A background bitmap of the header strip shows here too.
  TcxDrawBackgroundEvent background = [view](TcxCanvas* c, const TRect& bounds) {
    // The result is false when the view info is of another class or has no header, as well as when
    // the header draws no bitmap.
    auto* info = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
    TcxGridHeaderViewInfo* header = info ? info->HeaderViewInfo() : nullptr;
    return header && header->DrawBackgroundBitmap(c, bounds);
  };
  painter->DrawHeader(canvas, r, text, TcxBorders{}, cxBordersAll, selected ? cxbsHot : cxbsNormal, taLeftJustify,
                      vaCenter, false, view->OptionsView()->HeaderEndEllipsis(), Items()->Strings(index),
                      canvas->GetFont(), clBtnText, clBtnFace, background);
  if (selected) painter->DrawHeaderSelection(canvas, content);
}

// The focused entry is the one painted as selected; odSelected is not looked at. The focus
// rectangle comes last, as the header painting would cover it.
void TcxCustomGridTableItemsListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  bool focused = state.Contains(odFocused);
  PaintItem(FcxCanvas.get(), rect, focused, index);
  if (focused) FcxCanvas->DrawFocusRect(rect);
}

void TcxCustomGridTableItemsListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // ItemAtPos gives -1 for a point below the last entry, so a press on the empty part of the
    // list arms no drag.
    int index = ItemAtPos(TPoint{x, y}, true);
    if (index != -1) {
      FDragItemIndex = index;
      FMouseDownPoint = TPoint{x, y};
    }
  }
  TListBox::MouseDown(button, shift, x, y);
}

void TcxCustomGridTableItemsListBox::MouseMove(TShiftState shift, int x, int y) {
  TListBox::MouseMove(shift, x, y);
  if (FDragItemIndex == -1) return;
  // Leaving the pressed entry starts the drag even inside the threshold: a press on its last pixel
  // row followed by a move of one pixel down is enough.
  if (cxPointWithinDragThreshold(FMouseDownPoint, x, y) && ItemAtPos(TPoint{x, y}, true) == FDragItemIndex) return;
  StartDrag();
}

void TcxCustomGridTableItemsListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FDragItemIndex = -1;
  TListBox::MouseUp(button, shift, x, y);
}

// The drag runs on the grid site as if it had begun there: the press point
// moves into the site's coordinates and the site takes the mouse.
void TcxCustomGridTableItemsListBox::StartDrag() {
  int index = FDragItemIndex;
  // The press is used up before the checks below, so a drag that cannot start is not tried again
  // on the next move. The index is checked because the list may have been refilled since the
  // press.
  FDragItemIndex = -1;
  if (index < 0 || index >= Items()->Count()) return;
  TcxCustomGridHitTest* hitTest = CreateDragHitTest(index);
  TClass cls = hitTest ? hitTest->DragAndDropObjectClass() : nullptr;
  if (!cls) return;
  TcxGridTableController* controller = FForm->Controller();
  TcxGridSite* site = GridView()->GetSite();
  // The press point is used, not the current one, so the grab position survives the threshold
  // move. A press at (10, 8) in a list at screen (500, 300) becomes (410, 208) in a site at (100,
  // 100).
  TPoint p = site->ScreenToClient(ClientToScreen(FMouseDownPoint));
  // The order matters: the class is set before the object is asked for, and the object receives
  // its start point and hit test before the site begins the drag.
  controller->SetDragAndDropObjectClass(cls);
  if (TcxCustomGridDragAndDropObject* object = controller->GetDragAndDropObject()) object->Init(p, hitTest);
  site->BeginDragAndDrop();
}

void TcxCustomGridTableItemsListBox::WMCancelMode(TMessage& m) {
  // Windows sends this message when a mode such as mouse capture is cancelled; a press left
  // pending would start a drag on a later move.
  FDragItemIndex = -1;
  DispatchFrom(&TListBox::StaticClass(), m);
}

// Without a border of its own the list keeps a one-pixel sunken frame.
void TcxCustomGridTableItemsListBox::WMNCCalcSize(TMessage& m) {
  DispatchFrom(&TListBox::StaticClass(), m);
  if (BorderStyle() != bsNone) return;
  // LParam points to a RECT or to NCCALCSIZE_PARAMS, depending on WParam. The latter begins with
  // the same rectangle, so one cast serves both.
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  InflateRect(r, -1, -1);
}

void TcxCustomGridTableItemsListBox::WMNCPaint(TMessage& m) {
  DispatchFrom(&TListBox::StaticClass(), m);
  if (BorderStyle() != bsNone) return;
  HDC dc = GetWindowDC(Handle());
  RECT r;
  GetWindowRect(Handle(), &r);
  // A window DC has its origin at the window's own corner, so the screen rectangle is moved to (0,
  // 0). The edge drawn is one pixel wide, just what WMNCCalcSize took from the client area.
  OffsetRect(&r, -r.left, -r.top);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

// --- TcxGridTableColumnsListBox --------------------------------------------------------------------------------

TcxGridColumn* TcxGridTableColumnsListBox::Columns(int index) {
  return dynamic_cast<TcxGridColumn*>(Items()->Objects(index));
}

TcxCustomGridHitTest* TcxGridTableColumnsListBox::CreateDragHitTest(int index) {
  // The hit test is a shared one and may hold values from an earlier use, so the fields are
  // written on each call. ViewInfo is null because no header cell lies behind a list entry.
  auto* hitTest = GetSharedHitTest<TcxGridColumnHeaderHitTest>(TPoint{0, 0});
  hitTest->ViewInfo = nullptr;
  hitTest->GridView = GridView();
  hitTest->Column = Columns(index);
  hitTest->ColumnContainerKind = ckCustomizationForm;
  return hitTest;
}

void TcxGridTableColumnsListBox::RefreshItems() {
  TcxCustomGridTableItemsListBox::RefreshItems();
  TStrings* items = Items();
  // BeginUpdate has to be matched by EndUpdate on the error path too, hence the catch that
  // rethrows.
  items->BeginUpdate();
  try {
    items->Clear();
    TcxGridTableView* view = GridView();
    for (int i = 0; i < view->ColumnCount(); ++i) {
      TcxGridColumn* column = view->Columns(i);
      // The list is sorted, so the entry's place follows from its caption and not from the
      // column's index; the column is found again through the entry's object.
      if (!column->Hidden() && !column->Visible()) items->AddObject(column->Caption(), column);
    }
  } catch (...) {
    items->EndUpdate();
    throw;
  }
  items->EndUpdate();
}

// --- TcxGridTableCustomizationForm -----------------------------------------------------------------------------

TcxGridTableCustomizationForm::TcxGridTableCustomizationForm(TcxGridTableController* controller)
    : TForm(nullptr, TCreateNew{}), FController(controller) {
  SetCaption(LoadResString(scxGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  // The font is set here, ahead of AfterConstruction, because CalculateConsts measures it for the
  // indents.
  if (TcxGridControl* grid = GridView()->GridControl()) SetFont(grid->Font());
}

TcxGridTableCustomizationForm::~TcxGridTableCustomizationForm() {
  Destroying();
  // A form closed by the user turns customization off; one freed by the
  // controller was forgotten there already.
  if (FController && FController->CustomizationForm() == this) FController->SetCustomization(false);
}

TcxGridTableView* TcxGridTableCustomizationForm::GridView() const { return FController->TableView(); }

// Runs outside the constructor, so the virtual calls here reach a descendant's overrides. The
// indents come first because GetPageControlBounds reads FIndent.
void TcxGridTableCustomizationForm::AfterConstruction() {
  TForm::AfterConstruction();
  CalculateConsts();
  CreateControls();
}

void TcxGridTableCustomizationForm::CalculateConsts() {
  int h = QqHeight(Font());
  FIndent = h / 6;
  // The division is done before the doubling, which keeps this at exactly two indents: a height of
  // 16 gives 2 * 2 = 4, where 32 / 6 would give 5.
  FPageIndent = 2 * (h / 6);
}

void TcxGridTableCustomizationForm::CreateControls() {
  FPageControl = new TPageControl(this);
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  TRect r;
  GetPageControlBounds(r);
  FPageControl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FPageControl->SetParent(this);
  CreatePages();
  // The list passes the form to TListBox as its owner, so release() gives up the pointer here and
  // the form frees the list.
  FColumnsListBox = cxNewInstance<TcxGridTableColumnsListBox>(GetColumnsListBoxClass(), ClassName(), this).release();
  FColumnsListBox->SetAlign(alClient);
  FColumnsListBox->SetParent(FColumnsPage);
  FColumnsListBox->RefreshItems();
}

void TcxGridTableCustomizationForm::CreatePages() {
  FColumnsPage = new TTabSheet(this);
  FColumnsPage->SetCaption(LoadResString(scxGridCustomizationFormColumnsPageCaption));
  // ColumnMoving is read when the page is made; RefreshData renews the list but leaves the tab as
  // it is.
  FColumnsPage->SetTabVisible(GridView()->OptionsCustomize()->ColumnMoving());
  FColumnsPage->SetPageControl(FPageControl);
}

void TcxGridTableCustomizationForm::GetColumnsPageClientRect(TRect& r) { r = FColumnsPage->ClientRect(); }

TClass TcxGridTableCustomizationForm::GetColumnsListBoxClass() { return &TcxGridTableColumnsListBox::StaticClass(); }

void TcxGridTableCustomizationForm::GetContentBounds(TRect& r) {
  r = ClientRect();
  InflateRect(r, -FIndent, -FIndent);
}

void TcxGridTableCustomizationForm::GetPageControlBounds(TRect& r) { GetContentBounds(r); }

void TcxGridTableCustomizationForm::RefreshData() {
  // The list is null until CreateControls has run, and a refresh before that does nothing.
  if (FColumnsListBox) FColumnsListBox->RefreshItems();
}

void TcxGridTableCustomizationForm::ActivatePage(TTabSheet* page) {
  if (page && page->TabVisible()) FPageControl->SetActivePage(page);
}

void TcxGridTableCustomizationForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // For a popup window WndParent names an owner, not a parent. The site is a child window, so
  // Windows makes its top-level window the owner.
  params.Style |= WS_POPUP;
  // Owned by the grid, the form stays above it.
  params.WndParent = GridView()->GetSite()->Handle();
}

void TcxGridTableCustomizationForm::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  // Set after the base call, so it overrides whatever action a close handler chose. The destructor
  // that follows turns customization off.
  action = caFree;
}

}  // namespace tarnel::grid
