// TRzButtonPair, TRzCustomButtonEdit and TRzButtonEdit.
#include "controls/framed/buttonedit.h"

#include <array>

#include "controls/drawing/glyphdrawing.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Runs an edit box with up to two buttons beside its text. A button's click goes to the pair,
// whose event the edit passes on to OnAltBtnClick or OnButtonClick; a shortcut key joins the same
// path by clicking the button from KeyDown. Changes to width, visibility or size lead to
// PositionButtons, which places the pair and has UpdateMargins keep the text clear of it. While
// csLoading is set, layout waits for Loaded. Stock glyphs come from one shared cache, and since
// TButtonKind's values index the cache and the resource names, enum and tables must keep the same
// order.
IMPLEMENT_ENUM_INFO(TButtonKind, "bkCustom", "bkLookup", "bkDropDown", "bkCalendar", "bkAccept", "bkReject",
                    "bkFolder", "bkFind", "bkSearch")

namespace {
constexpr std::array<const char*, 9> GlyphNames{nullptr,           "RZBTNEDT_LOOKUP", "RZBTNEDT_DROPDOWN",
                                                "RZBTNEDT_CALENDAR", "RZBTNEDT_ACCEPT", "RZBTNEDT_REJECT",
                                                "RZBTNEDT_FOLDER", "RZBTNEDT_FIND",   "RZBTNEDT_SEARCH"};
std::array<std::unique_ptr<TBitmap>, 9> GGlyphs;
} // namespace

// Loads a kind's bitmap at the first request and hands out the same object from then on. The cache
// keeps ownership, so callers must not delete the result.
TBitmap* ButtonEditGlyph(TButtonKind kind) {
  auto index = static_cast<size_t>(kind);
  if (kind == TButtonKind::bkCustom || index >= GGlyphs.size()) return nullptr;
  if (!GGlyphs[index]) {
    GGlyphs[index] = std::make_unique<TBitmap>();
    GGlyphs[index]->LoadFromResourceName(nullptr, GlyphNames[index]);
  }
  return GGlyphs[index].get();
}

// Pointers handed out earlier dangle after this; a later ButtonEditGlyph loads the bitmap anew.
void FreeButtonEditGlyphs() {
  for (auto& g : GGlyphs) g.reset();
}

// --- TRzButtonPair ------------------------------------------------------------------------------

IMPLEMENT_CLASS(TRzButtonPair)

TRzButtonPair::TRzButtonPair(TComponent* owner) : TWinControl(owner) {
  FControlStyle = FControlStyle - csAcceptsControls - csSetCaption;
  // This runs AlignButtons while both button pointers are still null, which its null test allows
  // for.
  SetBounds(0, 0, 34, 21);
  FAltButton = CreateButton();
  FMainButton = CreateButton();
}

TRzButtonPair::~TRzButtonPair() = default;

TRzControlButton* TRzButtonPair::CreateButton() {
  auto* b = new TRzControlButton(this);
  b->SetParent(this);
  // Captures b because ButtonClick tells the two buttons apart by pointer.
  b->OnClick = [this, b](TObject*) { ButtonClick(b); };
  b->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    ButtonMouseDown(sender, button, shift, x, y);
  };
  b->SetVisible(false);
  b->SetWidth(ThemesActive() ? 15 : 17);
  return b;
}

void TRzButtonPair::ButtonClick(TRzControlButton* button) {
  if (button == FAltButton) {
    if (OnAltBtnClick) OnAltBtnClick(this);
  } else if (OnMainBtnClick) {
    OnMainBtnClick(this);
  }
}

// Moves the focus on a left press, before the click takes effect. If the focus does not arrive,
// for instance because the control being left refuses to let go, Abort ends the press with a
// silent exception.
void TRzButtonPair::ButtonMouseDown(TObject*, TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
    if (!FFocusControl->Focused()) Abort();
  } else if (TabStop() && CanFocus() && !Focused()) {
    SetFocus();
    if (!Focused()) Abort();
  }
}

// The main button goes first: with both shown at width 17 they start at 0 and 17, while a lone
// alternate button starts at 0. Hidden buttons keep their old bounds.
void TRzButtonPair::AlignButtons() {
  if (ComponentState().Contains(csLoading) || !FMainButton || !FAltButton) return;
  int h = Height() - 1;
  bool both = FMainButton->Visible() && FAltButton->Visible();
  if (FMainButton->Visible()) FMainButton->SetBounds(0, 0, FMainButton->Width(), h);
  if (FAltButton->Visible()) FAltButton->SetBounds(both ? FMainButton->Width() : 0, 0, FAltButton->Width(), h);
}

