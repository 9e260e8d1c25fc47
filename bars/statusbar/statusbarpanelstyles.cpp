// The status bar's panel styles: base, text, state indicator and container.
#include "bars/statusbar/statusbarpanelstyles.h"

#include <algorithm>

#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "bars/namespace.h"

namespace tarnel::bars {

// Gives status bar panels their look: a base style handles alignment, colour, font and background,
// and the derived styles add text with an image, a row of lamps, or a child control laid over the
// panel. A change of look ends in Changed, which tells the owning panel. DrawContent lets the base
// draw the background first and then adds the style's own content. Assign goes through the virtual
// RestoreDefaults, so derived defaults are back before values are copied. The container style and
// its control point at each other, and both links must be cut before either object is deleted.
IMPLEMENT_ENUM_INFO(TdxStatusBarEllipsisType, "dxetNone", "dxetTruncate", "dxetSmartPath")
IMPLEMENT_ENUM_INFO(TdxStatusBarStateIndicatorType, "sitOff", "sitYellow", "sitBlue", "sitGreen", "sitRed",
                    "sitTeal", "sitPurple")

// --- Base style ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxStatusBarPanelStyle)

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* owner)
    : FFont(std::make_unique<TFont>()), FOwner(owner) {
  // The handler is in place before the first font copy, so that copy takes the same path as later
  // ones: FontChanged clears the flag and ParentFontChanged sets it back.
  FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
  SetParentFont(true);
}

TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() {
  // The lambda on the font holds this object, so a font event during destruction must find neither
  // a handler nor a panel.
  FOwner = nullptr;
  FFont->OnChange = nullptr;
}

TPersistent* TdxStatusBarPanelStyle::GetOwner() { return FOwner; }

// Null for a style without a panel. A bar that is not null therefore proves that FOwner is set,
// which AdjustContentRect and the text style's DrawContent rely on.
TdxCustomStatusBar* TdxStatusBarPanelStyle::GetStatusBarControl() const {
  return FOwner ? FOwner->StatusBarControl() : nullptr;
}

// Holds back notices through the collection the panel belongs to, and does nothing without a panel
// or collection. EndUpdate makes the same test, so the two stay paired.
void TdxStatusBarPanelStyle::BeginUpdate() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->BeginUpdate();
}

void TdxStatusBarPanelStyle::EndUpdate() {
  if (FOwner && FOwner->Collection()) FOwner->Collection()->EndUpdate();
}

void TdxStatusBarPanelStyle::Assign(TPersistent* source) {
  auto* style = dynamic_cast<TdxStatusBarPanelStyle*>(source);
  if (!style) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    // A virtual call: a text style also drops its hint feed, image and ellipsis here, even when
    // the source is another kind of style that cannot supply them.
    RestoreDefaults();
    SetAlignment(style->Alignment());
    // An unassigned colour is not copied, so the target keeps following its own bar. On a red bar
    // it shows red, even if the source's bar is grey.
    if (style->ColorAssigned()) SetColor(style->GetColor());
    // A source with its own font hands over a copy of it. Otherwise the target takes the font of
    // its own bar, not the one the source shows.
    if (!style->ParentFont())
      SetFont(style->Font());
    else
      ParentFontChanged();
  } catch (...) {
    // Without this the collection would stay in its update state after a failed copy.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxStatusBarPanelStyle::RestoreDefaults() {
  FAlignment = taLeftJustify;
  // FColor keeps its old value, because GetColor ignores it while this flag is false.
  FColorAssigned = false;
  SetParentFont(true);
  Changed();
}

void TdxStatusBarPanelStyle::Changed() {
  if (FOwner) FOwner->PanelStyleChanged();
}

void TdxStatusBarPanelStyle::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Changed();
}

TColor TdxStatusBarPanelStyle::GetColor() const { return FColorAssigned ? FColor : GetDefaultColor(); }

