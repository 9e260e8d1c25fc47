// The hyperlink edit: its settings, the link look, and starting the link
// by key and mouse.
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"

#include "editors_ext/extbase/extsettings.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/shortcuts.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/rtl/shelllinks.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// --- Properties -------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomHyperLinkEditProperties)

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* owner)
    : TcxCustomTextEditProperties(owner) {
  SetAutoSelect(false);
}

// A source of another class gives a null pointer here: the base Assign then decides alone what to
// do with it, and the link settings stay as they are.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomHyperLinkEditProperties*>(source);
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(source);
    if (other) {
      SetLinkColor(other->FLinkColor);
      SetSingleClick(other->FSingleClick);
      SetStartKey(other->FStartKey);
      SetAllowedSchemes(other->FAllowedSchemes);
      OnStartLink = other->OnStartLink;
    }
  } catch (...) {
    // The update is closed on failure too, or the BeginUpdate above would stay unmatched and the
    // properties would remain inside an update.
    EndUpdate(false);
    throw;
  }
  EndUpdate(true);
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor value) { cxSetSetting(this, FLinkColor, value); }
void TcxCustomHyperLinkEditProperties::SetSingleClick(bool value) { cxSetSetting(this, FSingleClick, value); }
// Stored without cxSetSetting, unlike the colour: nothing drawn depends on the list, and StartLink
// reads it afresh at each start.
void TcxCustomHyperLinkEditProperties::SetAllowedSchemes(const std::string& value) { FAllowedSchemes = value; }

TClass TcxCustomHyperLinkEditProperties::GetEditClass() const { return &TcxCustomHyperLinkEdit::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetViewDataClass() const { return &TcxHyperLinkEditViewData::StaticClass(); }
TClass TcxCustomHyperLinkEditProperties::GetViewInfoClass() const { return &TcxHyperLinkEditViewInfo::StaticClass(); }

TcxEditCapabilities TcxCustomHyperLinkEditProperties::GetEditCapabilities() const {
  TcxEditCapabilities result = TcxCustomTextEditProperties::GetEditCapabilities();
  if (FSingleClick) result |= 1u;
  return result;
}

IMPLEMENT_PUBLISHED_CLASS(TcxHyperLinkEditProperties) {
  using P = TcxCustomHyperLinkEditProperties;
  using T = TcxCustomTextEditProperties;
  cxPublishEditProperties(p, {"Alignment"});
  p.Property("AllowedSchemes", &P::AllowedSchemes, &P::SetAllowedSchemes);
  // The default false matches the constructor, which turns AutoSelect off.
  p.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  p.Property("LinkColor", &P::LinkColor, &P::SetLinkColor).Default(clBlue);
  p.Property("LookupItems", &T::LookupItems, &T::SetLookupItems);
  p.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  cxPublishEditProperties(p, {"ReadOnly"});
  // 16397 is the Ctrl flag 16384 plus 13, the code of Enter. It has to stay equal to the initial
  // value of FStartKey.
  p.Property("StartKey", &P::StartKey, &P::SetStartKey).Default(16397);
  p.Property("SingleClick", &P::SingleClick, &P::SetSingleClick).Default(false);
  cxPublishEditProperties(p, {"UseLeftAlignmentOnEditing", "OnChange", "OnEditValueChanged", "OnValidate"});
}

// --- View -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxHyperLinkEditViewInfo)

void TcxHyperLinkEditViewInfo::PrepareCanvasFont(TcxCanvas* canvas) {
  TFont* font = canvas->GetFont();
  // The underline is added to the present style, so a bold or italic font stays bold or italic.
  font->SetStyle(font->Style() + TFontStyles{fsUnderline});
  if (!(IsInplace && !Focused && Selected)) font->SetColor(LinkColor);
}

IMPLEMENT_CLASS(TcxHyperLinkEditViewData)

void TcxHyperLinkEditViewData::Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent,
                                         TcxCustomEditViewInfo* viewInfo, TShiftState shift, int button,
                                         const TPoint& p) {
  // The view info gets copies, so that PrepareCanvasFont can work without the properties. They are
  // set before the base calculation, which thus already finds the current values. A view info of
  // another class gets the base calculation alone.
  if (auto* link = dynamic_cast<TcxHyperLinkEditViewInfo*>(viewInfo)) {
    auto* properties = static_cast<TcxCustomHyperLinkEditProperties*>(Properties);
    link->LinkColor = properties->LinkColor();
    link->SingleClick = properties->SingleClick();
  }
  TcxCustomTextEditViewData::Calculate(canvas, bounds, isMouseEvent, viewInfo, shift, button, p);
}

// --- Editor -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomHyperLinkEdit)

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* owner) : TcxCustomTextEdit(owner, false) {
  // Made here, so that the inner edit meets the link settings.
  Construct();
}

TClass TcxCustomHyperLinkEdit::GetPropertiesClass() const { return &TcxHyperLinkEditProperties::StaticClass(); }

