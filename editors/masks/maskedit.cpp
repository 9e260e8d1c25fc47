// The masked editor.
#include "editors/masks/maskedit.h"

#include <utility>

#include "editors/core/editdatabinding.h"
#include "editors/masks/maskcharacters.h"
#include "editors/styles/editstyle.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/services.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Locks the properties' change notification for a scope.
class TChangeLock {
public:
  // Remembers the lock state found on entry, so that scopes can nest: an inner one puts back the
  // outer one's lock instead of releasing it.
  explicit TChangeLock(TcxCustomEditProperties* properties)
      : FProperties(properties), FWasLocked(properties->IsChangeLocked()) {
    FProperties->LockChanged(true);
  }
  ~TChangeLock() { FProperties->LockChanged(FWasLocked); }

private:
  // Not owned; the properties must outlive the scope, because the destructor calls them.
  TcxCustomEditProperties* FProperties;
  bool FWasLocked;
};

} // namespace

IMPLEMENT_CLASS(TcxCustomMaskEdit)

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* owner) : TcxCustomMaskEdit(owner, true) {}

// With constructInner false the mode stays without properties until ConstructMaskEdit is called.
TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* owner, bool constructInner) : TcxCustomTextEdit(owner, false) {
  // The mode meets its properties once they exist: asking for them here
  // would make them of this class rather than a descendant's.
  FMode = cxCreateMaskEditMode(emkStandard, this, nullptr);
  if (constructInner) ConstructMaskEdit();
}

