// The text editor: text, selection and value, clipboard, the inner edit's
// placement and the drawn text.
#include "editors/textedit/textedit.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors/painting/editpainting.h"
#include "editors/properties/classinstance.h"
#include "editors/textedit/texteditview.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "editors/styles/editstyle.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// The count is in characters, not bytes, and a negative one counts as 0. For "äbc" and 1 the cut
// falls after byte 2, so a character is not split.
std::string CharsLeft(const std::string& s, int count) {
  return s.substr(0, Utf8ByteIndex(s, static_cast<size_t>(std::max(count, 0))));
}

// Cuts at the same place as CharsLeft does for the same number, so the two pieces together give
// the whole string. ClearSelection and InsertText rely on this to cut out a selection.
std::string CharsFrom(const std::string& s, int index) {
  return s.substr(Utf8ByteIndex(s, static_cast<size_t>(std::max(index, 0))));
}

int CharCount(const std::string& s) { return static_cast<int>(Utf8Length(s)); }

// These are the styles in which the inner edit is not shown. esEditList also limits the text to
// the items but keeps its inner edit, so it does not belong here.
bool IsListStyle(TcxEditEditingStyle style) { return style == esFixedList || style == esNoEdit; }

} // namespace

IMPLEMENT_PUBLISHED_CLASS(TcxCustomTextEdit) {
  p.Message<&TcxCustomTextEdit::WMGetText>(WM_GETTEXT);
  p.Message<&TcxCustomTextEdit::WMGetTextLength>(WM_GETTEXTLENGTH);
  p.Message<&TcxCustomTextEdit::WMSetText>(WM_SETTEXT);
  p.Message<&TcxCustomTextEdit::WMClear>(WM_CLEAR);
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* owner) : TcxCustomTextEdit(owner, true) {}

// A virtual call made during this constructor does not reach a descendant's override. Passing
// false for constructInner leaves the inner edit unmade, so that Construct can be called later.
TcxCustomTextEdit::TcxCustomTextEdit(TComponent* owner, bool constructInner) : TcxCustomEdit(owner) {
  SetParentColor(false);
  SetBounds(Left(), Top(), 121, 21);
  if (constructInner) Construct();
}

void TcxCustomTextEdit::Construct() {
  ConstructInnerEdit();
  // There is no inner edit if GetInnerEditClass answers null. The colour is only a starting value;
  // AdjustInnerEdit replaces it with the view info's.
  if (FInnerTextEdit) FInnerTextEdit->GetControl()->SetColor(clWindow);
}

TcxCustomTextEditLookupData* TcxCustomTextEdit::LookupData() const {
  // Made on first use, from the properties active then: while the
  // constructors run, the properties class a descendant answers is not known
  // yet, and lookup data made before the descendant's properties replaced the
  // first ones is made again from them.
  if (ComponentState().Contains(csDestroying)) return FLookupData.get();
  auto* self = const_cast<TcxCustomTextEdit*>(this);
  // Existing data is kept as long as its class is the wanted one. If the properties want none, the
  // old data is dropped and null is returned, so callers have to test the result.
  TClass wanted = self->ActiveProperties()->GetLookupDataClass();
  if (wanted == (FLookupData ? FLookupData->ClassType() : nullptr)) return FLookupData.get();
  if (FLookupData) FLookupData->Deinitialize();
  self->FLookupData.reset();
  if (wanted) {
    self->FLookupData = cxNewInstance<TcxCustomTextEditLookupData>(wanted, self->Name(), self);
    // The handler captures the bare editor pointer. The destructor drops the lookup data first, so
    // the handler is not left with a dead editor.
    self->FLookupData->OnItemChosen = [self](TObject* sender) { self->HandleItemChosen(sender); };
  }
  return FLookupData.get();
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // Marks the component as being destroyed before anything is freed. From here on LookupData makes
  // nothing new, and PropertiesChanged and UpdateDrawValue return at once if the teardown calls
  // them.
  Destroying();
  if (FLookupData) FLookupData->Deinitialize();
  FLookupData.reset();
  // The inner edit goes first, while it can still reach a whole editor.
  if (FInnerTextEdit) {
    TWinControl* inner = FInnerTextEdit->GetControl();
    // Both references are cleared before the delete, so code reached while the control is being
    // destroyed finds no inner edit instead of a half-destroyed one.
    FInnerTextEdit = nullptr;
    SetInnerEdit(nullptr);
    delete inner;
  }
}

