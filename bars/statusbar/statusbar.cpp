// The status bar control, its panels and the panel style registry.
#include "bars/statusbar/statusbar.h"

#include <algorithm>

#include "bars/statusbar/statusbarkeyboardstate.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/statusbar/statusbarpanelstyles.h"
#include "lookandfeel/classes/autowidth.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/classes/cxresources.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/controls/actions.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Implements a bar that lays out a row of panels and paints them through a painter class picked
// from the paint style, the look-and-feel and theme availability. Most setters end in Changed,
// which only invalidates; widths are worked out afresh in Paint and are not kept. Panels reach the
// bar through their collection and have to cope with getting null. Panel styles are found by class
// name in a shared registry, so dxInitializeStatusBar has to run before panels are loaded, and
// dxFinalizeStatusBar empties and frees it.
RESOURCESTRING(dxSBAR_TEXTPANELSTYLE, "Text Panel")
RESOURCESTRING(dxSBAR_CONTAINERPANELSTYLE, "Container Panel")
RESOURCESTRING(dxSBAR_KEYBOARDSTATEPANELSTYLE, "Keyboard State Panel")
RESOURCESTRING(dxSBAR_STATEINDICATORPANELSTYLE, "State Indicator Panel")
RESOURCESTRING(dxSBAR_CANNOTDELETEANCESTOR,
               "Selection contains a component introduced in an ancestor form which cannot be deleted")

IMPLEMENT_ENUM_INFO(TdxStatusBarPaintStyle, "stpsStandard", "stpsFlat", "stpsXP", "stpsOffice11",
                    "stpsUseLookAndFeel")
IMPLEMENT_CLASS(EdxStatusBarError)

namespace {
TcxRegisteredClasses* PanelStyles = nullptr;
} // namespace

// Builds the registry on first use. After dxFinalizeStatusBar has freed it, another call starts a
// new, empty one.
TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles() {
  if (!PanelStyles) PanelStyles = new TcxRegisteredClasses(false);
  return PanelStyles;
}

void dxInitializeStatusBar() {
  TcxRegisteredClasses* styles = GetRegisteredStatusBarPanelStyles();
  styles->Register(&TdxStatusBarTextPanelStyle::StaticClass(), cxGetResourceString(dxSBAR_TEXTPANELSTYLE));
  styles->Register(&TdxStatusBarContainerPanelStyle::StaticClass(),
                   cxGetResourceString(dxSBAR_CONTAINERPANELSTYLE));
  styles->Register(&TdxStatusBarKeyboardStatePanelStyle::StaticClass(),
                   cxGetResourceString(dxSBAR_KEYBOARDSTATEPANELSTYLE));
  styles->Register(&TdxStatusBarStateIndicatorPanelStyle::StaticClass(),
                   cxGetResourceString(dxSBAR_STATEINDICATORPANELSTYLE));
  RegisterClasses({&TdxStatusBar::StaticClass(), &TdxStatusBarContainerControl::StaticClass()});
}

void dxFinalizeStatusBar() {
  UnRegisterClass(&TdxStatusBarContainerControl::StaticClass());
  UnRegisterClass(&TdxStatusBar::StaticClass());
  // Returning here avoids building a registry through the accessor just to empty it.
  if (!PanelStyles) return;
  PanelStyles->Unregister(&TdxStatusBarTextPanelStyle::StaticClass());
  PanelStyles->Unregister(&TdxStatusBarContainerPanelStyle::StaticClass());
  PanelStyles->Unregister(&TdxStatusBarKeyboardStatePanelStyle::StaticClass());
  PanelStyles->Unregister(&TdxStatusBarStateIndicatorPanelStyle::StaticClass());
  FreeAndNil(PanelStyles);
}