// The order matters: Construct comes before the properties are asked for, and the mode must have
// them before RefreshEmptyString combines the two.
void TcxCustomMaskEdit::ConstructMaskEdit() {
  Construct();
  FMode->SetProperties(ActiveProperties());
  RefreshEmptyString();
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

TClass TcxCustomMaskEdit::GetPropertiesClass() const { return &TcxMaskEditProperties::StaticClass(); }

// Runs send with FInternalKey raised, so the key handlers can tell the editor's own keys from
// typed ones. The former value is restored on return and on an exception; a flag left up would
// make typed keys bypass the mode.
template <class F>
void TcxCustomMaskEdit::WithInternalKey(F&& send) {
  bool saved = FInternalKey;
  FInternalKey = true;
  try {
    send();
  } catch (...) {
    FInternalKey = saved;
    throw;
  }
  FInternalKey = saved;
}

void TcxCustomMaskEdit::SendKey(uint16_t key) {
  // SendMessageW returns only after the message is handled, so the flag is still up while the
  // handlers run. A posted message would arrive after it had dropped. Without a window handle
  // nothing is sent.
  if (HandleAllocated()) WithInternalKey([&] { SendMessageW(Handle(), WM_KEYDOWN, key, 0); });
}

void TcxCustomMaskEdit::SendChar(wchar_t ch) {
  if (HandleAllocated()) WithInternalKey([&] { SendMessageW(Handle(), WM_CHAR, static_cast<WPARAM>(ch), 0); });
}

// Call this after the mode has compiled the current mask, since the empty string comes from the
// mode. Without a mode or a mask an empty text is stored.
void TcxCustomMaskEdit::RefreshEmptyString() {
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  properties->SetEmptyString(FMode && properties->IsMasked() ? FMode->GetEmptyString() : std::string());
}

// --- Keys -----------------------------------------------------------------------------------

void TcxCustomMaskEdit::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DoEditKeyDown(key, shift);
    return;
  }
  // DoAfterKeyDown runs while the key still has its code; zeroing it afterwards marks the key as
  // consumed.
  if (!ValidateKeyDown(key, shift)) {
    DoAfterKeyDown(key, shift);
    key = 0;
    return;
  }
  // A key from SendKey stops here, before the mode is asked, so the Home or End sent for Ctrl with
  // an arrow below does not call PressHome or PressEnd a second time.
  if (FInternalKey) return;
  if (key == VK_TAB) {
    TcxCustomTextEdit::DoEditKeyDown(key, shift);
    return;
  }
  FShiftDown = shift.Contains(ssShift);
  switch (key) {
  // Without a popup window the vertical arrows are consumed after DoAfterKeyDown; with one open
  // they go on to the base class.
  case VK_UP:
  case VK_DOWN:
    if (!HasPopupWindow()) {
      DoAfterKeyDown(key, shift);
      key = 0;
    }
    break;
  case VK_LEFT:
  case VK_RIGHT: {
    bool left = key == VK_LEFT;
    // Ctrl with an arrow acts as Home or End. The internal key goes to the window first, then the
    // mode is told, and its answer decides whether the original arrow goes on as well.
    if (shift.Contains(ssCtrl)) {
      SendKey(left ? VK_HOME : VK_END);
      if (!(left ? FMode->PressHome() : FMode->PressEnd())) key = 0;
      break;
    }
    // Read before the cursor moves: afterwards, a step that has just reached the edge would look
    // like one that began there, and DoAfterKeyDown would run one key press too early.
    bool atEdge = left ? FMode->IsCursorBegin() : FMode->IsCursorEnd();
    if (!(left ? FMode->CursorLeft() : FMode->CursorRight())) {
      if (atEdge) DoAfterKeyDown(key, shift);
      key = 0;
    }
    break;
  }
  // Plain Delete asks PressDelete. Shift+Delete without a selection asks PressBackspace instead;
  // with a selection the mode is not asked and the key goes on to the base class.
  case VK_DELETE: {
    bool passes = true;
    if (!shift.Contains(ssShift))
      passes = FMode->PressDelete();
    else if (SelLength() == 0)
      passes = FMode->PressBackspace();
    if (!passes) key = 0;
    break;
  }
  case VK_HOME:
    if (!FMode->PressHome()) key = 0;
    break;
  case VK_END:
    if (!FMode->PressEnd()) key = 0;
    break;
  default: break;
  }
  if (key != 0) TcxCustomTextEdit::DoEditKeyDown(key, shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(wchar_t& key) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DoEditKeyPress(key);
    return;
  }
  // Tab and code 27 are swallowed before the mode can take them for symbols, and so is whatever
  // ValidateKeyPress turns down.
  if (key == L'\t' || key == 27 || !ValidateKeyPress(key)) {
    key = 0;
    return;
  }
  // Enter and characters from SendChar pass on unchanged; the mode is not asked about them.
  if (key == L'\r' || FInternalKey) return;
  // These control codes go to the base class rather than to PressSymbol, which would judge them as
  // text.
  if (key == 3 || key == 22 || key == 24) {
    TcxCustomTextEdit::DoEditKeyPress(key);
    return;
  }
  if (key == VK_BACK) {
    if (!FMode->PressBackspace()) key = 0;
    return;
  }
  // The modes see whole characters: the halves of a surrogate pair are
  // joined first, and a half without its partner is refused.
  const wchar_t high = std::exchange(FHighSurrogate, 0);
  // The first half is kept and swallowed until its partner arrives. If another first half was
  // already waiting, that one is dropped with a beep and the new one takes its place.
  if (IS_HIGH_SURROGATE(key)) {
    if (high) RefuseBrokenCharacter();
    FHighSurrogate = key;
    key = 0;
    return;
  }
  char32_t c = static_cast<char32_t>(key);
  if (IS_LOW_SURROGATE(key)) {
    if (!high) {
      RefuseBrokenCharacter();
      key = 0;
      return;
    }
    // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    c = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(key) - 0xDC00);
  } else if (high) {
    // An ordinary character after a lone first half is still offered to the mode; only the half is
    // lost.
    RefuseBrokenCharacter();
  }
  if (!FMode->PressSymbol(c)) {
    key = 0;
  } else if (c <= 0xFFFF) {
    // Written back from c, so that if the mode put another character in its place, that one
    // reaches the control.
    key = static_cast<wchar_t>(c);
  } else {
    // Both halves go in at once, past the mode, so that no change
    // notice sees half a character.
    key = 0;
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetSelText(cxMaskCharText(c));
  }
}

// Only sounds the beep, and only if the properties ask for it. Dropping the half or clearing the
// key is up to the caller.
void TcxCustomMaskEdit::RefuseBrokenCharacter() {
  if (ActiveProperties()->BeepOnError()) SystemBeep();
}