TClass TcxCustomTextEdit::GetPropertiesClass() const { return &TcxCustomTextEditProperties::StaticClass(); }

void TcxCustomTextEdit::SetProperties(TcxCustomTextEditProperties* value) {
  // With a repository item set, the assignment is silently ignored.
  if (RepositoryItem()) return;
  Properties()->Assign(value);
}

TClass TcxCustomTextEdit::GetInnerEditClass() const { return &TcxCustomInnerTextEdit::StaticClass(); }

void TcxCustomTextEdit::CreateInnerEdit(IcxCustomInnerEdit*& innerEdit) {
  // Both pointers are cleared first, so the paths without a class and with an unsuitable one leave
  // null behind rather than an old pointer.
  innerEdit = nullptr;
  FInnerTextEdit = nullptr;
  TClass cls = GetInnerEditClass();
  if (!cls) return;
  TObject* made = cls->NewInstanceWith(this);
  auto* source = dynamic_cast<IcxInnerTextEditSource*>(made);
  if (!source) {
    // Nothing else refers to the new object yet, so it has to be deleted before the exception
    // leaves.
    delete made;
    throw EInvalidCast(cls->ClassName() + " is no inner text edit class");
  }
  // The field and the output parameter refer to the same inner edit. Its control is deleted in the
  // destructor.
  FInnerTextEdit = source->InnerTextEdit();
  innerEdit = FInnerTextEdit;
}

TcxCustomTextEditViewInfo* TcxCustomTextEdit::TextViewInfo() const {
  return static_cast<TcxCustomTextEditViewInfo*>(EditViewInfo());
}

// --- Selection --------------------------------------------------------------------------------

bool TcxCustomTextEdit::ShowsSelectableText() const {
  auto* self = const_cast<TcxCustomTextEdit*>(this);
  TcxEditEditingStyle style = self->ActiveProperties()->GetEditingStyle();
  if (style == esNoEdit) return false;
  // A fixed list has a selection to report only while FFindSelection is set; otherwise SelStart
  // and SelLength answer 0, whatever the inner edit holds.
  return style != esFixedList || FFindSelection;
}

int TcxCustomTextEdit::SelStart() {
  if (!FInnerTextEdit || !ShowsSelectableText()) return 0;
  return FInnerTextEdit->GetSelStart();
}

void TcxCustomTextEdit::SetSelStart(int value) {
  // Setting is refused only for esNoEdit. In a fixed list the position reaches the inner edit even
  // while the getter answers 0.
  if (!FInnerTextEdit || ActiveProperties()->GetEditingStyle() == esNoEdit) return;
  FInnerTextEdit->SetSelStart(value);
}

int TcxCustomTextEdit::SelLength() {
  if (!FInnerTextEdit || !ShowsSelectableText()) return 0;
  return FInnerTextEdit->GetSelLength();
}

void TcxCustomTextEdit::SetSelLength(int value) {
  if (!FInnerTextEdit || ActiveProperties()->GetEditingStyle() == esNoEdit) return;
  FInnerTextEdit->SetSelLength(value);
}

std::string TcxCustomTextEdit::SelText() { return FInnerTextEdit ? FInnerTextEdit->GetSelText() : std::string(); }

void TcxCustomTextEdit::SetSelText(const std::string& value) {
  if (FInnerTextEdit) FInnerTextEdit->SetSelText(value);
}

void TcxCustomTextEdit::SetSelection(int start, int length) {
  SetSelStart(start);
  SetSelLength(length);
}

