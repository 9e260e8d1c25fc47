// The image editor.
#include "inplace/lists/imageedit.h"

#include <algorithm>

#include "inplace/drawing/bitmapdrawing.h"
#include "inplace/inplace_internal.h"
#include "inplace/lists/popuplistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Keeps three parallel string lists, in which one position gives a value, its description and its
// image number, and lets the user pick a value from them. The drop-down list, the keys and the
// typed search each find a position and end in SetValueText. Painting goes the other way:
// CreateViewData lends the lists to a view data object, and Draw looks the value's text up with
// dxFindImageEditItem, paints the image and leaves the text to the base class. A change in a list
// clears its stamp, is reported to FListFill and reaches an open drop-down through
// ListFollowsItems.
IMPLEMENT_CLASS(TdxImageEditViewData)
IMPLEMENT_CLASS(TdxInplaceImageEdit)

void dxFindImageEditItem(const std::string& text, TStrings* imageIndexes, int& descriptionIndex, int& imageIndex,
                         bool defaultImages, TStrings* values, TStrings* descriptions, TdxItemsLookup* lookup,
                         uint64_t stamp) {
  imageIndex = !values ? -1 : lookup ? lookup->IndexOf(values, stamp, text) : values->IndexOf(text);
  // Taken before imageIndex may turn from a position into an image number. With values "a", "b",
  // image indexes "4", "x", two descriptions and no default images, "b" gives description 1 and
  // image -1, while "a" gives 0 and 4.
  descriptionIndex = descriptions && imageIndex < descriptions->Count() ? imageIndex : -1;
  if (!defaultImages && imageIndexes && imageIndex >= 0 && imageIndex < imageIndexes->Count())
    imageIndex = StrToIntDef(imageIndexes->Strings(imageIndex), -1);
}

TdxInplaceImageEdit::TdxInplaceImageEdit(TComponent* owner)
    : TdxInplaceDropDownEdit(owner),
      FDescriptions(std::make_unique<TStringList>()),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FImageIndexes(std::make_unique<TStringList>()),
      FLargeImageChangeLink(std::make_unique<TChangeLink>()),
      FValues(std::make_unique<TStringList>()) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  SetControlStyle(style);
  FPopupListBox = new TdxPopupImageListBox(this);
  FPopupListBox->SetVisible(false);
  TControlStyle listStyle = FPopupListBox->ControlStyle();
  listStyle.Include(csReplicatable);
  FPopupListBox->SetControlStyle(listStyle);
  // The list shows each value's description and image from the editor's
  // own lists: nothing is copied into it.
  FPopupListBox->SetStyle(lbVirtualOwnerDraw);
  FPopupListBox->OnData = [this](TWinControl*, int index, std::string& data) { data = ItemDescription(index); };
  FPopupListBox->OnDataObject = [this](TWinControl*, int index, TObject*& object) {
    object = TdxPopupImageListBox::ImageIndexObject(ItemImage(index));
  };
  FPopupListBox->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    ListMouseUp(sender, button, shift, x, y);
  };
  SetImmediatePopupStyle(true);
  FImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  FLargeImageChangeLink->OnChange = [this](TObject* sender) { ImageListChange(sender); };
  // OnChanging comes before the items move, while the highlighted row still names the right
  // string; OnChange, set below, comes after.
  FValues->OnChanging = [this](TObject*) { NoteListChoice(); };
  // The stamp is captured by reference, so each list clears its own member. This also covers edits
  // made directly through Values(), Descriptions() or ImageIndexes(), which pass no setter.
  auto follow = [this](TStringList* list, uint64_t& stamp) {
    list->OnChange = [this, &stamp](TObject*) {
      stamp = 0;
      FListFill.ItemsChanged();
      ListFollowsItems();
    };
  };
  follow(FValues.get(), FValuesStamp);
  follow(FDescriptions.get(), FDescriptionsStamp);
  follow(FImageIndexes.get(), FImageIndexesStamp);
}