void TcxCustomMaskEdit::DoEditKeyUp(uint16_t& key, TShiftState shift) {
  if (FInternalKey) return;
  TcxCustomTextEdit::DoEditKeyUp(key, shift);
}

// --- Text and value ---------------------------------------------------------------------------

std::string TcxCustomMaskEdit::FormatForDisplay(const std::string& text) {
  // A standard mask shows GetDisplayText only while the editor is unfocused and
  // AlwaysShowBlanksAndLiterals is off; otherwise the formatted text is used. FMode is not checked
  // here, so callers must have done so.
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  if (IsEditFocused() || FMode->GetMaskKind() != emkStandard || properties->AlwaysShowBlanksAndLiterals())
    return FMode->GetFormattedText(text);
  return FMode->GetDisplayText(text);
}

void TcxCustomMaskEdit::ChangeHandler(TObject* sender) {
  // Stored before the base handler runs, so that code it calls finds the new text in
  // GetEditingText.
  if (FMode && IsMasked()) FEditValueText = FMode->GetDisplayText(InnerText());
  TcxCustomTextEdit::ChangeHandler(sender);
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& value) {
  // While the component is loading, the value goes through without the mask; Loaded formats it
  // later.
  if (!FMode || !IsMasked() || ComponentState().Contains(csLoading)) {
    TcxCustomTextEdit::InternalSetDisplayValue(value);
    return;
  }
  TcxCustomTextEdit::InternalSetDisplayValue(Variant(FormatForDisplay(cxVarToEditText(value))));
  // The mode takes the text back from the inner control, so it works from what is really held
  // there and not from what was sent.
  FMode->SetText(InnerText());
}

void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool editFocused) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DisplayValueToEditValue(displayValue, editValue, editFocused);
    return;
  }
  // The edit value is what the mode's GetDisplayText makes of the shown text; editFocused plays no
  // part when there is a mask.
  editValue = Variant(FMode->GetDisplayText(cxVarToEditText(displayValue)));
}

std::string TcxCustomMaskEdit::GetEditingText() {
  if (!FMode || !IsMasked()) return TcxCustomTextEdit::GetEditingText();
  return FEditValueText;
}

bool TcxCustomMaskEdit::SetEditingText(const std::string& text) {
  if (!FMode || !IsMasked()) return TcxCustomTextEdit::SetEditingText(text);
  // The field then receives FEditValueText rather than the raw argument, so it must be read after
  // SetEditValue has put the text through the mask.
  SetEditValue(Variant(text));
  SetEditValueField(Variant(FEditValueText));
  return true;
}

void TcxCustomMaskEdit::UpdateDisplayValue() {
  TcxCustomTextEdit::UpdateDisplayValue();
  if (FMode && IsMasked()) FMode->SetText(InnerText());
}

// --- Selection and clipboard ------------------------------------------------------------------

void TcxCustomMaskEdit::SetSelStart(int value) {
  // The base class moves the selection first, because UpdateCursor has to see the new position.
  TcxCustomTextEdit::SetSelStart(value);
  if (FMode && IsMasked()) FMode->UpdateCursor();
}

void TcxCustomMaskEdit::SetSelLength(int value) {
  TcxCustomTextEdit::SetSelLength(value);
  if (FMode && IsMasked()) FMode->UpdateCursor();
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  // The copy comes first, while the selected text is still there; PressDelete may already change
  // it.
  CopyToClipboard();
  // A mode that answers true leaves the deletion to the inner control.
  if (FMode->PressDelete()) ClearSelection();
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // A clipboard without Unicode text leaves the editor untouched.
  if (Clipboard()->HasFormat(CF_UNICODETEXT)) MaskedInsert(Clipboard()->AsText(), true);
}

void TcxCustomMaskEdit::InsertText(const std::string& text) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::InsertText(text);
    return;
  }
  MaskedInsert(text, false);
}