void TRzButtonPair::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  AlignButtons();
}

void TRzButtonPair::SetFlat(bool value) {
  FFlat = value;
  FAltButton->SetFlat(value);
  FMainButton->SetFlat(value);
}

void TRzButtonPair::SetPairEnabled(bool value) {
  SetEnabled(value);
  FAltButton->SetEnabled(value);
  FMainButton->SetEnabled(value);
}

void TRzButtonPair::SetPairColor(TColor value) {
  SetColor(value);
  FAltButton->SetColor(value);
  FMainButton->SetColor(value);
}

// --- TRzCustomButtonEdit --------------------------------------------------------------------------

IMPLEMENT_CLASS(TRzCustomButtonEdit)

IMPLEMENT_PUBLISHED_CLASS(TRzButtonEdit) {
  using E = TRzButtonEdit;
  PublishFrameProperties(p);
  PublishImeProperties(p);
  p.Property("Alignment", &E::Alignment, &E::SetAlignment).Default(taLeftJustify);
  p.Property("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter).Default(false);
  p.Property("AltBtnGlyph", &E::AltBtnGlyph, &E::SetAltBtnGlyph).Stored(&E::AltGlyphStored);
  p.Property("ButtonGlyph", &E::ButtonGlyph, &E::SetButtonGlyph).Stored(&E::MainGlyphStored);
  p.Property("AltBtnNumGlyphs", &E::AltBtnNumGlyphs, &E::SetAltBtnNumGlyphs).Default(2);
  p.Property("ButtonNumGlyphs", &E::ButtonNumGlyphs, &E::SetButtonNumGlyphs).Default(2);
  p.Property("AltBtnHint", &E::AltBtnHint, &E::SetAltBtnHint);
  p.Property("ButtonHint", &E::ButtonHint, &E::SetButtonHint);
  p.Property("AltBtnKind", &E::AltBtnKind, &E::SetAltBtnKind).Default(TButtonKind::bkLookup);
  p.Property("ButtonKind", &E::ButtonKind, &E::SetButtonKind).Default(TButtonKind::bkLookup);
  p.Property("AltBtnShortCut", &E::AltBtnShortCut, &E::SetAltBtnShortCut).Default(0);
  p.Property("ButtonShortCut", &E::ButtonShortCut, &E::SetButtonShortCut).Default(115);
  p.Property("AltBtnVisible", &E::AltBtnVisible, &E::SetAltBtnVisible).Default(false);
  p.Property("ButtonVisible", &E::ButtonVisible, &E::SetButtonVisible).Default(true);
  p.Property("AltBtnWidth", &E::AltBtnWidth, &E::SetAltBtnWidth).Default(17);
  p.Property("ButtonWidth", &E::ButtonWidth, &E::SetButtonWidth).Default(17);
  p.Property("AllowKeyEdit", &E::AllowKeyEdit, &E::SetAllowKeyEdit).Default(true);
  p.Property("FlatButtons", &E::FlatButtons, &E::SetFlatButtons).Default(false);
  p.Property("FlatButtonColor", &E::FlatButtonColor, &E::SetFlatButtonColor).Default(clBtnFace).Idents(ColorIdentifiers());
  p.Event("OnAltBtnClick", &E::OnAltBtnClick);
  p.Event("OnButtonClick", &E::OnButtonClick);
}

TRzCustomButtonEdit::TRzCustomButtonEdit(TComponent* owner) : TRzCustomEdit(owner), FButtons(new TRzButtonPair(this)) {
  FControlStyle = FControlStyle - csSetCaption;
  SetWidth(121);
  FButtons->SetBounds(0, 0, 17, 10);
  FButtons->SetParent(this);
  FButtons->SetFocusControl(this);
  FButtons->OnAltBtnClick = [this](TObject*) { DoAltBtnClick(); };
  FButtons->OnMainBtnClick = [this](TObject*) { DoButtonClick(); };
  for (int i : {1, 2}) {
    // Set directly on the button: both kind fields already hold bkLookup, so SetButtonKindOf would
    // return early, and SetButtonGlyphOf would turn the kind into bkCustom.
    GetButton(i)->SetGlyph(ButtonEditGlyph(TButtonKind::bkLookup));
    GetButton(i)->SetNumGlyphs(2);
  }
  FButtons->MainButton()->SetVisible(true);
  FButtons->AltButton()->SetVisible(false);
  PositionButtons();
}

TRzCustomButtonEdit::~TRzCustomButtonEdit() = default;

TRzControlButton* TRzCustomButtonEdit::GetButton(int index) const {
  return index == 1 ? FButtons->AltButton() : FButtons->MainButton();
}

bool TRzCustomButtonEdit::ButtonVisibleOf(int index) const { return GetButton(index)->Visible(); }

void TRzCustomButtonEdit::SetButtonVisibleOf(int index, bool value) {
  GetButton(index)->SetVisible(value);
  PositionButtons();
}

int TRzCustomButtonEdit::ButtonWidthOf(int index) const { return GetButton(index)->Width(); }

void TRzCustomButtonEdit::SetButtonWidthOf(int index, int value) {
  GetButton(index)->SetWidth(value);
  PositionButtons();
}

// Setting a glyph makes the kind bkCustom, which marks the glyph for storing and keeps Loaded from
// replacing it.
void TRzCustomButtonEdit::SetButtonGlyphOf(int index, TBitmap* glyph) {
  GetButton(index)->SetGlyph(glyph);
  (index == 1 ? FAltKind : FMainKind) = TButtonKind::bkCustom;
}

// The drop-down kind uses a button style and an empty glyph. Other stock kinds get their bitmap at
// once, except during loading, when only the field is set and Loaded fetches the bitmap. bkCustom
// leaves the present glyph alone.
void TRzCustomButtonEdit::SetButtonKindOf(int index, TButtonKind kind) {
  TButtonKind& field = index == 1 ? FAltKind : FMainKind;
  if (kind == field) return;
  field = kind;
  TRzControlButton* b = GetButton(index);
  if (kind == TButtonKind::bkDropDown) {
    TBitmap none;
    b->SetGlyph(&none);
    b->SetStyle(cbsDropDown);
  } else if (kind != TButtonKind::bkCustom && !ComponentState().Contains(csLoading)) {
    b->SetStyle(cbsNone);
    b->SetGlyph(ButtonEditGlyph(kind));
    b->SetNumGlyphs(2);
  }
}

void TRzCustomButtonEdit::Loaded() {
  // Must come first: it clears csLoading, and PositionButtons returns at once while that is set.
  TRzCustomEdit::Loaded();
  for (int i : {1, 2}) {
    TButtonKind kind = ButtonKindOf(i);
    if (kind == TButtonKind::bkCustom) continue;
    GetButton(i)->SetGlyph(ButtonEditGlyph(kind));
    GetButton(i)->SetNumGlyphs(2);
  }
  FButtons->AlignButtons();
  PositionButtons();
}

// These names have a reader but no writer, so they are accepted from a stream and not written
// back. The two shortcut texts end up in the same fields as the numeric shortcut properties.
void TRzCustomButtonEdit::DefineProperties(TFiler& filer) {
  TRzCustomEdit::DefineProperties(filer);
  filer.DefineProperty(
      "ButtonShortCutText", [this](TReader& r) { FMainShortCut = TextToShortCut(r.ReadString()); }, nullptr, false);
  filer.DefineProperty(
      "AltBtnShortCutText", [this](TReader& r) { FAltShortCut = TextToShortCut(r.ReadString()); }, nullptr, false);
  filer.DefineProperty("FlatButtonParentColor", &TRzOldPropReader::SkipOldBoolean, nullptr, false);
}

int TRzCustomButtonEdit::PairWidth() const {
  int width = 0;
  for (int i : {1, 2})
    if (GetButton(i)->Visible()) width += GetButton(i)->Width();
  return width;
}

// Places the pair at the left for right-to-left text, otherwise at the right. With Width 121 and
// one button of 17, a framed or 3-D edit puts it at 121 - 17 - 4 = 100, a plain one at 121 - 17 -
// 1 = 103 and one pixel down.
void TRzCustomButtonEdit::PositionButtons() {
  if (ComponentState().Contains(csLoading)) return;
  int minimum = FontLineHeight(Font());
  if (Height() < minimum) {
    // The WM_SIZE that follows the new height brings WndProc back here to finish the layout, hence
    // the return.
    SetHeight(minimum);
    return;
  }
  int width = PairWidth();
  if (UseRightToLeftAlignment()) {
    FButtons->SetBounds(0, 0, width, Height() - 3);
  } else if (FFrameVisible || FCtl3D) {
    FButtons->SetBounds(Width() - width - 4, 0, width, Height() - 3);
  } else {
    FButtons->SetBounds(Width() - width - 1, 1, width, Height() - 3);
  }
  FButtons->AlignButtons();
  UpdateMargins();
  Invalidate();
}

// Reserves the buttons' width plus 2 pixels on their side, 19 for one button of 17, and sets the
// other margin to 0. The low word is the left margin, the high word the right.
void TRzCustomButtonEdit::UpdateMargins() {
  if (!HandleAllocated()) return;
  int margin = PairWidth() + 2;
  if (UseRightToLeftAlignment())
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(margin, 0));
  else
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, margin));
}