void TcxCustomTextEdit::SelectAll() {
  if (FInnerTextEdit) FInnerTextEdit->SelectAll();
}

void TcxCustomTextEdit::Clear() { InternalSetText({}); }

// Removes the selection by building the remaining text and sending it through InternalSetText, so
// it is checked like any other change. In "abcdef" with start 2 and length 3, "ab" and "f" join to
// "abf" and the caret goes to 2. If the text is refused, the caret is left alone.
void TcxCustomTextEdit::ClearSelection() {
  if (!FInnerTextEdit) return;
  int start = FInnerTextEdit->GetSelStart();
  int length = FInnerTextEdit->GetSelLength();
  if (length <= 0) return;
  std::string text = InternalGetText();
  if (InternalSetText(CharsLeft(text, start) + CharsFrom(text, start + length))) FInnerTextEdit->SetSelStart(start);
}

void TcxCustomTextEdit::CopyToClipboard() {
  if (!FInnerTextEdit) return;
  // The list styles show no inner edit to select in, so the whole text is taken.
  if (IsListStyle(ActiveProperties()->GetEditingStyle())) SelectAll();
  if (FInnerTextEdit->GetSelLength() > 0) FInnerTextEdit->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  if (!FInnerTextEdit) return;
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // Only a user's cut is stopped in esNoEdit; a call from the program goes on.
  if (IsUserAction() && style == esNoEdit) return;
  if (IsListStyle(style)) SelectAll();
  if (FInnerTextEdit->GetSelLength() <= 0) return;
  // The copy comes first because ClearSelection removes the text. The clipboard is therefore
  // filled even if the removal is then refused.
  FInnerTextEdit->CopyToClipboard();
  ClearSelection();
}

void TcxCustomTextEdit::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_UNICODETEXT)) return;
  InsertText(Clipboard()->AsText());
}

void TcxCustomTextEdit::InsertText(const std::string& text) {
  if (!FInnerTextEdit) return;
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (IsUserAction() && style == esNoEdit) return;
  if (IsListStyle(style)) SelectAll();
  std::string current = InternalGetText();
  // The selection is read before the text is replaced, and in the list styles after SelectAll, so
  // there the new text replaces the old one entirely.
  int start = FInnerTextEdit->GetSelStart();
  int length = FInnerTextEdit->GetSelLength();
  std::string before = CharsLeft(current, start);
  std::string after = CharsFrom(current, start + length);
  int maxLength = ActiveProperties()->MaxLength();
  std::string result;
  int caret;
  // The length limit applies to what a user inserts as free text. Text from the program, and text
  // in the list styles, which has to match an item whole, is not shortened.
  if (IsUserAction() && (style == esEdit || style == esNoEdit) && maxLength > 0) {
    result = before + text;
    caret = std::min(CharCount(result), maxLength);
    // No room left before the caret: the text is refused whole.
    if (start >= caret) return;
    // What exceeds the limit is cut from the end. With "abcde", the caret at 2, a limit of 6 and
    // "XYZ" inserted, the caret becomes 5 and "abXYZcde" is cut to "abXYZc".
    result = CharsLeft(result + after, maxLength);
  } else {
    result = before + text + after;
    caret = CharCount(before + text);
  }
  if (InternalSetText(result)) FInnerTextEdit->SetSelStart(caret);
}

// --- Text and value ---------------------------------------------------------------------------

std::string TcxCustomTextEdit::InternalGetText() {
  // The text comes from the inner edit, not from the stored edit value, so it includes typing that
  // has not reached the value yet.
  if (!FInnerTextEdit) return {};
  Variant value;
  FInnerTextEdit->GetEditValue(value);
  return cxVarToEditText(value);
}