// --- TdxStatusBarPanel ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarPanel) {
  // The class name comes first, so that the style exists before its values are read.
  p.Property("PanelStyleClassName", &TdxStatusBarPanel::GetPanelStyleClassName,
             &TdxStatusBarPanel::SetPanelStyleClassName);
  p.Property("PanelStyle", &TdxStatusBarPanel::PanelStyle, &TdxStatusBarPanel::SetPanelStyle);
  p.Event("PanelStyleEvents", &TdxStatusBarPanel::PanelStyleEvents);
  p.Property("Bevel", &TdxStatusBarPanel::Bevel, &TdxStatusBarPanel::SetBevel).Default(dxpbLowered);
  // The mode is written out only when the panel has its own; a panel that follows the bar picks
  // the mode up again on loading.
  p.Property("BiDiMode", &TdxStatusBarPanel::BiDiMode, &TdxStatusBarPanel::SetBiDiMode)
      .NoDefault()
      .Stored(&TdxStatusBarPanel::IsBiDiModeStored);
  p.Property("Fixed", &TdxStatusBarPanel::GetFixed, &TdxStatusBarPanel::SetFixed).Default(true);
  // Without an assigned value the getter computes a default from the style, so that figure is not
  // saved as though it had been set.
  p.Property("MinWidth", &TdxStatusBarPanel::GetMinWidth, &TdxStatusBarPanel::SetMinWidth)
      .NoDefault()
      .Stored(&TdxStatusBarPanel::IsMinWidthStored);
  p.Property("ParentBiDiMode", &TdxStatusBarPanel::ParentBiDiMode, &TdxStatusBarPanel::SetParentBiDiMode)
      .Default(true);
  p.Property("Text", &TdxStatusBarPanel::Text, &TdxStatusBarPanel::SetText);
  p.Property("Visible", &TdxStatusBarPanel::Visible, &TdxStatusBarPanel::SetVisible).Default(true);
  p.Property("Width", &TdxStatusBarPanel::GetWidth, &TdxStatusBarPanel::SetWidth)
      .NoDefault()
      .Stored(&TdxStatusBarPanel::IsWidthStored);
  p.Event("OnDrawPanel", &TdxStatusBarPanel::OnDrawPanel);
}

// A new panel takes the bar's reading direction at once. The default style is given only at design
// time and outside loading, since a stream names its own style class; at run time the panel starts
// with no style.
TdxStatusBarPanel::TdxStatusBarPanel(TCollection* collection) : TCollectionItem(collection) {
  ParentBiDiModeChanged();
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar && bar->ComponentState().Contains(csDesigning) &&
      !bar->ComponentState().Contains(csLoading) && !bar->ComponentState().Contains(csReading))
    SetPanelStyleClass(bar->GetDefaultPanelStyleClass());
}

// Bypasses DestroyPanelStyle, which can throw EdxStatusBarError; an exception leaving a destructor
// would end the program.
TdxStatusBarPanel::~TdxStatusBarPanel() {
  // A style that may not be deleted still goes with its panel.
  delete FPanelStyle;
  FPanelStyle = nullptr;
}

// Gives null for a panel outside a TdxStatusBarPanels collection, and also while that collection
// is being destroyed, so callers test the result.
TdxCustomStatusBar* TdxStatusBarPanel::StatusBarControl() const {
  auto* panels = dynamic_cast<TdxStatusBarPanels*>(Collection());
  return panels ? panels->StatusBar() : nullptr;
}

bool TdxStatusBarPanel::IsLast() const {
  return Collection() && Index() == Collection()->Count() - 1;
}

