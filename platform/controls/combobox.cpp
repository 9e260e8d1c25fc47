// TCustomComboBox, TComboBox and the combo box's item list.
#include "platform/controls/combobox.h"

#include <algorithm>
#include <utility>

#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

// Gives a combo box an item list that lives in one of two places: in the system window while there
// is one, in a saved string list otherwise. The item list object checks for the window on access
// and picks its source, so callers see the same list either way. CreateWnd moves items, chosen
// index and edit text into the new window, and DestroyWnd copies items and index back before it
// goes. While a form is being read, index and text are held until Loaded. Notifications arrive in
// CNCommand, which raises OnChange for the user's changes.
IMPLEMENT_ENUM_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList")

// The items of a combo box: in the window when there is one, else in the
// box's saved list (with the chosen index kept on the same item).
class TComboBoxStrings : public TStrings {
  DECLARE_CLASS(TComboBoxStrings, TStrings)
public:
  explicit TComboBoxStrings(TCustomComboBox* box) : FBox(box) {}

  int Add(const std::string& s) override {
    int index = GetCount();
    Insert(index, s);
    return index;
  }
  void Clear() override {
    if (Windowed()) {
      SendMessageW(FBox->Handle(), CB_RESETCONTENT, 0, 0);
    } else {
      FBox->FSaved->Clear();
      FBox->FSavedItemIndex = -1;
    }
  }
  void Delete(int index) override {
    CheckIndex(index, false);
    if (Windowed()) {
      SendMessageW(FBox->Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
      return;
    }
    FBox->FSaved->Delete(index);
    // The index follows the chosen item: with item 3 chosen, deleting 1 makes it 2, and deleting 3
    // itself leaves -1.
    int& chosen = FBox->FSavedItemIndex;
    if (chosen == index) chosen = -1;
    else if (chosen > index) --chosen;
  }
  void Insert(int index, const std::string& s) override {
    CheckIndex(index, true);
    if (!Windowed()) {
      FBox->FSaved->Insert(index, s);
      int& chosen = FBox->FSavedItemIndex;
      // An insert at or before the chosen item pushes it down by one: with 2 chosen, inserting at
      // 2 makes it 3.
      if (chosen >= index) ++chosen;
      return;
    }
    std::wstring wide = Utf8ToWide(s);
    // CB_INSERTSTRING puts the string at the given index without sorting. Its failure codes,
    // CB_ERR and CB_ERRSPACE, are both negative.
    if (SendMessageW(FBox->Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str())) < 0)
      throw EOutOfResources("Unable to insert a line into combo box '" + FBox->Name() + "'");
  }

protected:
  std::string Get(int index) const override {
    CheckIndex(index, false);
    if (!Windowed()) return FBox->FSaved->Strings(index);
    auto length = SendMessageW(FBox->Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The reported length leaves out the closing null that CB_GETLBTEXT also writes, hence one
    // more.
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    auto copied = SendMessageW(FBox->Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return WideToUtf8(text);
  }
  int GetCount() const override {
    if (!Windowed()) return FBox->FSaved->Count();
    return static_cast<int>(SendMessageW(FBox->Handle(), CB_GETCOUNT, 0, 0));
  }
  TObject* GetObject(int index) const override {
    CheckIndex(index, false);
    if (!Windowed()) return FBox->FSaved->Objects(index);
    return reinterpret_cast<TObject*>(SendMessageW(FBox->Handle(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  }
  void PutObject(int index, TObject* object) override {
    CheckIndex(index, false);
    if (Windowed())
      SendMessageW(FBox->Handle(), CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
    else
      FBox->FSaved->SetObjects(index, object);
  }
  void Put(int index, const std::string& s) override {
    CheckIndex(index, false);
    // The window has no "replace": take the item out and put it back,
    // keeping its object and the choice.
    int chosen = FBox->ItemIndex();
    // The object is read before the delete, since it goes away with the item.
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
    // Deleting the chosen item clears the choice. The new string sits at the old index, so the
    // index read at the start is still right.
    if (chosen >= 0) FBox->SetItemIndex(chosen);
  }
  void SetUpdateState(bool updating) override {
    if (!Windowed()) return;
    SendMessageW(FBox->Handle(), WM_SETREDRAW, !updating, 0);
    if (!updating) FBox->Invalidate();
  }

private:
  bool Windowed() const { return FBox->HandleAllocated(); }
  void CheckIndex(int index, bool insert) const {
    int count = GetCount();
    // With 3 items an insert takes 0 to 3, where 3 appends; the other calls take 0 to 2.
    if (index < 0 || index > count || (!insert && index == count)) Error("List index out of bounds", index);
  }
  TCustomComboBox* FBox;
};

IMPLEMENT_CLASS(TComboBoxStrings)

IMPLEMENT_PUBLISHED_CLASS(TCustomComboBox) {
  p.Message<&TCustomComboBox::CNCommand>(CN_COMMAND);
  p.Message<&TCustomComboBox::WMPaint>(WM_PAINT);
}

IMPLEMENT_PUBLISHED_CLASS(TComboBox) {
  p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  p.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  // Items before what refers to them, so that a written form reads back.
  p.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  p.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
  // A drop-down list's text is its chosen item.
  p.Property("Text", &TComboBox::Text, &TComboBox::SetText).Stored(std::function<bool(TObject*)>(
      [](TObject* box) { return static_cast<TComboBox*>(box)->Style() != csDropDownList; }));
  // ParentColor and TabStop start as the constructor sets them. Change the two places together, or
  // a written form could leave out a value that differs from a fresh control's.
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  p.Event("OnChange", static_cast<TNotifyEvent TComboBox::*>(&TComboBox::OnChange));
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TComboBoxStrings>(this)), FSaved(std::make_unique<TStringList>()) {
  FControlStyle = TControlStyle{csClickEvents, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
}

TCustomComboBox::~TCustomComboBox() {
  // The window goes while the items still exist.
  if (HandleAllocated()) DestroyHandle();
}

void TCustomComboBox::SetItems(TStrings* value) { FItems->Assign(value); }

void TCustomComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"COMBOBOX");
  params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  switch (FStyle) {
  case csDropDown: params.Style |= CBS_DROPDOWN; break;
  case csSimple: params.Style |= CBS_SIMPLE; break;
  case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
  }
  // The field shows the chosen item; a caption would only be in the way.
  params.Caption.clear();
  params.ClassStyle &= ~static_cast<uint32_t>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomComboBox::CreateWnd() {
  // The edit field's text of the last window (or the form) comes back
  // after the items.
  std::string text = FStyle == csDropDownList ? std::string() : FText;
  TWinControl::CreateWnd();
  HWND window = Handle();
  for (int i = 0; i < FSaved->Count(); ++i) {
    std::wstring wide = Utf8ToWide(FSaved->Strings(i));
    if (SendMessageW(window, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.c_str())) < 0)
      throw EOutOfResources("Unable to insert a line into combo box '" + Name() + "'");
    SendMessageW(window, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(FSaved->Objects(i)));
  }
  // From here the window holds the items, and the saved list is not read until DestroyWnd fills it
  // again.
  FSaved->Clear();
  // The choice is set after the items it points into and before the text: CB_SETCURSEL writes the
  // chosen item into the edit field and would overwrite it.
  if (FSavedItemIndex >= 0) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(FSavedItemIndex), 0);
  if (!text.empty()) SetEditText(text);
}

void TCustomComboBox::SetEditText(const std::string& value) {
  // The edit field may report text set by code as the user's change.
  TScopeExit restore([this, setting = FSettingText] { FSettingText = setting; });
  FSettingText = true;
  // Calls the base directly, as this class's own SetText would look the text up among the items
  // and change the choice.
  TControl::SetText(value);
}

void TCustomComboBox::DestroyWnd() {
  // Index and items must be read while the window still exists; without it both answers would come
  // from the saved list that is being filled here.
  FSavedItemIndex = ItemIndex();
  FSaved->Clear();
  for (int i = 0; i < FItems->Count(); ++i) FSaved->AddObject(FItems->Strings(i), FItems->Objects(i));
  TWinControl::DestroyWnd();
  // A drop-down list's text is its chosen item, kept by the index.
  if (FStyle == csDropDownList) FText.clear();
}

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  // What the form gave while the items were still being read: the text
  // chooses its item unless an index was given.
  int index = std::exchange(FLoadedItemIndex, -1);
  std::string text = std::exchange(FText, std::string());
  // With index 2 and text "abc" from the form, item 2 is chosen and the edit field then shows
  // "abc"; a drop-down list drops the text. With text alone, SetText looks for the matching item.
  if (index != -1) SetItemIndex(index);
  if (text.empty()) return;
  if (index == -1)
    SetText(text);
  else if (FStyle != csDropDownList)
    SetEditText(text);
}

void TCustomComboBox::CheckIndex(int index) {
  if (index < 0 || index >= FItems->Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ") of combo box '" + Name() + "'");
}

int TCustomComboBox::ItemIndex() {
  if (!HandleAllocated()) return FSavedItemIndex;
  // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is chosen, the same value the saved index
  // uses for none.
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(int value) {
  if (!HandleAllocated() && ComponentState().Contains(csLoading)) {
    FLoadedItemIndex = value;
    return;
  }
  if (value != -1) CheckIndex(value);
  if (!HandleAllocated()) {
    FSavedItemIndex = value;
    return;
  }
  // Setting the same index again would make the window rewrite the edit field. CB_SETCURSEL sends
  // no CBN_SELCHANGE, so OnChange stays quiet.
  if (ItemIndex() != value) SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

std::string TCustomComboBox::Text() {
  if (FStyle != csDropDownList) return TControl::GetText();
  int index = ItemIndex();
  return index >= 0 && index < FItems->Count() ? FItems->Strings(index) : std::string();
}

void TCustomComboBox::SetText(const std::string& value) {
  if (!HandleAllocated() && ComponentState().Contains(csLoading)) {
    // The items may still come: Loaded sorts it out.
    FText = value;
    return;
  }
  // Empty text means no choice and is not searched for, even if an item is empty.
  int index = value.empty() ? -1 : FItems->IndexOf(value);
  if (FStyle == csDropDownList && index < 0 && !value.empty())
    throw EInvalidOperation("Text '" + value + "' is not an item of drop-down list '" + Name() + "'");
  SetItemIndex(index);
  // The edit field is written last, so it ends up with the text given and not with what setting
  // the index put there.
  if (FStyle != csDropDownList) SetEditText(value);
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  if (FStyle != csDropDownList) SetEditText("");
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  // The list type is a creation style, so a change needs a new window; FStyle is set first because
  // CreateParams reads it.
  RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(int value) {
  if (value < 1)
    throw EInvalidOperation("DropDownCount " + std::to_string(value) + " of combo box '" + Name() + "' is below 1");
  FDropDownCount = value;
}

bool TCustomComboBox::DroppedDown() {
  return HandleAllocated() && SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool value) {
  SendMessageW(Handle(), CB_SHOWDROPDOWN, value, 0);
}

void TCustomComboBox::AdjustDropDown() {
  if (FStyle == csSimple) return;
  // With a DropDownCount of 8, 20 items give 8 rows, 3 give 3 and an empty list gives 1. The clamp
  // needs an upper bound of at least 1, which SetDropDownCount enforces.
  int count = std::clamp(FItems->Count(), 1, FDropDownCount);
  auto itemHeight = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
  // The field keeps its height; the rest of the requested height is the list's.
  SetWindowPos(Handle(), nullptr, 0, 0, Width(), Height() + itemHeight * count + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::CNCommand(TMessage& m) {
  switch (HIWORD(m.WParam)) {
  case CBN_DROPDOWN: AdjustDropDown(); break;
  case CBN_SELCHANGE:
    // The edit field takes the picked item's text only after this; the
    // handler should already see it.
    if (FStyle != csDropDownList) {
      int index = ItemIndex();
      if (index >= 0) SetEditText(FItems->Strings(index));
    }
    Change();
    break;
  case CBN_EDITCHANGE:
    // FSettingText is on while SetEditText runs, so text set by code does not raise OnChange.
    if (!FSettingText) Change();
    break;
  default: break;
  }
}

void TCustomComboBox::WMPaint(TMessage& m) {
  // The callback starts the handler search at TWinControl, past this class's WMPaint, which would
  // otherwise be called again from within itself.
  controls_internal::PaintNativeControl(
      this, m, [](TWinControl* c, TMessage& msg) { c->DispatchFrom(&TWinControl::StaticClass(), msg); });
}