TRect TRzCustomButtonEdit::EditArea() {
  TRect r = TRzCustomEdit::EditArea();
  r.Right -= PairWidth() + 2;
  return r;
}

void TRzCustomButtonEdit::CreateWnd() {
  // Margins belong to the window, so they can be set only now, and again for each new handle.
  TRzCustomEdit::CreateWnd();
  UpdateMargins();
}

void TRzCustomButtonEdit::SetFlatButtons(bool value) {
  if (value == FFlatButtons) return;
  FFlatButtons = value;
  FButtons->SetFlat(value);
  UpdateFlatButtons();
  PositionButtons();
}

// The edit counts as hot with the mouse or the focus inside. With themes the buttons lose their
// flat look while hot and keep the edit's colour; without themes they stay flat and only their
// colour changes.
void TRzCustomButtonEdit::UpdateFlatButtons() {
  if (!FFlatButtons) return;
  bool hot = FMouseInside || FFocusInside;
  if (ThemesActive()) {
    FButtons->SetFlat(!hot);
    FButtons->SetPairColor(TControl::Color());
  } else {
    FButtons->SetPairColor(hot ? FFlatButtonColor : TControl::Color());
  }
}

void TRzCustomButtonEdit::RefreshFrameState(bool viaMouse, bool value) {
  TRzCustomEdit::RefreshFrameState(viaMouse, value);
  UpdateFlatButtons();
}