void TdxStatusBarPanel::Assign(TPersistent* source) {
  auto* panel = dynamic_cast<TdxStatusBarPanel*>(source);
  if (!panel) {
    TCollectionItem::Assign(source);
    return;
  }
  // The class name goes first because SetPanelStyle copies values into an existing style object
  // and does nothing when there is none.
  SetPanelStyleClassName(panel->GetPanelStyleClassName());
  SetPanelStyle(panel->PanelStyle());
  SetVisible(panel->Visible());
  SetBevel(panel->Bevel());
  // This clears FParentBiDiMode when the mode differs, so ParentBiDiMode must be assigned
  // afterwards. A panel that follows its parent then takes the mode of its own bar, not that of
  // the source's bar.
  SetBiDiMode(panel->BiDiMode());
  SetFixed(panel->GetFixed());
  // The minimum precedes the width because SetWidth clamps to the minimum stored at that moment.
  SetMinWidth(panel->GetMinWidth());
  SetParentBiDiMode(panel->ParentBiDiMode());
  SetText(panel->Text());
  SetWidth(panel->GetWidth());
}

std::string TdxStatusBarPanel::GetDisplayName() const {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

void TdxStatusBarPanel::SetBevel(TdxStatusBarPanelBevel value) {
  if (FBevel == value) return;
  FBevel = value;
  Changed(false);
}

void TdxStatusBarPanel::SetBiDiMode(TBiDiMode value) {
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  FParentBiDiMode = false;
  Changed(false);
}

// Switching this on pulls in the bar's mode; switching it off keeps the current mode as the
// panel's own.
void TdxStatusBarPanel::SetParentBiDiMode(bool value) {
  if (FParentBiDiMode == value) return;
  FParentBiDiMode = value;
  ParentBiDiModeChanged();
}

void TdxStatusBarPanel::ParentBiDiModeChanged() {
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!FParentBiDiMode || !bar) return;
  SetBiDiMode(bar->BiDiMode());
  // SetBiDiMode treats a new mode as the panel's own choice and drops the flag, so it is put back
  // here; otherwise the panel would stop following the bar after the first change.
  FParentBiDiMode = true;
}

bool TdxStatusBarPanel::GetFixed() const {
  // The condition covers the whole "no style or sizable style" test. FFixed keeps its stored value
  // under an unsizable style and counts again once a sizable one takes over.
  return !FPanelStyle || FPanelStyle->CanSizing() ? FFixed : true;
}

void TdxStatusBarPanel::SetFixed(bool value) {
  if (FFixed == value) return;
  FFixed = value;
  Changed(false);
}

int TdxStatusBarPanel::GetMinWidth() const { return FMinWidthAssigned ? FMinWidth : GetDefaultMinWidth(); }

void TdxStatusBarPanel::SetMinWidth(int value) {
  value = std::max(value, 0);
  if (FMinWidth == value) return;
  FMinWidth = value;
  FMinWidthAssigned = true;
  // FMinWidth is already updated, so SetWidth clamps to the new value: a width of 50 with a new
  // minimum of 80 becomes 80. For an unsizable style SetWidth returns without storing anything.
  if (GetWidth() < FMinWidth) SetWidth(FMinWidth);
  Changed(false);
}

int TdxStatusBarPanel::GetWidth() const { return FWidthAssigned ? FWidth : GetDefaultWidth(); }

void TdxStatusBarPanel::SetWidth(int value) {
  // An unsizable style dictates its own width, so the request is dropped and GetWidth goes on as
  // before.
  if (FPanelStyle && !FPanelStyle->CanSizing()) return;
  // With the initial minimum of 20, a request for 10 is stored as 20.
  FWidth = std::max(value, FMinWidth);
  FWidthAssigned = true;
  Changed(false);
}

// Starts from the style's minimum, adds 2 if the style has no borders of its own, and adds the
// grip's width for the last panel. A style minimum of 30 without borders gives 32, or 48 in the
// last panel beside a 16-pixel grip. The result can change when the form is maximized, because
// HasSizeGrip then turns false.
int TdxStatusBarPanel::GetDefaultMinWidth() const {
  if (!FPanelStyle) return 20;
  int result = FPanelStyle->GetMinWidth();
  if (!FPanelStyle->HasOwnBorders()) result += 2;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (bar && IsLast() && bar->HasSizeGrip()) result += bar->Painter()->SizeGripAreaSize().cx;
  return result;
}