void TdxStatusBarPanelStyle::SetColor(TColor value) {
  // The flag is part of the test: FColor starts as clBtnFace, so a first assignment of clBtnFace
  // must still get through and mark the colour as assigned.
  if (FColorAssigned && FColor == value) return;
  FColor = value;
  FColorAssigned = true;
  Changed();
}

TColor TdxStatusBarPanelStyle::GetDefaultColor() const {
  TdxCustomStatusBar* bar = GetStatusBarControl();
  return bar ? bar->Color() : clBtnFace;
}

// Needs no Changed of its own: when the font reports a change, FontChanged clears FParentFont and
// sends the notice.
void TdxStatusBarPanelStyle::SetFont(TFont* value) { FFont->Assign(value); }

// Turning the flag off leaves the font as it is; turning it on copies the bar's font.
void TdxStatusBarPanelStyle::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  ParentFontChanged();
}

void TdxStatusBarPanelStyle::ParentFontChanged() {
  if (!FParentFont) return;
  if (TdxCustomStatusBar* bar = GetStatusBarControl()) {
    FFont->Assign(bar->Font());
    // The copy above may fire FontChanged, which treats a change as the style's own font and
    // clears the flag. Without this line the style would stop following the bar after one copy.
    FParentFont = true;
  }
}

void TdxStatusBarPanelStyle::FontChanged(TObject*) {
  FParentFont = false;
  Changed();
}

void TdxStatusBarPanelStyle::AdjustContentRect(TRect& r) {
  TdxCustomStatusBar* bar = GetStatusBarControl();
  // With a grip area 16 wide, a right edge of 599 becomes 583.
  if (bar && FOwner->IsLast() && bar->HasSizeGrip()) r.Right -= bar->Painter()->SizeGripAreaSize().cx;
}

void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) {
  painter->DrawPanelBackground(GetStatusBarControl(), FOwner, r, canvas);
}

int TdxStatusBarPanelStyle::GetMinWidth() { return 20; }

// A default given here must equal the field's initial value, since a property at its default is
// left out of the form resource. Colour and font cannot be judged that way, as their defaults come
// from the bar, so the flags decide whether they are stored.
IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarTextPanelStyle) {
  p.Property("Alignment", &TdxStatusBarTextPanelStyle::Alignment, &TdxStatusBarTextPanelStyle::SetAlignment)
      .Default(taLeftJustify);
  p.Property("AutoHint", &TdxStatusBarTextPanelStyle::AutoHint, &TdxStatusBarTextPanelStyle::SetAutoHint)
      .Default(false);
  p.Property("Color", &TdxStatusBarTextPanelStyle::GetColor, &TdxStatusBarTextPanelStyle::SetColor)
      .NoDefault()
      .Stored(&TdxStatusBarTextPanelStyle::IsColorStored);
  p.Property("ImageIndex", &TdxStatusBarTextPanelStyle::ImageIndex, &TdxStatusBarTextPanelStyle::SetImageIndex)
      .Default(-1);
  p.Property("EllipsisType", &TdxStatusBarTextPanelStyle::EllipsisType,
             &TdxStatusBarTextPanelStyle::SetEllipsisType)
      .Default(dxetNone);
  p.Property("Font", &TdxStatusBarTextPanelStyle::Font, &TdxStatusBarTextPanelStyle::SetFont)
      .Stored(&TdxStatusBarTextPanelStyle::IsFontStored);
  p.Property("ParentFont", &TdxStatusBarTextPanelStyle::ParentFont, &TdxStatusBarTextPanelStyle::SetParentFont)
      .Default(true);
  p.Event("OnGetText", &TdxStatusBarTextPanelStyle::OnGetText);
}

// --- Text style ----------------------------------------------------------------------------------

TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle(TdxStatusBarPanel* owner) : TdxStatusBarPanelStyle(owner) {
  FImageIndex = -1;
}