bool TcxCustomTextEdit::InternalSetText(const std::string& text) {
  // The text ends at its first null character; without one, find returns npos and substr keeps
  // everything.
  Variant value(text.substr(0, text.find('\0')));
  // The check may rewrite the value, for example to upper case, and the rewritten value is the one
  // displayed. It runs before DoEditing, so a refused text does not ask for permission to edit.
  if (!ActiveProperties()->CheckEditValue(value, IsEditFocused())) return false;
  if (IsUserAction() && !DoEditing()) return false;
  InternalSetDisplayValue(value);
  return true;
}

void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& value) {
  DataBinding()->SetDisplayValue(value);
  // After a user's change only the display value has been set here. A change from the program goes
  // on to update the edit value at once and leaves the editor unmodified.
  if (IsUserAction()) return;
  ResetFindSelection();
  UpdateEditValue();
  SetModified(false);
}

void TcxCustomTextEdit::SetInnerEditDisplayValue(const Variant& value) {
  if (FInnerTextEdit) FInnerTextEdit->SetEditValue(value);
}

void TcxCustomTextEdit::DisplayValueToEditValue(const Variant& displayValue, Variant& editValue, bool) {
  // Here the displayed text is itself the edit value. UpdateEditValue and LookupKeyToEditValue
  // both convert through this method, so an override affects both.
  editValue = displayValue;
}

void TcxCustomTextEdit::UpdateEditValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  bool compares = properties->CanCompareEditValues();
  // The old value has to be read before the field is overwritten below. If the properties cannot
  // compare values it stays empty, and neither change notice is sent from here.
  Variant old = compares ? TcxCustomEdit::GetEditValue() : Variant();
  Variant value;
  DisplayValueToEditValue(Variant(InternalGetText()), value, IsEditFocused());
  SetEditValueField(value);
  if (IsUserAction())
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  // The field already holds the new value at this point, so handlers that read the editor see the
  // new state. Setting an equal value sends no notice.
  if (compares && !cxEditVarEquals(old, value)) {
    DoEditValueChanged();
    if (!properties->NotifiesChangeItself()) DoChange();
  }
}

void TcxCustomTextEdit::UpdateDisplayValue() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  Variant editValue = EditValue();
  Variant display;
  bool focused = IsEditFocused();
  if (properties->CanValidate()) {
    // The validity check gets a copy, so the display value is still prepared from the original
    // whatever the check does to its argument.
    Variant copy = editValue;
    if (focused || properties->IsEditValueValid(copy, focused)) {
      PrepareDisplayValue(editValue, display, focused);
    } else if (focused) {
      display = properties->GetEmptyDisplayValue();
    } else {
      try {
        // A value that is not valid is still shown as plain text if it can be converted. A failed
        // conversion gives an empty display instead of an exception.
        display = VarType(editValue) == varDate ? Variant(VarToStr(editValue)) : Variant(cxVarToEditText(editValue));
      } catch (const EVariantError&) {
        display = Variant(std::string());
      }
    }
  } else {
    PrepareDisplayValue(editValue, display, focused);
  }
  // Showing a value again is not an edit, so the modified state is kept across the call. It is
  // restored on both ways out, before the exception is passed on as well.
  SaveModifiedState();
  try {
    DataBinding()->SetDisplayValue(display);
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
  ResetFindSelection();
  UpdateDrawValue();
}

void TcxCustomTextEdit::SetDisplayValue(const Variant& value) {
  // Setting the display value can reset the find selection, so its state is remembered here and
  // put back at the end.
  bool findSelection = FFindSelection;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // The notice goes out only in the free edit style, for a text that no item has, and before the
  // text is displayed.
  if (properties->GetEditingStyle() == esEdit && LookupData() && !LookupData()->HasItemText(cxVarToEditText(value)))
    properties->DoNewLookupDisplayText(cxVarToEditText(value));
  TcxCustomEdit::SetDisplayValue(value);
  SetFindSelection(findSelection);
}

Variant TcxCustomTextEdit::LookupKeyToEditValue(int key) {
  std::string text;
  // Without lookup data the text stays empty, and the empty text is converted like any other.
  if (LookupData()) LookupData()->GetIndexText(key, text);
  Variant value;
  DisplayValueToEditValue(Variant(text), value, false);
  return value;
}