int TdxStatusBarPanel::GetDefaultWidth() const {
  // A sizable panel starts at 50; an unsizable one is exactly as wide as its default minimum.
  if (!FPanelStyle || FPanelStyle->CanSizing()) return 50;
  return GetDefaultMinWidth();
}

void TdxStatusBarPanel::SetText(const std::string& value) {
  if (FText == value) return;
  FText = value;
  Changed(false);
}

void TdxStatusBarPanel::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  // The style is told after FVisible has changed, so it can read the new state from the panel.
  if (FPanelStyle) FPanelStyle->VisibleChanged();
  Changed(false);
}

void TdxStatusBarPanel::SetPanelStyle(TdxStatusBarPanelStyle* value) {
  if (FPanelStyle && value && FPanelStyle != value) FPanelStyle->Assign(value);
}

void TdxStatusBarPanel::SetPanelStyleClass(TdxStatusBarPanelStyleClass value) {
  if (FPanelStyleClass == value) return;
  // This may throw. FPanelStyleClass is not yet touched at that point, so the old class and the
  // old style object still match.
  DestroyPanelStyle();
  FPanelStyleClass = value;
  CreatePanelStyle();
}

std::string TdxStatusBarPanel::GetPanelStyleClassName() const {
  return FPanelStyle ? std::string(FPanelStyle->ClassType()->ClassName()) : std::string();
}

void TdxStatusBarPanel::SetPanelStyleClassName(const std::string& value) {
  SetPanelStyleClass(GetRegisteredStatusBarPanelStyles()->FindByClassName(value));
}

void TdxStatusBarPanel::CreatePanelStyle() {
  if (FPanelStyleClass) {
    TObject* made = FPanelStyleClass->NewInstanceWith(this);
    FPanelStyle = dynamic_cast<TdxStatusBarPanelStyle*>(made);
    // A class that is not a panel style is discarded along with its instance, so the class field
    // and the style pointer are both null again.
    if (!FPanelStyle) {
      delete made;
      FPanelStyleClass = nullptr;
    }
  }
  if (TdxCustomStatusBar* bar = StatusBarControl()) bar->Invalidate();
}

void TdxStatusBarPanel::DestroyPanelStyle() {
  TdxCustomStatusBar* bar = StatusBarControl();
  // The check is skipped while the bar is busy, because loading and destruction must be able to
  // replace or drop a style that the user may not delete. Without a bar there is no check either.
  if (FPanelStyle && bar && !bar->IsBusy() && !FPanelStyle->CanDelete())
    throw EdxStatusBarError(cxGetResourceString(dxSBAR_CANNOTDELETEANCESTOR));
  FreeAndNil(FPanelStyle);
}

void TdxStatusBarPanel::PanelStyleChanged() { Changed(false); }

// --- TdxStatusBarPanels --------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxStatusBarPanels)

TdxStatusBarPanels::TdxStatusBarPanels(TdxCustomStatusBar* owner)
    : TCollection(owner->GetPanelClass()), FStatusBar(owner) {}

TdxStatusBarPanels::~TdxStatusBarPanels() {
  // The panels' styles reach back to the bar through the collection: free
  // them while the collection is whole.
  FStatusBar = nullptr;
  // With FStatusBar already null, the change notices raised while clearing stop in Update and do
  // not reach a bar that is being destroyed.
  Clear();
}

TPersistent* TdxStatusBarPanels::GetOwner() { return FStatusBar; }

// The changed item is ignored: one panel's width can shift its neighbours, so the whole bar is
// repainted.
void TdxStatusBarPanels::Update(TCollectionItem*) {
  if (FStatusBar) FStatusBar->Changed();
}

// --- TdxCustomStatusBar --------------------------------------------------------------------------