void TdxStatusBarTextPanelStyle::RestoreDefaults() {
  FAutoHint = false;
  FImageIndex = -1;
  FEllipsisType = dxetNone;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarTextPanelStyle::Assign(TPersistent* source) {
  // Joins the base copy and the text settings in one update. The base Assign opens a pair inside
  // this one, so the collection has to count nested calls.
  BeginUpdate();
  try {
    TdxStatusBarPanelStyle::Assign(source);
    if (auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(source)) {
      // Within one bar this takes the hint feed away from the source, as SetAutoHint clears it on
      // the other text panels.
      SetAutoHint(style->AutoHint());
      SetImageIndex(style->ImageIndex());
      SetEllipsisType(style->EllipsisType());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TdxStatusBarTextPanelStyle::SetAutoHint(bool value) {
  if (FAutoHint == value) return;
  // Clears the flag on every text panel, this one included, before the new value is stored. The
  // field is written directly, because the setter would start the same walk again.
  if (TdxCustomStatusBar* bar = GetStatusBarControl())
    for (int i = 0; i < bar->Panels()->Count(); ++i)
      if (auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(bar->Panels()->Items(i)->PanelStyle()))
        style->FAutoHint = false;
  FAutoHint = value;
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType value) {
  if (FEllipsisType == value) return;
  FEllipsisType = value;
  Changed();
}

void TdxStatusBarTextPanelStyle::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Changed();
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) {
  TdxStatusBarPanelStyle::DrawContent(canvas, r, painter);
  TdxCustomStatusBar* bar = GetStatusBarControl();
  // Without a bar there is no image list or enabled state to draw with, so the background is all
  // that appears.
  if (!bar) return;
  TCustomImageList* images = bar->Images();
  // A missing list or an index outside it, -1 included, draws nothing and takes no room from the
  // text.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    int x = r.Left + 1;
    // Centres the image: with Top 3, Bottom 19 and a height of 16, y is 11 - 8 = 3.
    int y = (r.Top + r.Bottom) / 2 - images->Height() / 2;
    images->Draw(canvas->Canvas(), x, y, FImageIndex, bar->Enabled());
    // With r.Left 1 and an image 16 wide, x is 2 and the text area starts at 19, then at 21 after
    // the inset below.
    r.Left = x + images->Width() + 1;
  }
  // A clear brush lets the text stand on the background already drawn. The solid style is put back
  // at the end for later drawing on this canvas.
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  InflateRect(r, -2, 0);
  std::string text = Owner()->Text();
  // The handler works on a copy, so it changes what is drawn this time and not the panel's stored
  // text. The rectangle it gets already leaves out the image and the inset.
  if (OnGetText) OnGetText(this, r, text);
  TcxTextFlags flags = cxtfAlignVCenter | cxtfSingleLine;
  flags |= Alignment() == taRightJustify ? cxtfAlignRight : Alignment() == taCenter ? cxtfAlignHCenter : cxtfAlignLeft;
  if (FEllipsisType == dxetTruncate) flags |= cxtfEndEllipsis;
  if (FEllipsisType == dxetSmartPath) flags |= cxtfPathEllipsis;
  canvas->DrawText(text, r, flags, bar->Enabled());
  canvas->GetBrush()->SetStyle(bsSolid);
}

// --- State indicators ----------------------------------------------------------------------------

void dxStatusBarLoadIndicatorBitmap(TBitmap* bitmap, TdxStatusBarStateIndicatorType type) {
  // Indexed by the enum value, so the order must match TdxStatusBarStateIndicatorType. A new lamp
  // type needs a name here too, or the lookup would run past the end.
  static const char* const Names[] = {"DXSTATUSBAR_GRAY", "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",
                                      "DXSTATUSBAR_GREEN", "DXSTATUSBAR_RED", "DXSTATUSBAR_TEAL",
                                      "DXSTATUSBAR_PURPLE"};
  // A missing lamp leaves the bitmap empty; drawing and measuring skip it.
  try {
    bitmap->LoadFromResourceName(nullptr, Names[type]);
  } catch (const Exception&) {
    bitmap->SetSize(0, 0);
  }
}

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarStateIndicatorItem) {
  p.Property("IndicatorType", &TdxStatusBarStateIndicatorItem::IndicatorType,
             &TdxStatusBarStateIndicatorItem::SetIndicatorType)
      .Default(sitOff);
  p.Property("Visible", &TdxStatusBarStateIndicatorItem::Visible, &TdxStatusBarStateIndicatorItem::SetVisible)
      .Default(true);
}

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* collection)
    : TCollectionItem(collection), FIndicatorBitmap(std::make_unique<TBitmap>()) {
  // SetIndicatorType returns early for sitOff, the initial type, so its lamp has to be loaded
  // here.
  dxStatusBarLoadIndicatorBitmap(FIndicatorBitmap.get(), sitOff);
}