void TcxCustomTextEdit::ChangeHandler(TObject* sender) {
  TcxCustomEdit::ChangeHandler(sender);
  // With the inner edit hidden, the editor draws the text itself, so the drawn copy has to follow
  // each change.
  if (!ShowsInnerEdit()) UpdateDrawValue();
}

void TcxCustomTextEdit::Activate(TcxCustomEditData*& editData) {
  TcxCustomEdit::Activate(editData);
  // The caret goes to the start first, which is where it stays without AutoSelect.
  // PropertiesChanged switches the inner edit's own auto select off in place, so the selection is
  // made here.
  SetSelStart(0);
  if (ActiveProperties()->AutoSelect()) SelectAll();
}

bool TcxCustomTextEdit::CanEdit() { return ActiveProperties()->GetEditingStyle() != esNoEdit; }

bool TcxCustomTextEdit::IsValidChar(wchar_t key) {
  if (TcxCustomEdit::IsValidChar(key)) return true;
  return ActiveProperties()->AcceptedChars().count(static_cast<char32_t>(key)) > 0;
}

bool TcxCustomTextEdit::CanKeyPressModifyEdit(wchar_t key) {
  return key == 22 || key == 24 || key == 8 || key >= 32;
}

bool TcxCustomTextEdit::CanKeyDownModifyEdit(uint16_t key, TShiftState shift) {
  if (TcxCustomEdit::CanKeyDownModifyEdit(key, shift) || key == VK_BACK || key == VK_DELETE) return true;
  // With a filled lookup list the paging and arrow keys can change the text by moving to another
  // item. They do not count while a popup window is there, nor do the arrows with Alt.
  if (LookupData() && !LookupData()->IsEmpty() && IsLookupNavigationAllowed(false)) {
    if ((key == VK_PRIOR || key == VK_NEXT) && !HasPopupWindow()) return true;
    if ((key == VK_UP || key == VK_DOWN) && !HasPopupWindow() && !shift.Contains(ssAlt)) return true;
  }
  return false;
}

int TcxCustomTextEdit::GetCaretCharIndex() {
  if (!FInnerTextEdit) return 0;
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(FInnerTextEdit->GetControl());
  // An inner edit of another class cannot tell its caret's index, so 0 is answered, the same as
  // without an inner edit.
  return inner ? inner->CharIndexAtCaret() : 0;
}

// --- Window text ------------------------------------------------------------------------------

void TcxCustomTextEdit::WMGetText(TMessage& message) {
  auto* buffer = reinterpret_cast<wchar_t*>(message.LParam);
  size_t room = message.WParam;
  if (!buffer || room < 1) {
    message.Result = 0;
    return;
  }
  std::wstring text = Utf8ToWide(GetEditingText());
  // The room counts the terminator too: with room for 4 and the text "abcdef", "abc" and a null
  // are written and the answer is 3.
  size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
  // The count copied, without the terminator, as every window answers.
  message.Result = static_cast<intptr_t>(n);
}

void TcxCustomTextEdit::WMGetTextLength(TMessage& message) {
  // Counts UTF-16 units, as WMGetText copies them. The UTF-8 size would be wrong: "ж" takes two
  // bytes there but one unit here.
  message.Result = static_cast<intptr_t>(Utf8ToWide(GetEditingText()).size());
}

void TcxCustomTextEdit::WMSetText(TMessage& message) {
  // A null pointer is taken as an empty text.
  std::string text =
      message.LParam ? WideToUtf8(std::wstring_view(reinterpret_cast<const wchar_t*>(message.LParam))) : std::string();
  message.Result = SetEditingText(text) ? 1 : 0;
}

void TcxCustomTextEdit::WMClear(TMessage&) {
  // Runs as a user action, so InternalSetText asks DoEditing first and the edit value is not
  // updated at once.
  if (!ActiveProperties()->GetReadOnly()) AsUserAction([this] { ClearSelection(); });
}