TdxCustomStatusBar::TdxCustomStatusBar(TComponent* owner) : TcxControl(owner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  // Goes together with WMEraseBkgnd: the control promises to cover its whole area, so the
  // background is not erased first.
  style.Include(csOpaque);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetColor(clBtnFace);
  SetHeight(20);
  SetAlign(alBottom);
  SetParentFont(false);
  // Virtual calls made in this constructor reach this class's versions, so an override of
  // CreatePanels or GetPanelClass in a descendant has no effect here.
  FPanels.reset(CreatePanels());
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  FThemeListener = std::make_unique<TdxThemeChangedNotificator>();
  FThemeListener->OnThemeChanged = [this] { ThemeChanged(); };
  // Sets FPainter, which Paint uses without a null test, so this must happen before the first
  // paint.
  PaintStyleChanged();
  dxOffice11AddColorsRef();
  FHoldsColorsRef = true;
}

// The order matters. Marking the bar as destroying makes IsBusy true, the theme listener goes
// before the members its callback would use, and the image list lets go of the change link before
// that link is freed. The panels are freed last, while the bar is still intact enough for their
// styles.
TdxCustomStatusBar::~TdxCustomStatusBar() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  if (FHoldsColorsRef) dxOffice11ReleaseColorsRef();
  FThemeListener.reset();
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
  FPanels.reset();
}

TdxStatusBarPanel* TdxCustomStatusBar::CreatePanel() { return FPanels->Add(); }

TdxStatusBarPanels* TdxCustomStatusBar::CreatePanels() { return new TdxStatusBarPanels(this); }

TClass TdxCustomStatusBar::GetPanelClass() const { return &TdxStatusBarPanel::StaticClass(); }

TdxStatusBarPanelStyleClass TdxCustomStatusBar::GetDefaultPanelStyleClass() const {
  return &TdxStatusBarTextPanelStyle::StaticClass();
}

bool TdxCustomStatusBar::IsBusy() const {
  TComponentState s = ComponentState();
  return s.Contains(csLoading) || s.Contains(csReading) || s.Contains(csDestroying) || s.Contains(csUpdating);
}

TdxStatusBarPaintStyle TdxCustomStatusBar::GetPaintStyle() const {
  if (FPaintStyle != stpsUseLookAndFeel) return FPaintStyle;
  // Native style without themes falls through to the line below, where lfUltraFlat gives stpsFlat
  // and other kinds give stpsStandard. The look-and-feel thus never leads to stpsOffice11, which
  // has to be set explicitly.
  if (LookAndFeel()->NativeStyle() && FThemesAvailable) return stpsXP;
  return LookAndFeel()->Kind() == lfUltraFlat ? stpsFlat : stpsStandard;
}

TdxStatusBarPainterClass TdxCustomStatusBar::GetPainterClass() const {
  switch (GetPaintStyle()) {
  case stpsFlat: return &TdxStatusBarFlatPainter::StaticClass();
  case stpsXP:
    // An explicitly set stpsXP can still arrive here without themes, in which case the standard
    // painter stands in.
    return FThemesAvailable ? static_cast<TdxStatusBarPainterClass>(&TdxStatusBarXPPainter::StaticClass())
                            : &TdxStatusBarStandardPainter::StaticClass();
  case stpsOffice11: return &TdxStatusBarOffice11Painter::StaticClass();
  default: return &TdxStatusBarStandardPainter::StaticClass();
  }
}

void TdxCustomStatusBar::UpdatePainter() {
  // Must be refreshed before GetPainterClass, which reads it both directly and through
  // GetPaintStyle.
  FThemesAvailable = dxThemesAvailable({tckStatus});
  FPainter = GetPainterClass();
}

// Property, theme and look-and-feel changes meet here, so the painter is chosen again before the
// repaint is requested.
void TdxCustomStatusBar::PaintStyleChanged() {
  UpdatePainter();
  Changed();
}

void TdxCustomStatusBar::ThemeChanged() { PaintStyleChanged(); }

void TdxCustomStatusBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { PaintStyleChanged(); }

void TdxCustomStatusBar::Changed() { Invalidate(); }

void TdxCustomStatusBar::ImageListChange(TObject*) { Changed(); }

void TdxCustomStatusBar::SetBorderWidth(int value) {
  value = std::max(value, 0);
  if (FBorderWidth == value) return;
  FBorderWidth = value;
  Changed();
}

void TdxCustomStatusBar::SetImages(TCustomImageList* value) {
  // The old list must drop the link first, or its later changes would go on repainting this bar.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    // Asks for word when the list is freed; Notification then clears FImages, so no dangling
    // pointer is left.
    FImages->FreeNotification(this);
  }
  Changed();
}

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle value) {
  if (FPaintStyle == value) return;
  FPaintStyle = value;
  PaintStyleChanged();
}

// Copies the contents of value; the bar keeps its own collection object.
void TdxCustomStatusBar::SetPanels(TdxStatusBarPanels* value) { FPanels->Assign(value); }

void TdxCustomStatusBar::SetSizeGrip(bool value) {
  if (FSizeGrip == value) return;
  FSizeGrip = value;
  Changed();
}

// The grip shows only on a normal-state, sizeable form whose client corner coincides with the
// bar's own. In a 400 by 300 client area, a bar 400 wide and 20 high at top 280 ends at (400, 300)
// and qualifies; with another control below it, it does not.
bool TdxCustomStatusBar::HasSizeGrip() {
  if (!FSizeGrip) return false;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->WindowState() != wsNormal) return false;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
  if (!HandleAllocated() || !form->HandleAllocated()) return false;
  TPoint corner = form->ScreenToClient(ClientToScreen(TPoint{Width(), Height()}));
  return corner.X == form->ClientWidth() && corner.Y == form->ClientHeight();
}

bool TdxCustomStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

bool TdxCustomStatusBar::ExecuteAction(TBasicAction* action) {
  TdxStatusBarTextPanelStyle* hintStyle = nullptr;
  // Searching from the end means that the last text panel with AutoHint receives the hint.
  for (int i = FPanels->Count() - 1; i >= 0 && !hintStyle; --i) {
    auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(FPanels->Items(i)->PanelStyle());
    if (style && style->AutoHint()) hintStyle = style;
  }
  if (hintStyle) {
    // An OnHint handler replaces the panel text: DoHint then returns true and the action passes on
    // to the base class. Without an auto-hint panel, OnHint is not called from here at all.
    if (auto* hint = dynamic_cast<THintAction*>(action); hint && !DoHint()) {
      hintStyle->Owner()->SetText(hint->Hint());
      return true;
    }
  }
  return TcxControl::ExecuteAction(action);
}

void TdxCustomStatusBar::Notification(TComponent* component, TOperation operation) {
  TcxControl::Notification(component, operation);
  if (operation == opRemove && component == FImages) SetImages(nullptr);
}

void TdxCustomStatusBar::FontChanged() {
  TcxControl::FontChanged();
  // The panels do not exist during the early part of construction, when a font change may already
  // arrive.
  if (!FPanels) return;
  for (int i = 0; i < FPanels->Count(); ++i)
    if (TdxStatusBarPanelStyle* style = FPanels->Items(i)->PanelStyle()) style->ParentFontChanged();
}