TdxInplaceImageEdit::~TdxInplaceImageEdit() {
  // The active list is dropped first, so that it does not point at the box deleted below. Clearing
  // the images takes the change links off the image lists before the links themselves are
  // destroyed.
  SetActiveList(nullptr);
  SetImages(nullptr);
  SetLargeImages(nullptr);
  // The list goes while this editor, the owner of its window, still exists.
  delete FPopupListBox;
  FPopupListBox = nullptr;
}

TStrings* TdxInplaceImageEdit::Descriptions() const { return FDescriptions.get(); }
TStrings* TdxInplaceImageEdit::ImageIndexes() const { return FImageIndexes.get(); }
TStrings* TdxInplaceImageEdit::Values() const { return FValues.get(); }

void TdxInplaceImageEdit::SetValueText(const std::string& text) {
  // An equal text returns before SetModified, so choosing the current value again does not mark
  // the editor modified.
  if (text == GetText() || !CanEditValue() || !CanModify()) return;
  SetText(text);
  SetModified(true);
}

// --- Settings ----------------------------------------------------------------------------------------

void TdxInplaceImageEdit::SetDefaultImages(bool value) {
  if (value == FDefaultImages) return;
  FDefaultImages = value;
  FListFill.ItemsChanged();
  Invalidate();
}

// Only the editor is repainted: the drop-down list takes its text from ItemDescription, which does
// not look at this setting.
void TdxInplaceImageEdit::SetShowDescription(bool value) {
  if (value == FShowDescription) return;
  FShowDescription = value;
  Invalidate();
}

void TdxInplaceImageEdit::SetDescriptions(TStrings* value) {
  // Equal strings and objects mean no Assign, hence no OnChange: the stamp and the measured width
  // survive. The setters for image indexes and values work the same way.
  if (value && dxSameItems(FDescriptions.get(), value)) return;
  FDescriptions->Assign(value);
  LayoutChanged();
}

void TdxInplaceImageEdit::SetImageIndexes(TStrings* value) {
  if (value && dxSameItems(FImageIndexes.get(), value)) return;
  FImageIndexes->Assign(value);
  LayoutChanged();
}

void TdxInplaceImageEdit::SetValues(TStrings* value) {
  if (value && dxSameItems(FValues.get(), value)) return;
  FValues->Assign(value);
  LayoutChanged();
}

void TdxInplaceImageEdit::TakeStamped(TStrings* value, uint64_t stamp, uint64_t& held,
                                      void (TdxInplaceImageEdit::*set)(TStrings*)) {
  // Stamp 0 never matches, so such a list always goes through the comparing setter.
  if (value && stamp && stamp == held) return;
  (this->*set)(value);
  // Must follow the setter, as Assign raises OnChange, which sets the stamp to 0. With 5 held, a
  // direct edit makes it 0, so a list that comes again with 5 is taken anew. If the setter finds
  // equal items, just the stamp is updated.
  if (value) held = stamp;
}

void TdxInplaceImageEdit::SetDescriptions(TStrings* value, uint64_t stamp) {
  TakeStamped(value, stamp, FDescriptionsStamp, &TdxInplaceImageEdit::SetDescriptions);
}

void TdxInplaceImageEdit::SetImageIndexes(TStrings* value, uint64_t stamp) {
  TakeStamped(value, stamp, FImageIndexesStamp, &TdxInplaceImageEdit::SetImageIndexes);
}

void TdxInplaceImageEdit::SetValues(TStrings* value, uint64_t stamp) {
  TakeStamped(value, stamp, FValuesStamp, &TdxInplaceImageEdit::SetValues);
}

void TdxInplaceImageEdit::SetMultiLineText(bool value) {
  if (value == FMultiLineText) return;
  FMultiLineText = value;
  FListFill.ItemsChanged();
  LayoutChanged();
}

void TdxInplaceImageEdit::LinkImages(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value) {
  if (value == field) return;
  // The list's rows are measured with the images.
  FListFill.ItemsChanged();
  // The old image list must let go of the link and of this editor before the field is overwritten,
  // because the field is the way to reach it.
  if (field) {
    field->UnRegisterChanges(link);
    field->RemoveFreeNotification(this);
  }
  field = value;
  if (field) {
    field->RegisterChanges(link);
    field->FreeNotification(this);
  }
  if (!Destroying()) LayoutChanged();
}