// Common path of paste and InsertText. The unnamed flag has no effect, so both are treated alike.
void TcxCustomMaskEdit::MaskedInsert(const std::string& text, bool) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  // Saved before BeforePaste, which may move the selection; a text that does not fit gets the old
  // selection back.
  int selStart = inner->GetSelStart(), selLength = inner->GetSelLength();
  // Counted in characters, not bytes: a two-byte Cyrillic letter and a digit give 2, not 3.
  FMode->PasteLength = static_cast<int>(Utf8Length(text));
  FMode->BeforePaste();
  if (!FMode->PasteFits(text)) {
    FMode->PasteLength = 0;
    inner->SetSelStart(selStart);
    inner->SetSelLength(selLength);
    FMode->UpdateCursor();
    if (ActiveProperties()->BeepOnError()) SystemBeep();
    return;
  }
  try {
    // The base class is named on purpose: this class's own InsertText would lead straight back
    // here without end.
    TcxCustomTextEdit::InsertText(text);
  } catch (...) {
    FMode->PasteLength = 0;
    throw;
  }
  // AfterPaste runs while PasteLength is still set; clearing it first would hide the length from
  // the mode.
  FMode->AfterPaste();
  FMode->PasteLength = 0;
}

// --- Mouse and focus --------------------------------------------------------------------------

void TcxCustomMaskEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && FMode && IsMasked()) FMode->UpdateCursor();
  TcxCustomTextEdit::MouseDown(button, shift, x, y);
}

void TcxCustomMaskEdit::MouseMove(TShiftState shift, int x, int y) {
  // Dragging with the left button extends a selection, so it sets the same flag as a held Shift
  // key before the mode updates its cursor.
  if (shift.Contains(ssLeft) && FMode && IsMasked()) {
    FShiftDown = true;
    FMode->UpdateCursor();
  }
  TcxCustomTextEdit::MouseMove(shift, x, y);
}

