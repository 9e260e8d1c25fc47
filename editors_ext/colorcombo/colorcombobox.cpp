// The colour combo editor: its value as a colour, the recent list kept on
// accepted choices, and custom colours through the dialog service.
#include "editors_ext/colorcombo/colorcombobox.h"

#include "editors_ext/extbase/extdrawing.h"
#include "editors_ext/extbase/extsettings.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/dialogs.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

// Lets a combo box hold a colour as its edit value and offer recent colours above the others. The
// list box and the lookup data keep no colours themselves: both ask the edit's active properties,
// where a row index stands for a colour. A choice arrives through CloseUp or SelectCustomColor,
// goes to the recent list in UpdateMRUList, and the lookup key may then move to the recent row.
// UpdateDisplayValue goes the other way and derives FColorValue from the current key, with
// FNoItemColor for a value that has no row.
IMPLEMENT_CLASS(TcxCustomColorComboBoxListBox)

namespace {
// Room under the last recent colour for the double line.
constexpr int kSeparatorHeight = 3;
} // namespace

// Gives null without an edit or with properties of another class; the callers test for that and
// fall back to plain behaviour.
TcxCustomColorComboBoxProperties* TcxCustomColorComboBoxListBox::ColorProperties() const {
  return Edit() ? dynamic_cast<TcxCustomColorComboBoxProperties*>(Edit()->ActiveProperties()) : nullptr;
}

TcxCustomColorComboBoxListBox::TcxCustomColorComboBoxListBox(TComponent* owner) : TcxComboBoxListBox(owner) {
  // Rows need heights of their own because the last recent one is taller by the separator.
  SetStyle(lbOwnerDrawVariable);
}

int TcxCustomColorComboBoxListBox::GetHeightForRows(int rowCount) {
  int height = 0;
  // The heights are added up, not multiplied, since they differ: three rows of 16 whose second is
  // the last recent one need 16 + 19 + 16 = 51.
  for (int i = 0; i < rowCount; ++i) height += GetItemHeight(i);
  return height;
}

void TcxCustomColorComboBoxListBox::RecreateWindow() {
  if (HandleAllocated()) RecreateWnd();
}

int TcxCustomColorComboBoxListBox::GetItemHeight(int index) {
  int height = std::max(TcxComboBoxListBox::GetItemHeight(index), 16);
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  // With no recent colours the last index is -1; the test for index >= 0 keeps an index of -1 from
  // matching it.
  if (properties && index >= 0 && index == properties->MRUColors()->Count() - 1) height += kSeparatorHeight;
  return height;
}

void TcxCustomColorComboBoxListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // True means the row has been drawn already.
  if (DoDrawItem(index, rect, state)) return;
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  if (!properties) {
    TcxComboBoxListBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas* canvas = Canvas();
  TColor background = canvas->Brush()->Color();
  bool lastRecent = index == properties->MRUColors()->Count() - 1;
  TRect box = rect;
  // Box and text stay above the separator, while FillRect below still takes the whole row, so the
  // room for the lines gets the background too.
  if (lastRecent) box.Bottom -= kSeparatorHeight;
  canvas->FillRect(rect);
  if (properties->ShowDescriptions()) {
    TRect text = box;
    // The row is split without overlap: with a row from 0 to 120 and a box width of 30, a left box
    // takes 0 to 30 and the text 30 to 120; otherwise the box takes 90 to 120 and the text 0 to
    // 90. Without descriptions the box fills the row.
    if (properties->ColorBoxAlign() == cbaLeft) {
      box.Right = box.Left + properties->ColorBoxWidth();
      text.Left = box.Right;
    } else {
      box.Left = box.Right - properties->ColorBoxWidth();
      text.Right = box.Left;
    }
    std::wstring caption = Utf8ToWide(" " + properties->GetDescriptionByIndex(index));
    // Measuring puts the canvas's font and its colour (the selected row's
    // too) into the device context the text goes to.
    canvas->TextExtent({});
    RECT rc{text.Left, text.Top, text.Right, text.Bottom};
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc,
                DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | (UseRightToLeftReading() ? DT_RTLREADING : 0u));
  }
  TcxCanvas cxCanvas(canvas);
  cxDrawColorBox(&cxCanvas, box, properties->ColorBoxFrameColor(), properties->GetColorByIndex(index), background,
                 cxdcColor);
  if (lastRecent) {
    canvas->Pen()->SetColor(state.Contains(odSelected) ? clWindow : clWindowText);
    // Two lines with one blank pixel between them fill the 3 pixels kept free: a row ending at 19
    // has them at 16 and 18.
    for (int y : {rect.Bottom - 3, rect.Bottom - 1}) {
      canvas->MoveTo(rect.Left, y);
      canvas->LineTo(rect.Right, y);
    }
  }
  // Puts back the colour the brush had on entry, before the focus rectangle is drawn.
  canvas->Brush()->SetColor(background);
  if (state.Contains(odSelected)) canvas->DrawFocusRect(rect);
}