void TdxInplaceImageEdit::SetImages(TCustomImageList* value) { LinkImages(FImages, FImageChangeLink.get(), value); }

void TdxInplaceImageEdit::SetLargeImages(TCustomImageList* value) {
  LinkImages(FLargeImages, FLargeImageChangeLink.get(), value);
}

void TdxInplaceImageEdit::ImageListChange(TObject* sender) {
  if (sender != FImages && sender != FLargeImages) return;
  FListFill.ItemsChanged();
  LayoutChanged();
}

void TdxInplaceImageEdit::Notification(TComponent* component, TOperation operation) {
  TdxInplaceDropDownEdit::Notification(component, operation);
  if (operation != opRemove) return;
  // Two separate tests, since one image list can serve as both the normal and the large images.
  if (component == FImages) SetImages(nullptr);
  if (component == FLargeImages) SetLargeImages(nullptr);
}

// --- Look -------------------------------------------------------------------------------------------------

TdxEditViewData* TdxInplaceImageEdit::CreateViewData(bool fromData) {
  TdxEditViewData* viewData = TdxInplaceDropDownEdit::CreateViewData(fromData);
  // No focus frame in a cell or over an open list.
  viewData->Focused = viewData->Focused && !IsInplace() && !IsPopupActive();
  if (FMultiLineText) viewData->VertPlacement = 3;
  // The view data borrows these pointers and owns none of them: the lists belong to the editor, so
  // the view data must not be used after the editor is gone.
  if (auto* data = dynamic_cast<TdxImageEditViewData*>(viewData)) {
    data->DefaultImages = FDefaultImages;
    data->Descriptions = FDescriptions.get();
    data->ImageIndexes = FImageIndexes.get();
    data->Images = FImages;
    data->ShowDescription = FShowDescription;
    data->Values = FValues.get();
  }
  return viewData;
}

bool TdxInplaceImageEdit::Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) {
  auto* data = dynamic_cast<TdxImageEditViewData*>(viewData);
  if (!data) return TdxInplaceDropDownEdit::Draw(dc, r, windowPaint, viewData);
  std::string text = VarIsNull(data->Value) ? std::string() : VarToStr(data->Value);
  int description = -1, image = -1;
  dxFindImageEditItem(text, data->ImageIndexes, description, image, data->DefaultImages, data->Values,
                      data->Descriptions, data->ValuesLookup, data->ValuesStamp);
  TCustomImageList* images = data->Images;
  const int imageWidth = images ? images->Width() : 0;
  const int imageHeight = images ? images->Height() : 0;
  const bool drawImage = images && image >= 0 && image < images->Count();
  // The base class draws the text from data->Value, so Value, and at times Transparent, are
  // changed for that call. The originals are kept here and put back afterwards, as the caller may
  // use the view data again.
  TRect rect = r;
  const Variant value = data->Value;
  const bool transparent = data->Transparent;
  if (data->ShowDescription) {
    // A value without a description shows its own text.
    if (description != -1) text = data->Descriptions->Strings(description);
    if (imageWidth > 0) {
      const TRect column{rect.Left, rect.Top, rect.Left + imageWidth, rect.Bottom};
      // The text area shrinks even when only measuring or when no image is found, so that texts
      // line up and measured sizes match drawn ones. With a left edge of 0 and images 16 wide, the
      // text starts at 16.
      rect.Left = column.Right;
      if (!data->MeasureOnly) {
        // The base call fills no more than the narrowed rectangle, so the image column needs its
        // own background, with or without an image.
        if (!data->Transparent) inplace_detail::FillWith(dc, column, data->Brush);
        if (drawImage) dxDrawImage(dc, column.Left, column.Top + (column.Height() - imageHeight) / 2, images, image);
      }
    }
  } else {
    if (imageWidth > 0 && !data->MeasureOnly) {
      if (!data->Transparent) inplace_detail::FillWith(dc, rect, data->Brush);
      if (drawImage)
        dxDrawImage(dc, rect.Left + (rect.Width() - imageWidth) / 2, rect.Top + (rect.Height() - imageHeight) / 2,
                    images, image);
      // The text pass must not fill over the image.
      data->Transparent = true;
    }
    text.clear();
  }
  data->Value = Variant(text);
  const bool drawn = TdxInplaceDropDownEdit::Draw(dc, rect, windowPaint, viewData);
  data->Value = value;
  data->Transparent = transparent;
  return drawn;
}