// --- Inner edit placement ---------------------------------------------------------------------

bool TcxCustomTextEdit::ShowsInnerEdit() {
  if (IsListStyle(ActiveProperties()->GetEditingStyle()) || !FInnerTextEdit || IsDesigning()) return false;
  // With the focus the inner edit is shown for each alignment. Without it only left-aligned text
  // stays there, and centred or right-aligned text is drawn by the editor.
  bool focus = ContainsFocus();
  if (focus) return true;
  return ActiveProperties()->Alignment()->Horz() == taLeftJustify;
}

void TcxCustomTextEdit::AdjustInnerEditPosition() {
  // Moving or showing the inner edit can lead back into this method. The flag stops that, and it
  // has to be cleared on the exception path too, or the edit would never be placed again.
  if (!FInnerTextEdit || FAdjustingInnerEditPosition) return;
  TWinControl* inner = FInnerTextEdit->GetControl();
  if (!inner) return;
  FAdjustingInnerEditPosition = true;
  try {
    TcxCustomEditViewInfo* vi = EditViewInfo();
    TRect client = vi->ClientRect;
    int height = inner->Height();
    // Only an inner edit that already has a window is measured; otherwise its present height is
    // used.
    if (inner->HandleAllocated()) {
      // The font's line with the edit's own margins.
      TEXTMETRICW tm{};
      HDC dc = GetDC(inner->Handle());
      HGDIOBJ old = SelectObject(dc, Style()->Font()->Handle());
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(inner->Handle(), dc);
      height = tm.tmHeight;
    }
    int top;
    int free = client.Bottom - client.Top - height;
    bool extra = IsInplace() && vi->NativeState != 0;
    switch (ActiveProperties()->Alignment()->Vert()) {
    case taTopJustify: top = client.Top + 1; break;
    case taBottomJustify: top = client.Bottom - height + 1 + (extra ? 1 : 0); break;
    // With a client area from 0 to 21 and a line height of 13, 8 pixels are free and the top is 5.
    // The extra pixel for a native in-place style matters only when the free space is odd: 7 gives
    // 4 without it and 5 with it.
    default: top = client.Top + (free + (extra ? 1 : 0)) / 2 + 1; break;
    }
    // In place the edit starts no lower than one pixel below the client's top, whatever the
    // alignment; a centred top of 5 becomes 1.
    if (IsInplace()) top = std::min(top, client.Top + 1);
    TRect bounds{client.Left + 1, top, client.Right, top + height};
    // Equal bounds are not set again, which spares the inner edit needless moves.
    if (inner->BoundsRect() != bounds) {
      inner->SetBoundsRect(bounds);
    }
    bool shows = ShowsInnerEdit();
    if (inner->Visible() != shows) inner->SetVisible(shows);
  } catch (...) {
    FAdjustingInnerEditPosition = false;
    throw;
  }
  FAdjustingInnerEditPosition = false;
}

void TcxCustomTextEdit::AdjustChildClipRect(const TRect& visible, TControl* child, std::optional<TRect>& clip) {
  if (!FInnerTextEdit || child != FInnerTextEdit->GetControl()) {
    TcxCustomEdit::AdjustChildClipRect(visible, child, clip);
    return;
  }
  if (!ShowsInnerEdit()) {
    // A hidden inner edit gets an empty rectangle, which is not the same as leaving the clip
    // unset.
    clip = TRect{};
    return;
  }
  TcxCustomEdit::AdjustChildClipRect(visible, child, clip);
  TcxCustomTextEditViewInfo* vi = TextViewInfo();
  TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  // A standalone natively drawn editor in the combo box style gives up one pixel at the right and
  // bottom, provided the base class has set a clip at all.
  if (clip && !IsInplace() && (style == esEdit || style == esEditList) && vi->NativeState != 0 && vi->ComboBoxStyle) {
    clip->Right -= 1;
    clip->Bottom -= 1;
  }
}