void TcxCustomMaskEdit::DblClick() {
  // The mode is prepared before the base class handles the double click, as it is before the focus
  // message in InnerEditWndProc.
  if (FMode && IsMasked()) FMode->PrepareForSelectAll();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::InnerEditWndProc(TMessage& message) {
  if (message.Msg == WM_SETFOCUS && FMode && IsMasked() && InnerTextEdit() && InnerTextEdit()->GetAutoSelect())
    FMode->PrepareForSelectAll();
  TcxCustomTextEdit::InnerEditWndProc(message);
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  if (!FMode || !IsMasked()) return;
  // Formats the text that InternalSetDisplayValue let through during loading. The base Loaded goes
  // first, since with csLoading still set the mask would be bypassed again. Change events are
  // locked, so that formatting a stored text is not reported as an edit.
  WithChangeEventsLocked([&] { InternalSetDisplayValue(Variant(Text())); });
}

// --- Properties -------------------------------------------------------------------------------

void TcxCustomMaskEdit::ActivePropertiesChanged() {
  TcxCustomTextEdit::ActivePropertiesChanged();
  // The mode was given a particular properties object, so it has to be handed the new one when the
  // active properties change.
  if (FMode) FMode->SetProperties(ActiveProperties());
}

// The old mode is replaced and the new one has no compiled mask yet; the caller must compile
// before using it.
void TcxCustomMaskEdit::RecreateMode() {
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  FMode = cxCreateMaskEditMode(properties->MaskKind(), this, properties);
}

// Finds what changed by comparing the properties with the values the mode last took. The mode is
// updated under a change lock, then the base class is told, and last the selection and the value
// text are settled.
void TcxCustomMaskEdit::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying) || !FMode) {
    TcxCustomTextEdit::PropertiesChanged(sender);
    return;
  }
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  bool maskChanged, kindChanged, caseChanged, echoChanged;
  int savedSelStart = 0, savedSelLength = 0;
  {
    // The code below writes to the properties itself; without the lock, those writes could notify
    // this method again halfway through.
    TChangeLock lock(properties);
    FMode->SetProperties(properties);
    TcxEditMaskKind oldKind = FMode->GetMaskKind();
    // All four comparisons come before any update, because RecreateMode discards the old mode and
    // the values it held.
    maskChanged = FMode->EditMask() != properties->EditMask();
    kindChanged = oldKind != properties->MaskKind();
    caseChanged = FMode->CharCase != properties->CharCase();
    echoChanged = FMode->EchoMode != properties->EchoMode();
    // This branch also covers a mask changed at the same time, since it compiles anew. From
    // standard to a regular expression an unchanged mask is cleared and a new one kept; between
    // the two regular expression kinds the mask stays.
    if (kindChanged) {
      // A standard mask is no regular expression, nor the other way round.
      if ((oldKind == emkStandard) != (properties->MaskKind() == emkStandard) && !maskChanged)
        properties->ClearOwnEditMask();
      RecreateMode();
      try {
        FMode->Compile(properties->EditMask());
      } catch (const EcxMaskEditError&) {
        // A mask the new kind cannot compile is dropped and whatever EditMask then returns is
        // compiled. An error from that second attempt is not caught.
        properties->ClearOwnEditMask();
        FMode->Compile(properties->EditMask());
      }
      if (!cxIsMaskTextBlank(properties->EditMask())) FMode->SynchronizeEditValue();
      RefreshEmptyString();
    } else if (maskChanged) {
      properties->SetMaxLength(0);
      // Here a bad mask's error goes on to the caller; the lock's destructor still restores the
      // earlier state.
      FMode->Compile(properties->EditMask());
      // A mask of blank characters counts as none: the value is not synchronized, and with a
      // standard mask a selection of one character is dropped.
      if (!cxIsMaskTextBlank(properties->EditMask()))
        FMode->SynchronizeEditValue();
      else if (FMode->GetMaskKind() == emkStandard && InnerTextEdit() && InnerTextEdit()->GetSelLength() == 1)
        InnerTextEdit()->SetSelLength(0);
      RefreshEmptyString();
    }
    // Only a return to ecNormal touches the inner control and the value here; for other cases just
    // the mode's copy is updated.
    if (caseChanged) {
      if (properties->CharCase() == ecNormal && InnerTextEdit()) {
        InnerTextEdit()->SetCharCase(ecNormal);
        FMode->SynchronizeEditValue();
      }
      FMode->CharCase = properties->CharCase();
    }
    if (echoChanged) {
      FMode->EchoMode = properties->EchoMode();
      if (InnerTextEdit()) {
        // Kept across the base PropertiesChanged call below and put back after it, so that an echo
        // change does not cost the user the selection.
        savedSelStart = InnerTextEdit()->GetSelStart();
        savedSelLength = InnerTextEdit()->GetSelLength();
      }
    }
    // A null value is left alone once the inner control exists, so changing the properties does
    // not turn null into a text.
    if (properties->IsMasked() && (!VarIsNull(EditValue()) || !InnerTextEdit())) FMode->UpdateEditValue();
  }
  // The mode is looked up again because RecreateMode may have replaced it; for a standard mask the
  // cast gives null and nothing is set.
  if (auto* regExpr = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()))
    regExpr->SetCaseInsensitive(properties->CaseInsensitive());
  TcxCustomTextEdit::PropertiesChanged(sender);
  if (echoChanged && InnerTextEdit()) {
    InnerTextEdit()->SetSelStart(savedSelStart);
    InnerTextEdit()->SetSelLength(savedSelLength);
  }
  // Taken last, from the inner text as the base class left it, since a new mask, kind or case can
  // turn the same text into another value.
  if (kindChanged || caseChanged || maskChanged) FEditValueText = FMode->GetDisplayText(InnerText());
}

// --- TcxMaskEdit ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxMaskEdit) {
  p.Property("AutoSize", &TcxMaskEdit::AutoSize, &TcxMaskEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxMaskEdit::BeepOnEnter, &TcxMaskEdit::SetBeepOnEnter).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxMaskEdit::Properties, &TcxMaskEdit::SetProperties);
  p.Property("Style", &TcxMaskEdit::Style, &TcxMaskEdit::SetStyle);
  p.Property("Text", &TcxMaskEdit::Text, &TcxMaskEdit::SetText);
  p.Event("OnEditing", &TcxMaskEdit::OnEditing);
}

TClass TcxMaskEdit::GetPropertiesClass() const { return &TcxMaskEditProperties::StaticClass(); }

}  // namespace tarnel::editors