void TRzCustomButtonEdit::DoAltBtnClick() {
  if (OnAltBtnClick) OnAltBtnClick(this);
}

void TRzCustomButtonEdit::DoButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
}

void TRzCustomButtonEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // A key such as F4 sends no character to KeyPress, so the flag may still be set from an earlier
  // key.
  FKeyHandled = false;
  TRzCustomEdit::KeyDown(key, shift);
  // Delete produces no character message, so KeyPress could not refuse it.
  if (!FAllowKeyEdit && key == VK_DELETE) {
    MessageBeep(0);
    key = 0;
    return;
  }
  TShortCut pressed = ShortCut(key, shift);
  TRzControlButton* main = GetButton(2);
  TRzControlButton* alt = GetButton(1);
  // Zero means no shortcut. If both buttons share one, the main button wins while it is visible
  // and enabled.
  if (pressed != 0 && pressed == FMainShortCut && main->Visible() && main->Enabled()) {
    main->Click();
    FKeyHandled = true;
  } else if (pressed != 0 && pressed == FAltShortCut && alt->Visible() && alt->Enabled()) {
    alt->Click();
    FKeyHandled = true;
  }
  if (FKeyHandled) key = 0;
}

// Clearing the key in KeyDown does not stop the character already translated from it, so a handled
// shortcut is swallowed here too. With typing off, printable characters and backspace (8) are
// refused, while other control characters such as Ctrl+C (3) go on to the inherited method.
void TRzCustomButtonEdit::KeyPress(wchar_t& key) {
  if (FKeyHandled) {
    key = 0;
    FKeyHandled = false;
    return;
  }
  if (!FAllowKeyEdit && (key >= 32 || key == 8)) {
    MessageBeep(0);
    key = 0;
    return;
  }
  TRzCustomEdit::KeyPress(key);
}

void TRzCustomButtonEdit::WndProc(TMessage& m) {
  switch (m.Msg) {
    // Paste and cut can come from the edit's context menu without passing KeyDown or KeyPress, so
    // they are dropped here.
    case WM_PASTE:
    case WM_CUT:
      if (!FAllowKeyEdit || ReadOnly()) return;
      break;
    case CM_ENTER:
      UpdateMargins();
      break;
    default: break;
  }
  TRzCustomEdit::WndProc(m);
  switch (m.Msg) {
    // Done after the inherited handling, so that the layout works from the new size.
    case WM_SIZE: PositionButtons(); break;
    case CM_EXIT: UpdateMargins(); break;
    case CM_ENABLEDCHANGED:
      // The buttons have an enabled state of their own, which has to follow the edit's.
      FButtons->SetPairEnabled(Enabled());
      if (FFlatButtons) FButtons->SetPairColor(TControl::Color());
      break;
    case CM_FONTCHANGED:
      FButtons->SetPairEnabled(Enabled());
      UpdateMargins();
      break;
    default: break;
  }
}

}  // namespace tarnel::controls