// Fills the list with panels and separators in turn, so panel i sits at item 2i and the separator
// after it at 2i + 1. DrawPanels relies on this numbering.
void TdxCustomStatusBar::CalculatePanelWidths(TcxAutoWidthObject& widths, const TRect& r) {
  int count = FPanels->Count();
  bool freeExists = false;
  for (int i = 0; i < count; ++i) {
    TdxStatusBarPanel* panel = FPanels->Items(i);
    TcxAutoWidthItem* item = widths.AddItem();
    item->MinimumWidth = panel->GetMinWidth();
    item->NaturalWidth = panel->GetWidth();
    if (!panel->GetFixed()) {
      item->IsFixed = false;
      freeExists = true;
    } else {
      // If no earlier panel is free, the last one is left unfixed even though it reports itself
      // fixed. The test works because the loop has seen the other panels by then.
      item->IsFixed = !(i == count - 1 && !freeExists);
    }
    if (i < count - 1) {
      TcxAutoWidthItem* separator = widths.AddItem();
      separator->MinimumWidth = separator->NaturalWidth = FPainter->SeparatorSize();
      separator->IsFixed = true;
    }
  }
  widths.AvailableSpace = r.Right - r.Left;
  widths.Calculate();
}

void TdxCustomStatusBar::DrawPanels(TcxAutoWidthObject& widths, const TRect& r) {
  // left carries the running edge: from 0, widths of 50, 2 and 80 give a panel at 0 to 50, a
  // separator at 50 to 52 and a panel at 52 to 132.
  int left = r.Left;
  int count = FPanels->Count();
  for (int i = 0; i < count; ++i) {
    TRect panelRect{left, r.Top, left + widths.GetItem(2 * i)->ResultWidth, r.Bottom};
    FPainter->DrawPanel(this, FPanels->Items(i), panelRect, Canvas());
    left = panelRect.Right;
    if (i < count - 1) {
      TRect separator{left, r.Top, left + widths.GetItem(2 * i + 1)->ResultWidth, r.Bottom};
      FPainter->DrawPanelSeparator(this, Canvas(), separator);
      left = separator.Right;
    }
  }
}

void TdxCustomStatusBar::Paint() {
  TcxControl::Paint();
  TRect r = GetClientBounds();
  FPainter->DrawBorder(this, Canvas(), r);
  int count = FPanels->Count();
  // An empty bar needs its own branch, as 2 * count - 1 would be negative.
  if (count == 0) {
    FPainter->DrawEmptyPanel(this, Canvas(), r);
  } else {
    TcxAutoWidthObject widths(2 * count - 1);
    CalculatePanelWidths(widths, r);
    DrawPanels(widths, r);
  }
  // The grip comes last so that the last panel does not paint over it.
  if (HasSizeGrip()) FPainter->DrawSizeGrip(this, Canvas(), r);
}

void TdxCustomStatusBar::PaintNow() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  Invalidate();
  // Has the pending paint carried out now instead of when the message queue runs dry.
  UpdateWindow(Handle());
}

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBar) {
  p.Property("Images", &TdxStatusBar::Images, &TdxStatusBar::SetImages);
  p.Property("Panels", &TdxStatusBar::Panels, &TdxStatusBar::SetPanels);
  p.Property("PaintStyle", &TdxStatusBar::PaintStyle, &TdxStatusBar::SetPaintStyle).Default(stpsStandard);
  p.Property("SizeGrip", &TdxStatusBar::SizeGrip, &TdxStatusBar::SetSizeGrip).Default(true);
  p.Property("LookAndFeel", &TdxStatusBar::LookAndFeel, &TdxStatusBar::SetLookAndFeel);
  p.Event("OnHint", &TdxStatusBar::OnHint);
  p.Property("BorderWidth", &TdxStatusBar::BorderWidth, &TdxStatusBar::SetBorderWidth).Default(0);
  p.Redeclare("Color").Default(clBtnFace);
  p.Redeclare("ParentFont").Default(false);
  // Alignment is not streamed, so a loaded bar keeps the alBottom set in the constructor.
  p.Redeclare("Align").NoDefault().Stored(false);
  p.Event("OnEndDock", &TdxStatusBar::OnEndDock);
  p.Event("OnStartDock", &TdxStatusBar::OnStartDock);
}

// --- Messages ------------------------------------------------------------------------------------