IMPLEMENT_CLASS(TcxColorComboBoxLookupData)

TcxCustomColorComboBoxProperties* TcxColorComboBoxLookupData::ColorProperties() {
  return Edit() ? dynamic_cast<TcxCustomColorComboBoxProperties*>(Edit()->ActiveProperties()) : nullptr;
}

std::string TcxColorComboBoxLookupData::GetItem(int index) {
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  return properties ? properties->GetDescriptionByIndex(index) : std::string();
}

int TcxColorComboBoxLookupData::GetItemCount() {
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  return properties ? properties->ItemCount() : 0;
}

void TcxColorComboBoxLookupData::SelectColorItem(TColor color) {
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  if (!properties || CurrentKey() < properties->MRUColors()->Count() - 1) return;
  int index = properties->MRUColors()->GetIndexByColor(color);
  if (index >= 0) InternalSetCurrentKey(index);
}

void TcxColorComboBoxLookupData::SyncCurrentKey() {
  TcxCustomColorComboBoxProperties* properties = ColorProperties();
  // A value without a row gives key -1. Edit() can be used here because properties are found only
  // through an existing edit.
  InternalSetCurrentKey(properties ? properties->IndexOfValue(Edit()->EditValue()) : -1);
}

IMPLEMENT_CLASS(TcxCustomColorComboBox)

TcxCustomColorComboBox::TcxCustomColorComboBox(TComponent* owner) : TcxCustomComboBox(owner) {}

// The colour dialog takes the real focus away; the editor still reports itself as focused until
// the dialog has closed.
bool TcxCustomColorComboBox::Focused() { return FDialogOpen || TcxCustomComboBox::Focused(); }

TSize TcxCustomColorComboBox::GetPopupContentSize() {
  TSize size = TcxCustomComboBox::GetPopupContentSize();
  // The base size leaves out the colour box, so its width is added or the descriptions would lack
  // that room.
  size.cx += ActiveProperties()->ColorBoxWidth();
  return size;
}

void TcxCustomColorComboBox::InitializePopupWindow() {
  TcxCustomComboBox::InitializePopupWindow();
  PopupWindow()->Sizeable = ActiveProperties()->PopupSizeable();
}

void TcxCustomColorComboBox::Loaded() {
  TcxCustomComboBox::Loaded();
  // The items are looked up only once loading is done. A loaded colour that no item has does not
  // become the edit value here.
  if (ActiveProperties()->Items()->GetIndexByColor(FColorValue) >= 0) SetEditValue(Variant(int32_t{FColorValue}));
}

void TcxCustomColorComboBox::PropertiesChanged(TObject* sender) {
  // Adjusting the buttons may change the properties and lead back here; the nested call returns at
  // once. The scope exit clears the flag even when something throws.
  if (FPropertiesChanging) return;
  FPropertiesChanging = true;
  TScopeExit done([this] { FPropertiesChanging = false; });
  TcxCustomColorComboBoxProperties* properties = ActiveProperties();
  cxUpdateGlyphButtonKind(properties, properties->AllowSelectColor() ? 1 : 0);
  TcxCustomComboBox::PropertiesChanged(sender);
}

void TcxCustomColorComboBox::InternalSetEditValue(const Variant& value, bool validateEditValue) {
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomComboBox::InternalSetEditValue(value, validateEditValue);
}

TClass TcxCustomColorComboBox::GetPropertiesClass() const { return &TcxColorComboBoxProperties::StaticClass(); }

void TcxCustomColorComboBox::SetColorValue(TColor value) {
  if (value == FColorValue) return;
  FColorValue = value;
  // Has to be set before SetEditValue: for a colour without a row the key is -1, and
  // UpdateDisplayValue then takes FColorValue from this field.
  FNoItemColor = value;
  SetEditValue(Variant(int32_t{value}));
}

Variant TcxCustomColorComboBox::LookupKeyToEditValue(int key) {
  // Key -1 stands for no row and becomes Null, so an empty choice differs from every colour, black
  // included.
  if (key == -1) return Null();
  return Variant(int32_t{ActiveProperties()->GetColorByIndex(key)});
}