TdxStatusBarStateIndicatorItem::~TdxStatusBarStateIndicatorItem() = default;

void TdxStatusBarStateIndicatorItem::Assign(TPersistent* source) {
  if (auto* item = dynamic_cast<TdxStatusBarStateIndicatorItem*>(source)) {
    SetIndicatorType(item->IndicatorType());
    SetVisible(item->Visible());
  } else {
    TCollectionItem::Assign(source);
  }
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType value) {
  if (FIndicatorType == value) return;
  FIndicatorType = value;
  // The new bitmap must be in place before the notice goes out, because GetMinWidth measures it.
  dxStatusBarLoadIndicatorBitmap(FIndicatorBitmap.get(), value);
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  Changed(false);
}

IMPLEMENT_CLASS(TdxStatusBarStateIndicators)

TdxStatusBarStateIndicators::TdxStatusBarStateIndicators(TPersistent* owner)
    : TCollection(&TdxStatusBarStateIndicatorItem::StaticClass()), FOwner(owner) {}

TdxStatusBarStateIndicators::~TdxStatusBarStateIndicators() {
  // Clear can report through Update, and the handler would then call Changed on a style whose own
  // destructor has already run.
  OnChange = nullptr;
  Clear();
}

// The item does not matter: a lamp that changes its width moves those after it, so the whole panel
// is told.
void TdxStatusBarStateIndicators::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarStateIndicatorPanelStyle) {
  p.Property("Color", &TdxStatusBarStateIndicatorPanelStyle::GetColor,
             &TdxStatusBarStateIndicatorPanelStyle::SetColor)
      .NoDefault()
      .Stored(&TdxStatusBarStateIndicatorPanelStyle::IsColorStored);
  p.Property("Indicators", &TdxStatusBarStateIndicatorPanelStyle::Indicators,
             &TdxStatusBarStateIndicatorPanelStyle::SetIndicators);
  p.Property("Spacing", &TdxStatusBarStateIndicatorPanelStyle::Spacing,
             &TdxStatusBarStateIndicatorPanelStyle::SetSpacing)
      .Default(4);
}

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner), FIndicators(std::make_unique<TdxStatusBarStateIndicators>(this)) {
  FIndicators->OnChange = [this](TObject*) { Changed(); };
}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() = default;