void TdxCustomStatusBar::CMBiDiModeChanged(TMessage& m) {
  // The base class goes first so that BiDiMode already holds the new value when the panels copy
  // it.
  DispatchFrom(&TcxControl::StaticClass(), m);
  if (HandleAllocated())
    for (int i = 0; i < FPanels->Count(); ++i)
      if (FPanels->Items(i)->ParentBiDiMode()) FPanels->Items(i)->ParentBiDiModeChanged();
  Changed();
}

void TdxCustomStatusBar::CMColorChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  Changed();
}

void TdxCustomStatusBar::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  Invalidate();
}

void TdxCustomStatusBar::CMParentFontChanged(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  Changed();
}

void TdxCustomStatusBar::CMSysColorChange(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  // The Office 11 colours are recomputed before the repaint, which would otherwise use the old
  // ones.
  dxOffice11RefreshColors();
  Changed();
}

void TdxCustomStatusBar::CMWinIniChange(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  Changed();
}

void TdxCustomStatusBar::WMEraseBkgnd(TMessage& m) {
  // Painting covers the whole client area.
  m.Result = 1;
}

void TdxCustomStatusBar::WMNCHitTest(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  if (IsDesigning() || !HasSizeGrip()) return;
  // The screen coordinates are signed 16-bit halves; the casts keep positions left of or above the
  // primary monitor negative, so 0xFFF6 is read as -10.
  TPoint p = ScreenToClient(TPoint{static_cast<int16_t>(LOWORD(m.LParam)), static_cast<int16_t>(HIWORD(m.LParam))});
  TRect r = GetClientBounds();
  TSize grip = FPainter->SizeGripAreaSize();
  // The hot area reaches two pixels further left and up than the grip: in a 400 by 20 client area
  // a 16 by 16 grip reacts from (382, 2).
  TRect area{r.Right - grip.cx - 2, r.Bottom - grip.cy - 2, r.Right, r.Bottom};
  if (PtInRect(area, p)) m.Result = HTBOTTOMRIGHT;
}

void TdxCustomStatusBar::WMNCLButtonDown(TMessage& m) {
  // The grip sizes the form, not this child window: the press starts the
  // form's own sizing from its bottom-right corner.
  TCustomForm* form = GetParentForm(this);
  if (m.WParam == HTBOTTOMRIGHT && !IsDesigning() && form && form->HandleAllocated() && HasSizeGrip()) {
    // SC_SIZE carries the sizing edge in its low four bits. The call returns once the user has
    // finished sizing, and the press is then not passed to the base class.
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, m.LParam);
    m.Result = 0;
    return;
  }
  DispatchFrom(&TcxControl::StaticClass(), m);
}

void TdxCustomStatusBar::WMSize(TMessage& m) {
  DispatchFrom(&TcxControl::StaticClass(), m);
  // Panel widths and the grip both depend on the size, so repainting just the newly exposed strip
  // would leave stale content.
  Invalidate();
}

// Connects message numbers to the private handlers above; a new handler is not reached until it
// has an entry here.
IMPLEMENT_PUBLISHED_CLASS(TdxCustomStatusBar) {
  p.Message<&TdxCustomStatusBar::CMBiDiModeChanged>(CM_BIDIMODECHANGED);
  p.Message<&TdxCustomStatusBar::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TdxCustomStatusBar::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TdxCustomStatusBar::CMParentFontChanged>(CM_PARENTFONTCHANGED);
  p.Message<&TdxCustomStatusBar::CMSysColorChange>(CM_SYSCOLORCHANGE);
  p.Message<&TdxCustomStatusBar::CMWinIniChange>(CM_WININICHANGE);
  p.Message<&TdxCustomStatusBar::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TdxCustomStatusBar::WMNCHitTest>(WM_NCHITTEST);
  p.Message<&TdxCustomStatusBar::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
  p.Message<&TdxCustomStatusBar::WMSize>(WM_SIZE);
}

}  // namespace tarnel::bars