void TcxCustomTextEdit::AdjustInnerEdit() {
  if (!FInnerTextEdit || ComponentState().Contains(csLoading)) return;
  TWinControl* inner = FInnerTextEdit->GetControl();
  TcxCustomEditViewInfo* vi = EditViewInfo();
  inner->SetColor(vi->BackgroundColor);
  if (TFont* font = Style()->Font()) inner->Font()->Assign(font);
  // The colour is set last, so that assigning the style's font cannot override the view info's
  // text colour.
  inner->Font()->SetColor(vi->TextColor);
}

bool TcxCustomTextEdit::RefreshContainer(const TPoint& p, int button, TShiftState shift, bool isMouseEvent) {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return false;
  bool changed = TcxCustomEdit::RefreshContainer(p, button, shift, isMouseEvent);
  if (changed) AdjustInnerEdit();
  // Double buffering is used only while the editor draws the text itself. This is set on each
  // refresh, because focus and alignment can change which of the two shows it.
  SetDoubleBuffered(!ShowsInnerEdit());
  return changed;
}

void TcxCustomTextEdit::InnerEditWndProc(TMessage& message) {
  if (message.Msg == WM_SETFOCUS && FInnerTextEdit && FInnerTextEdit->GetAutoSelect()) {
    // The focus message is handled first and the text selected afterwards, so the normal focus
    // handling cannot undo the selection.
    TcxCustomEdit::InnerEditWndProc(message);
    FInnerTextEdit->SelectAll();
    return;
  }
  TcxCustomEdit::InnerEditWndProc(message);
}

void TcxCustomTextEdit::UnhookInnerEditWndProc() {
  TcxCustomEdit::UnhookInnerEditWndProc();
  if (!FInnerTextEdit) return;
  TWinControl* inner = FInnerTextEdit->GetControl();
  if (!inner->HandleAllocated() || GetFocus() != inner->Handle()) return;
  // The focused inner edit is sent the focus message again after the unhooking. Auto select is off
  // meanwhile so that this does not select the whole text, and the old setting is put back.
  bool autoSelect = FInnerTextEdit->GetAutoSelect();
  FInnerTextEdit->SetAutoSelect(false);
  SendMessageW(inner->Handle(), WM_SETFOCUS, 0, 0);
  FInnerTextEdit->SetAutoSelect(autoSelect);
}

void TcxCustomTextEdit::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 1;
  properties.Width = -1;
}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  // AdjustInnerEdit does nothing while loading, so the refresh has to wait until the base class
  // has finished.
  RefreshAtCursor();
}

void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  ResetFindSelection();
}

// --- Properties -------------------------------------------------------------------------------

void TcxCustomTextEdit::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  TcxEditEditingStyle style = properties->GetEditingStyle();
  if (FInnerTextEdit) FInnerTextEdit->SetAlignment(properties->Alignment()->Horz());
  if (LookupData()) {
    // LookupData() has just brought the field up to date with the active properties, so it can be
    // used directly. The current key is left alone while FLookupTyping is set.
    FLookupData->ListChanged();
    if (!FLookupTyping && (HasPopupWindow() || style == esEditList || style == esFixedList))
      FLookupData->SyncCurrentKey();
  }
  if (FInnerTextEdit) {
    if (!ShowsInnerEdit()) UpdateDrawValue();
    // Auto select stays off for an in-place edit, where Activate makes the selection.
    FInnerTextEdit->SetAutoSelect(properties->AutoSelect() && !IsInplace());
    FInnerTextEdit->SetCharCase(properties->CharCase());
    FInnerTextEdit->SetEchoMode(properties->EchoMode());
    FInnerTextEdit->SetHideSelection(properties->HideSelection());
    FInnerTextEdit->SetMaxLength(properties->MaxLength());
    FInnerTextEdit->SetOEMConvert(properties->OEMConvert());
    FInnerTextEdit->SetReadOnly(properties->GetReadOnly());
  }
  CheckValueBounds();
  // New settings can make the shown text invalid, but the display is left alone during posting. In
  // the list styles a modified text that no longer passes is emptied with its modified state kept,
  // and an unmodified one is rebuilt from the edit value. In the other styles a modified text is
  // kept as typed.
  if (!IsPosting() && FInnerTextEdit) {
    if (style == esEditList || style == esFixedList) {
      Variant text(InternalGetText());
      if (!properties->CheckEditValue(text, IsEditFocused()) && ModifiedAfterEnter()) {
        SaveModifiedState();
        DataBinding()->SetDisplayValue(properties->GetEmptyDisplayValue());
        RestoreModifiedState();
      } else if (!ModifiedAfterEnter()) {
        UpdateDisplayValue();
      }
    } else if (!ModifiedAfterEnter()) {
      DataBinding()->UpdateDisplayValue();
    }
  }
  UpdateDrawValue();
  TcxCustomEdit::PropertiesChanged(sender);
  if (FInnerTextEdit) FInnerTextEdit->GetControl()->Invalidate();
}