void TdxStatusBarStateIndicatorPanelStyle::RestoreDefaults() {
  // The lamps themselves stay; a reset touches the spacing and the base settings.
  FSpacing = 4;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarStateIndicatorPanelStyle::Assign(TPersistent* source) {
  // Must come first, because it resets the spacing; a value copied earlier would be lost.
  TdxStatusBarPanelStyle::Assign(source);
  if (auto* style = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(source)) {
    SetSpacing(style->Spacing());
    SetIndicators(style->Indicators());
  }
}

void TdxStatusBarStateIndicatorPanelStyle::SetIndicators(TdxStatusBarStateIndicators* value) {
  // Copies into the existing collection, so the OnChange link made in the constructor stays.
  FIndicators->Assign(value);
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(int value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Changed();
}

int TdxStatusBarStateIndicatorPanelStyle::GetMinWidth() {
  // Applies to a panel without lamps. If there are lamps but all are hidden, the result is a
  // single spacing.
  if (FIndicators->Count() == 0) return 20;
  // One gap before the first lamp and one after each shown lamp: two lamps 17 wide with spacing 4
  // give 4 + 21 + 21 = 46.
  int result = FSpacing;
  for (int i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (item->Visible() && !item->IndicatorBitmap()->Empty()) result += item->IndicatorBitmap()->Width() + FSpacing;
  }
  return result;
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* canvas, TRect r,
                                                       TdxStatusBarPainterClass painter) {
  TdxStatusBarPanelStyle::DrawContent(canvas, r, painter);
  // Gaps and skip rule must match GetMinWidth, or the lamps would not fit the width it reports.
  // With r.Left 1, spacing 4 and lamps 17 wide, they start at 5 and 26.
  int x = r.Left + FSpacing;
  for (int i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    TBitmap* bitmap = item->IndicatorBitmap();
    if (!item->Visible() || bitmap->Empty()) continue;
    canvas->Draw(x, (r.Top + r.Bottom) / 2 - bitmap->Height() / 2, bitmap);
    x += bitmap->Width() + FSpacing;
  }
}

// --- Container -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TdxStatusBarContainerControl)

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* owner) : TcxControl(owner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  SetControlStyle(style);
}

TdxStatusBarContainerControl::~TdxStatusBarContainerControl() {
  // Both links go before the panel drops its style. The style's destructor calls
  // SetContainer(nullptr), which then returns at once instead of deleting this control a second
  // time.
  if (TdxStatusBarContainerPanelStyle* container = FContainer) {
    FContainer = nullptr;
    container->FContainer = nullptr;
    TdxStatusBarPanel* panel = container->Owner();
    // The panel loses its container style with its control; the style is
    // not asked whether it may go, its control is already going.
    if (panel) {
      TdxCustomStatusBar* bar = panel->StatusBarControl();
      if (!bar || !bar->ComponentState().Contains(csDestroying)) panel->SetPanelStyleClass(nullptr);
    }
  }
}

void TdxStatusBarContainerControl::Paint() {
  TcxControl::Paint();
  TcxCanvas* canvas = Canvas();
  TdxCustomStatusBar* bar = FContainer ? FContainer->GetStatusBarControl() : nullptr;
  if (bar) {
    TRect r = bar->GetClientBounds();
    // Moves the bar's bounds into this control's coordinates, so the border falls where the bar
    // has it. For a bar of 600 by 20 and a control at 101, 3 the rectangle becomes -101, -3, 499,
    // 17.
    OffsetRect(r, -Left(), -Top());
    bar->Painter()->DrawBorder(bar, canvas, r);
    bar->Painter()->DrawPanelBackground(bar, FContainer->Owner(), ClientRect(), canvas);
  } else {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->SetBrushColor(clBtnFace);
    canvas->FillRect(ClientRect());
  }
  if (IsDesigning()) {
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->SetBrushColor(clBtnShadow);
    canvas->GetBrush()->SetStyle(bsBDiagonal);
    canvas->Canvas()->Rectangle(ClientRect());
    canvas->GetBrush()->SetStyle(bsSolid);
  }
}

IMPLEMENT_PUBLISHED_CLASS(TdxStatusBarContainerPanelStyle) {
  p.Property("AlignControl", &TdxStatusBarContainerPanelStyle::AlignControl,
             &TdxStatusBarContainerPanelStyle::SetAlignControl)
      .Default(true);
  p.Property("Container", &TdxStatusBarContainerPanelStyle::Container,
             &TdxStatusBarContainerPanelStyle::SetContainer);
}

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* owner)
    : TdxStatusBarPanelStyle(owner) {
  TdxCustomStatusBar* bar = GetStatusBarControl();
  // At run time, or while the bar is busy, no control is made and the container stays null until
  // SetContainer is called.
  if (bar && bar->ComponentState().Contains(csDesigning) && !bar->IsBusy()) {
    auto* control = new TdxStatusBarContainerControl(bar->Owner());
    SetContainer(control);
    control->SetParent(bar);
    control->SetName(bar->Name() + "Container" + std::to_string(owner->ID()));
  }
}