void TcxCustomColorComboBox::SelectCustomColor() {
  TcxCustomColorComboBoxProperties* properties = ActiveProperties();
  TColor color = clNone;
  std::string description;
  bool addToList = true;
  if (properties->ColorDialogType() == cxcdtDefault) {
    TColorDialogRequest request;
    request.Color = FColorValue;
    FDialogOpen = true;
    // The flag falls at the end of this block, on cancel and on an exception too, so the handler
    // below already runs without it.
    TScopeExit closed([this] { FDialogOpen = false; });
    if (!Service<TDialogService>().ExecuteColor(request)) return;
    color = request.Color;
  }
  // The handler runs after an accepted dialog and also when the default dialog is not used; in
  // that case color enters as clNone.
  if (properties->OnSelectCustomColor) properties->OnSelectCustomColor(this, color, description, addToList);
  // Looked up after the handler, because the colour to use is settled only then.
  int index = properties->IndexOfColor(color);
  if (addToList && index == -1) {
    // AddColor may return null, so the custom mark is set only on an item it really gave.
    if (TcxColorComboBoxItem* item = properties->Items()->AddColor(color, description)) item->SetIsCustomColor(true);
    properties->AddMRUColor(color);
  } else if (LookupData()) {
    LookupData()->SetCurrentKey(index);
  }
  UpdateMRUList(color);
  // With addToList false the edit value stays as it is, and so it does when editing is refused.
  if (!addToList || !DoEditing()) return;
  SetColorValue(color);
  // The colour can stand in two rows, among the recent ones and among the others; the key is set
  // to the recent row.
  if (LookupData()) LookupData()->SetCurrentKey(properties->MRUColors()->GetIndexByColor(color));
  SetModifiedAfterEnter(true);
  if (CanPostEditValue()) PostEditValue();
}

void TcxCustomColorComboBox::UpdateMRUList(TColor color) {
  TcxMRUColorAction action = ActiveProperties()->AddMRUColor(color);
  // Only an added or moved colour shifts the recent rows, so with any other outcome the key can
  // stay.
  if (action != TcxMRUColorAction::Moved && action != TcxMRUColorAction::Added) return;
  if (LookupData()) LookupData()->SelectColorItem(color);
}

void TcxCustomColorComboBox::UpdateDisplayValue() {
  TcxCustomComboBox::UpdateDisplayValue();
  // Read after the base call, so that the colour follows the key as that call leaves it.
  int key = LookupData() ? LookupData()->CurrentKey() : -1;
  FColorValue = key == -1 ? FNoItemColor : ActiveProperties()->GetColorByIndex(key);
}

void TcxCustomColorComboBox::ClearColorValue() {
  SetEditValue(Null());
  // With Null there is no row, so the colour falls back to the one kept for values without an
  // item.
  FColorValue = FNoItemColor;
  SetModifiedAfterEnter(true);
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) PostEditValue();
}

void TcxCustomColorComboBox::CloseUp(bool accept) {
  TcxCustomComboBox::CloseUp(accept);
  // A cancelled popup does not touch the recent list. The accepted colour is read from the key
  // before the list is updated, because the update can change which colour an index stands for.
  if (accept && LookupData()) UpdateMRUList(ActiveProperties()->GetColorByIndex(LookupData()->CurrentKey()));
}

void TcxCustomColorComboBox::DoButtonClick(int buttonVisibleIndex) {
  TcxCustomComboBox::DoButtonClick(buttonVisibleIndex);
  TcxCustomEditViewInfo* vi = EditViewInfo();
  // The visible index counts only the buttons shown, so the button's own ButtonIndex decides;
  // button 1 starts the choice of a custom colour. The bounds are checked after the base call,
  // whose handlers may have changed the buttons.
  if (buttonVisibleIndex >= 0 && buttonVisibleIndex < vi->ButtonCount() &&
      vi->Button(buttonVisibleIndex)->ButtonIndex == 1)
    SelectCustomColor();
}

void TcxCustomColorComboBox::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_DELETE && DoEditing()) {
    ClearColorValue();
    // A key of 0 marks Delete as used up; the base does not see it, and the whole value is cleared
    // instead of a character.
    key = 0;
    return;
  }
  TcxCustomComboBox::DoEditKeyDown(key, shift);
}

IMPLEMENT_CLASS(TcxColorComboBoxPopupWindow)

IMPLEMENT_PUBLISHED_CLASS(TcxColorComboBox) {
  using C = TcxColorComboBox;
  p.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  p.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  p.Property("ColorValue", &C::ColorValue, &C::SetColorValue).Default(clWindow).Idents(ColorIdentifiers());
  p.Redeclare("ParentColor").Default(false);
  p.Property("Properties", &C::Properties, &C::SetProperties);
  p.Property("Style", &C::Style, &C::SetStyle);
}

TClass TcxColorComboBox::GetPropertiesClass() const { return &TcxColorComboBoxProperties::StaticClass(); }

}  // namespace tarnel::editors_ext