// The image can only raise the height: a text height of 13 with images 16 high gives 16.
int TdxInplaceImageEdit::GetEditHeight(TdxEditViewData* viewData) {
  const int height = TdxInplaceDropDownEdit::GetEditHeight(viewData);
  return FImages ? std::max(height, FImages->Height()) : height;
}

// --- Choosing values ---------------------------------------------------------------------------------

std::string TdxInplaceImageEdit::ItemDescription(int index) {
  return index >= 0 && index < FDescriptions->Count() ? FDescriptions->Strings(index) : std::string();
}

int TdxInplaceImageEdit::ItemImage(int index) {
  int image = index;
  // With image indexes "7", "x", position 0 gives 7; positions 1 (not a number) and 2 (past the
  // end) give -1, which is returned as -2.
  if (!FDefaultImages) image = index < FImageIndexes->Count() ? StrToIntDef(FImageIndexes->Strings(index), -1) : -1;
  return image < 0 ? -2 : image;
}

int TdxInplaceImageEdit::ValueIndex() { return FValues->IndexOf(GetText()); }

// An index outside the values is ignored, so callers may pass -1 or a description's position that
// has no value.
void TdxInplaceImageEdit::SelectValue(int index) {
  if (index >= 0 && index < FValues->Count()) SetValueText(FValues->Strings(index));
}

void TdxInplaceImageEdit::StepValue(int delta, bool cyclic) {
  if (GetReadOnly() || FValues->Count() == 0) return;
  const int current = ValueIndex();
  // Steps stop at the ends, and a text that is no value goes to the first one. With ten values, a
  // step of 7 from position 3 gives 9, and a step of -7 gives 0.
  const int index = current < 0 ? 0 : std::clamp(current + delta, 0, FValues->Count() - 1);
  SelectValue(index);
}

void TdxInplaceImageEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // In a cell these keys choose values only when FIncremental is set. Each handled key becomes 0,
  // so neither the column move below nor the base class acts on it again.
  if (!IsInplace() || FIncremental) {
    switch (key) {
    case VK_PRIOR: StepValue(1 - DropDownRows(), false); key = 0; break;
    case VK_NEXT: StepValue(DropDownRows() - 1, false); key = 0; break;
    case VK_END:
      if (!GetReadOnly()) SelectValue(FValues->Count() - 1);
      key = 0;
      break;
    case VK_HOME:
      if (!GetReadOnly()) SelectValue(0);
      key = 0;
      break;
    case VK_LEFT:
    case VK_UP: StepValue(-1, false); key = 0; break;
    case VK_RIGHT:
    case VK_DOWN: StepValue(1, false); key = 0; break;
    default: break;
    }
  }
  if (IsInplace() && (key == VK_LEFT || key == VK_RIGHT)) MoveToAdjacentColumn(key == VK_LEFT);
  TdxInplaceDropDownEdit::KeyDown(key, shift);
}

void TdxInplaceImageEdit::KeyPress(wchar_t& key) {
  // Kept because the base class receives the key by reference and may change it.
  const wchar_t typedKey = key;
  // The search sees whole characters: a first half waits for its partner,
  // and a half without one is dropped.
  const std::wstring units = JoinTypedUnit(FHighSurrogate, typedKey);
  TdxInplaceDropDownEdit::KeyPress(key);
  if (typedKey < L' ' || FValues->Count() == 0 || units.empty()) return;
  const std::string typed = WideToUtf8(units);
  const int current = ValueIndex();
  const int count = FDescriptions->Count();
  // From the value after the current one to the end, then round from the start.
  const int first = current + 1;
  // The current position is tried last, so typing the same letter repeatedly walks through its
  // matches. With five descriptions and position 3 current, the order is 4, 0, 1, 2, 3.
  for (int step = 0; step < count; ++step) {
    const int i = (first + step) % count;
    if (!StartsText(typed, FDescriptions->Strings(i))) continue;
    if (i != current) SelectValue(i);
    return;
  }
}