// Runs before the base destructor clears FOwner, so SetContainer can still ask the bar whether it
// is busy.
TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* value) {
  if (FContainer == value) return;
  if (FContainer) {
    // Both links are cut before the delete, so the control's destructor finds no style and does
    // not take it off the panel in the middle of this call.
    TdxStatusBarContainerControl* old = FContainer;
    FContainer = nullptr;
    old->FContainer = nullptr;
    TdxCustomStatusBar* bar = GetStatusBarControl();
    // While the bar is busy the old control is let go but not deleted.
    if (!bar || !bar->IsBusy()) delete old;
  }
  if (value) {
    // A control serves one style at a time, so the style that had it is left without one.
    if (value->FContainer) value->FContainer->FContainer = nullptr;
    FContainer = value;
    value->FContainer = this;
  }
  Changed();
}

void TdxStatusBarContainerPanelStyle::SetAlignControl(bool value) {
  if (FAlignControl == value) return;
  FAlignControl = value;
  Changed();
}

void TdxStatusBarContainerPanelStyle::RestoreDefaults() {
  FAlignControl = true;
  TdxStatusBarPanelStyle::RestoreDefaults();
}

void TdxStatusBarContainerPanelStyle::Assign(TPersistent* source) {
  TdxStatusBarPanelStyle::Assign(source);
  if (auto* style = dynamic_cast<TdxStatusBarContainerPanelStyle*>(source)) {
    SetAlignControl(style->AlignControl());
    // A source without a container leaves this one's container alone.
    if (style->Container()) {
      // The control is looked up by name in the target's own bar. Within one bar this moves the
      // source's control over; if no name matches, the target gives up its present control and
      // ends with none.
      TdxCustomStatusBar* bar = GetStatusBarControl();
      SetContainer(bar ? dxStatusBarFindContainerControl(bar, style->Container()->Name()) : nullptr);
    }
  }
}

bool TdxStatusBarContainerPanelStyle::CanDelete() const {
  return !(FContainer && FContainer->ComponentState().Contains(csAncestor));
}

void TdxStatusBarContainerPanelStyle::VisibleChanged() {
  if (FContainer && Owner()) FContainer->SetVisible(Owner()->Visible());
}

void TdxStatusBarContainerPanelStyle::DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) {
  TdxStatusBarPanelStyle::DrawContent(canvas, r, painter);
  if (!FContainer) return;
  // Comes after the background, which covers the full panel, while the control stops short of the
  // size grip it would otherwise hide.
  AdjustContentRect(r);
  FContainer->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  TdxCustomStatusBar* bar = GetStatusBarControl();
  // In a designer the children stay where they were put. At run time each child gets the full
  // area, so several would lie on top of each other.
  if (FAlignControl && bar && !bar->ComponentState().Contains(csDesigning))
    for (int i = 0; i < FContainer->ControlCount(); ++i)
      FContainer->Controls(i)->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
}

TdxStatusBarContainerControl* dxStatusBarFindContainerControl(TdxCustomStatusBar* bar, const std::string& name) {
  // Looks at direct children and returns the first match, or null when there is none.
  for (int i = 0; i < bar->ControlCount(); ++i)
    if (auto* control = dynamic_cast<TdxStatusBarContainerControl*>(bar->Controls(i)))
      if (SameText(control->Name(), name)) return control;
  return nullptr;
}

}  // namespace tarnel::bars