// The common end of the key and mouse paths. An assigned handler returns before the text is looked
// at, so it is called for any text, an empty one included.
void TcxCustomHyperLinkEdit::StartLink() {
  TcxCustomHyperLinkEditProperties* properties = ActiveProperties();
  if (properties->OnStartLink) {
    properties->OnStartLink(this);
    return;
  }
  const std::string text = Text();
  // Only links reach the shell: a file name or a path in the text, typed or
  // stored by anyone, would start a program or open a document.
  if (!IsOpenableLink(text, properties->AllowedSchemes())) return;
  TShellExecuteInfo info;
  info.Verb = "OPEN";
  info.File = text;
  info.Show = SW_SHOWMAXIMIZED;
  Service<TShellService>().Execute(info);
}

void TcxCustomHyperLinkEdit::SelectAll() {
  if (IsInplace() && ActiveProperties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::KeyDown(uint16_t& key, TShiftState shift) {
  const TShortCut pressed = ShortCut(key, shift);
  // A StartKey of 0 switches the key off: the test for 0 keeps a press that yields no shortcut
  // from matching it. With the default, Ctrl+Enter gives 16397 and matches.
  if (pressed != 0 && pressed == ActiveProperties()->StartKey()) {
    StartLink();
    // A zero key tells the caller that the press is used up; the base class does not see it
    // either.
    key = 0;
    return;
  }
  TcxCustomTextEdit::KeyDown(key, shift);
}

// Without view info there is no client area yet, and each point counts as outside.
bool TcxCustomHyperLinkEdit::InClient(int x, int y) {
  TcxCustomEditViewInfo* vi = EditViewInfo();
  return vi && PtInRect(vi->ClientRect, TPoint{x, y});
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomTextEdit::MouseDown(button, shift, x, y);
  // The second press of a double click carries ssDouble. With SingleClick the releases start the
  // link in MouseUp, so this press must not add one more start.
  if (button == mbLeft && shift.Contains(ssDouble) && InClient(x, y) && !ActiveProperties()->SingleClick())
    StartLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TcxCustomTextEdit::MouseUp(button, shift, x, y);
  // The base class runs first, so the selection is up to date here. A drag that selected text
  // leaves SelLength above 0, and its release starts nothing.
  if (button == mbLeft && InClient(x, y) && ActiveProperties()->SingleClick() && SelLength() == 0) StartLink();
}

void TcxCustomHyperLinkEdit::SetCursors(TCursor cursor) {
  SetCursor(cursor);
  // The inner edit is a control with a cursor of its own, so both are set or the pointer would
  // change between border and text.
  if (InnerTextEdit()) InnerTextEdit()->GetControl()->SetCursor(cursor);
}

void TcxCustomHyperLinkEdit::DoMouseEnter(TControl* control) {
  TcxCustomTextEdit::DoMouseEnter(control);
  // FHandCursor guards against a second enter without a leave between: it would remember the hand
  // itself, and the leave could no longer bring the old cursor back. An editor that already shows
  // the hand is left alone.
  if (!ActiveProperties()->SingleClick() || FHandCursor || Cursor() == crHandPoint) return;
  FRememberedCursor = Cursor();
  FHandCursor = true;
  SetCursors(crHandPoint);
}

void TcxCustomHyperLinkEdit::DoMouseLeave(TControl* control) {
  TcxCustomTextEdit::DoMouseLeave(control);
  // Goes by the flag and not by SingleClick, so the cursor comes back even when the setting was
  // turned off while the mouse was inside.
  if (!FHandCursor) return;
  FHandCursor = false;
  SetCursors(FRememberedCursor);
}

void TcxCustomHyperLinkEdit::AdjustInnerEdit() {
  TcxCustomTextEdit::AdjustInnerEdit();
  // There may be no inner edit to style, and while loading the settings may not all be read yet.
  if (!InnerTextEdit() || ComponentState().Contains(csLoading)) return;
  // The inner edit has its own font, so the link look is set here as well as in PrepareCanvasFont.
  TFont* font = InnerTextEdit()->GetControl()->Font();
  font->SetStyle(font->Style() + TFontStyles{fsUnderline});
  font->SetColor(ActiveProperties()->LinkColor());
}

IMPLEMENT_PUBLISHED_CLASS(TcxHyperLinkEdit) {
  p.Property("AutoSize", &TcxHyperLinkEdit::AutoSize, &TcxHyperLinkEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxHyperLinkEdit::BeepOnEnter, &TcxHyperLinkEdit::SetBeepOnEnter).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxHyperLinkEdit::Properties, &TcxHyperLinkEdit::SetProperties);
  p.Property("Style", &TcxHyperLinkEdit::Style, &TcxHyperLinkEdit::SetStyle);
  p.Property("Text", &TcxHyperLinkEdit::Text, &TcxHyperLinkEdit::SetText);
  p.Event("OnEditing", &TcxHyperLinkEdit::OnEditing);
}

}  // namespace tarnel::editors_ext