void TdxInplaceImageEdit::WndProc(TMessage& message) {
  TdxInplaceDropDownEdit::WndProc(message);
  // Without this flag a dialog would use the arrow keys to move between controls, and KeyDown
  // would not see them.
  if (message.Msg == WM_GETDLGCODE) message.Result |= DLGC_WANTARROWS;
}

// --- The list ------------------------------------------------------------------------------------------

void TdxInplaceImageEdit::DropDown() {
  if (!CanEditValue()) return;
  if (!Focused() && CanFocus()) SetFocus();
  // Asked again because taking the focus can fail; the list opens only for a focused editor.
  if (!Focused()) return;
  DoEditButtonClick();
  // Counted after DoEditButtonClick, so values filled in during the click are included, and the
  // click runs even for an empty list.
  if (FValues->Count() == 0) return;

  TdxPopupImageListBox* list = FPopupListBox;
  SetActiveList(list);
  list->SetColor(Color());
  list->Font()->Assign(Font());
  list->SetImages(FLargeImages ? FLargeImages : FImages);
  list->SetMultiLineText(FMultiLineText);
  list->SetPopupBorderStyle(GetPopupBorder());
  list->SetShadow(Style()->Shadow());
  list->HandleNeeded();

  list->SetVirtualCount(FValues->Count());

  const int rows = std::min(FValues->Count(), DropDownRows());
  int clientWidth = DropDownWidth();
  if (clientWidth == 0) {
    // Measured once for the descriptions as they are.
    const int widest = FListFill.Widest(list->Font(), [&] {
      return dxWidestText(list->Font(), FValues->Count(), [&](int i) { return ItemDescription(i); });
    });
    const int imageWidth =
        FLargeImages ? FLargeImages->Width() : list->Images() ? list->Images()->Width() : list->RealItemHeight();
    // A widest text of 50 and images 16 wide give 52 + 16 + 4 = 72; without any text the 10
    // applies, giving 30. Lacking images, the row height stands in for the image width.
    clientWidth = std::max(10, widest + 2) + imageWidth + 4;
  }
  list->SetClientSize(clientWidth, rows * list->RealItemHeight());
  list->SetItemIndex(ValueIndex());
  ShowPopupList(list);
}

void TdxInplaceImageEdit::NoteListChoice() {
  FListChoice.clear();
  if (!ListVisible() || ActiveList() != FPopupListBox) return;
  const int index = FPopupListBox->ItemIndex();
  if (index >= 0 && index < FValues->Count()) FListChoice = FValues->Strings(index);
}

void TdxInplaceImageEdit::ListFollowsItems() {
  if (!ListVisible() || ActiveList() != FPopupListBox) return;
  if (FValues->Count() == 0) {
    // With no values left, CloseUp hides the list and stops at its range check, so DoCloseUp is
    // not called.
    CloseUp(false);
    return;
  }
  // The open list counts the values as they are now, and its highlight
  // stays on the value it was on; when that one went, it goes to the
  // editor's value (none when that is no value of the list).
  FPopupListBox->SetVirtualCount(FValues->Count());
  int index = FListChoice.empty() ? -1 : FValues->IndexOf(FListChoice);
  if (index < 0) index = ValueIndex();
  FPopupListBox->SetItemIndex(index);
  FPopupListBox->Invalidate();
}

void TdxInplaceImageEdit::CloseUp(bool accept) {
  if (!ListVisible()) return;
  HidePopupList(FPopupListBox);
  const int index = FPopupListBox->ItemIndex();
  // Closing without a highlighted value ends here. Otherwise DoCloseUp runs for a cancelled list
  // too, but the text changes only when the choice is accepted.
  if (index < 0 || index >= FValues->Count()) return;
  Variant value(FValues->Strings(index));
  DoCloseUp(value, accept);
  if (accept) SetValueText(VarToStr(value));
}

}  // namespace tarnel::inplace