void TcxCustomTextEdit::CheckValueBounds() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  if (DataBinding()->CanModify() && properties->UsesValueBounds() && FInnerTextEdit &&
      properties->MaxValue() != properties->MinValue())
    ClampValueToBounds();
}

// --- Drawing ----------------------------------------------------------------------------------

void TcxCustomTextEdit::UpdateDrawValue() {
  if (ComponentState().Contains(csDestroying)) return;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData());
  // The draw value is refreshed even without a window; only the layout and repainting below need
  // the handle.
  viewData->EditValueToDrawValue(Canvas(), Variant(InternalGetText()), EditViewInfo());
  viewData.reset();
  if (!HandleAllocated()) return;
  CalculateViewInfo(ScreenToClient(cxGetCursorPos()), false);
  // Has to follow CalculateViewInfo, since it adjusts the selection in the view info just
  // calculated.
  PrepareFixedListSelection(TextViewInfo());
  TcxControl::InvalidateRect({0, 0, Width(), Height()}, false);
}

void TcxCustomTextEdit::PrepareFixedListSelection(TcxCustomTextEditViewInfo* vi) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  TcxEditEditingStyle style = properties->GetEditingStyle();
  if (!IsListStyle(style)) return;
  if (!FFindSelection || !properties->FixedListSelection() || style == esNoEdit) {
    vi->SelLength = 0;
    return;
  }
  if (vi->DrawSelected) {
    vi->SelStart = 0;
    // On a row already drawn as selected, the part before the selection is marked in swapped
    // colours, as the usual ones would not stand out. This takes the selection to run to the end:
    // in "Alpha" with "pha" selected, 5 - 3 marks "Al".
    vi->SelLength = CharCount(vi->Text) - SelLength();
    vi->SelTextColor = clHighlight;
    vi->SelBackgroundColor = clHighlightText;
  } else {
    vi->SelStart = SelStart();
    vi->SelLength = SelLength();
    vi->SelTextColor = clHighlightText;
    vi->SelBackgroundColor = clHighlight;
  }
}

// --- TcxTextEdit ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxTextEdit) {
  p.Property("AutoSize", &TcxTextEdit::AutoSize, &TcxTextEdit::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &TcxTextEdit::BeepOnEnter, &TcxTextEdit::SetBeepOnEnter).Default(true);
  // The default has to match the SetParentColor(false) in the constructor, because a value equal
  // to the default is left out of the form text and the constructor's value then applies.
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &TcxTextEdit::Properties, &TcxTextEdit::SetProperties);
  p.Property("Style", &TcxTextEdit::Style, &TcxTextEdit::SetStyle);
  p.Property("Text", &TcxTextEdit::Text, &TcxTextEdit::SetText);
  p.Event("OnEditing", &TcxTextEdit::OnEditing);
}

TClass TcxTextEdit::GetPropertiesClass() const { return &TcxTextEditProperties::StaticClass(); }

}  // namespace tarnel::editors
