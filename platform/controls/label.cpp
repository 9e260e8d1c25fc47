// TCustomLabel and TLabel.
#include "platform/controls/label.h"

#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

// Measures and draws a text through one routine, DoDrawText, where DT_CALCRECT selects measuring,
// so both use the same text, font and flags. A change of text, font, wrapping, accelerator display
// or enabled state leads to AdjustBounds, which measures on a screen device context and resizes
// the label; Paint later draws inside that rectangle. Transparency has no field of its own: it is
// the absence of csOpaque from the control style. FFocusControl points to a control the label does
// not own.
IMPLEMENT_PUBLISHED_CLASS(TCustomLabel) {
  p.Message<&TCustomLabel::CMTextChanged>(CM_TEXTCHANGED);
  p.Message<&TCustomLabel::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TCustomLabel::CMEnabledChanged>(CM_ENABLEDCHANGED);
  p.Message<&TCustomLabel::CMDialogChar>(CM_DIALOGCHAR);
}

IMPLEMENT_PUBLISHED_CLASS(TLabel) {
  p.Property("Caption", &TLabel::Caption, &TLabel::SetCaption).Stored(&TLabel::IsCaptionStored);
  p.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  p.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  p.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  p.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle += TControlStyle{csOpaque, csReplicatable};
  SetBounds(0, 0, 65, 17);
}

TCustomLabel::~TCustomLabel() = default;

void TCustomLabel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  // Switching this off leaves the label at its present size, since AdjustBounds then returns at
  // once.
  FAutoSize = value;
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  if (FFocusControl == value) return;
  // The old control's notification is dropped before the new one is requested, so the label stays
  // registered with the control it points to. Notification clears the pointer when that control
  // goes away; without it CMDialogChar would use a destroyed object.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (value) value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (FShowAccelChar == value) return;
  FShowAccelChar = value;
  // A caption's "&" is measured as it will show.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (Transparent() == value) return;
  if (value)
    FControlStyle -= csOpaque;
  else
    FControlStyle += csOpaque;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

std::string TCustomLabel::GetLabelText() { return Caption(); }

unsigned TCustomLabel::TextFlags() const {
  return DT_EXPANDTABS | AlignmentDrawTextFlag(FAlignment) | (FWordWrap ? DT_WORDBREAK : 0u);
}

void TCustomLabel::DoDrawText(TRect& rect, unsigned flags) {
  std::string text = GetLabelText();
  // An empty text (or a lone "&") still measures one line high.
  if ((flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (flags & DT_CALCRECT) {
    canvas->DrawText(text, rect, flags);
    // The disabled look's light copy lies a pixel right of and below the
    // text: the auto size and the vertical layout make room for it.
    if (!Enabled()) {
      rect.Right += 1;
      rect.Bottom += 1;
    }
  } else if (!Enabled()) {
    // The light copy goes first, one pixel right and down, so that the shadow-coloured text lies
    // on top of it.
    TRect shifted = rect;
    OffsetRect(shifted, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawText(text, shifted, flags);
    canvas->Font()->SetColor(clBtnShadow);
    canvas->DrawText(text, rect, flags);
  } else {
    canvas->DrawText(text, rect, flags);
  }
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }
  canvas->Brush()->SetStyle(bsClear);
  TRect rect = client;
  unsigned flags = TextFlags();
  // The offset is worked out from a measured height because DrawText's own vertical alignment
  // flags apply to single lines, and a label may wrap. In a client 40 high with text 13 high the
  // offset is 27: tlBottom starts the text at 27, the centred layout at 13.
  if (FLayout != tlTop) {
    TRect measured = rect;
    DoDrawText(measured, flags | DT_CALCRECT);
    int offset = rect.Height() - measured.Height();
    rect.Top += FLayout == tlBottom ? offset : offset / 2;
  }
  DoDrawText(rect, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

void TCustomLabel::AdjustBounds() {
  // While the label is being read its properties arrive one after another, so measuring would use
  // a half-set state. Loaded makes up for it with one call at the end.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize) return;
  // The client width goes in as the wrapping width. Without word wrap DrawText sets the right edge
  // to the width of the text instead.
  TRect rect = ClientRect();
  TScreenDC screen;
  {
    TControlCanvasScope scope(*static_cast<TControlCanvas*>(Canvas()), screen);
    DoDrawText(rect, TextFlags() | DT_CALCRECT);
  }
  int left = Left();
  // Width() is still the old width here. A label at 10 that is 65 wide and now measures 40 moves
  // to 10 + 65 - 40 = 35, which keeps its right edge at 75.
  if (FAlignment == taRightJustify) left += Width() - rect.Right;
  SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::CMTextChanged(TMessage&) {
  // A new text can measure the same as the old one, so the repaint is asked for separately from
  // the resize.
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  AdjustBounds();
}

void TCustomLabel::CMEnabledChanged(TMessage& m) {
  DispatchFrom(&TGraphicControl::StaticClass(), m);
  // The disabled look needs one more pixel each way, so the measured size changes with the enabled
  // state.
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TMessage& m) {
  // The result is left untouched unless the focus really moves, so a character that is not this
  // label's accelerator, or whose target cannot take the focus, is not reported as handled.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<unsigned>(m.WParam), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    m.Result = 1;
  }
}
