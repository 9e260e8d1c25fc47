// The image editor: a value chosen from a list of value strings, each with
// a description and an image; the cell shows the image (and the
// description) and the drop-down list shows both. Nothing is typed: the
// value changes by the list, the arrow keys, the mouse wheel or the first
// letter of a description.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/editors/dropdownedit.h"
#include "inplace/lists/listfill.h"
#include "inplace/namespace.h"

class TChangeLink;
class TCustomImageList;
class TStrings;
class TStringList;

namespace tarnel::inplace {

class TdxPopupImageListBox;

class TdxImageEditViewData : public TdxDropDownEditViewData {
  DECLARE_CLASS(TdxImageEditViewData, TdxDropDownEditViewData)
public:
  bool DefaultImages = true;
  TStrings* Descriptions = nullptr;
  TStrings* ImageIndexes = nullptr;
  TCustomImageList* Images = nullptr;
  bool ShowDescription = true;
  TStrings* Values = nullptr;
  // Where a host that stamps its values keeps their positions, with the
  // values' stamp; none for values found afresh.
  TdxItemsLookup* ValuesLookup = nullptr;
  uint64_t ValuesStamp = 0;
};

// Where `text` stands among `values`: `imageIndex` is its position (or the
// ImageIndexes entry there as a number, -1 when it is none, without default
// images); `descriptionIndex` the position when a description exists for
// it, else -1. The position comes from `lookup` when given, for values of
// `stamp`.
void dxFindImageEditItem(const std::string& text, TStrings* imageIndexes, int& descriptionIndex, int& imageIndex,
                         bool defaultImages, TStrings* values, TStrings* descriptions,
                         TdxItemsLookup* lookup = nullptr, uint64_t stamp = 0);

class TdxInplaceImageEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceImageEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceImageEdit(TComponent* owner);
  ~TdxInplaceImageEdit() override;

  // The list setters take the items only when they differ from those held,
  // so that a host handing them over again keeps the filled list. A host
  // that stamps its lists (TdxItemsStamp) hands each over with its stamp:
  // a list handed over again with the stamp it was taken with is kept
  // without comparing it.

  // Makes `text` the value when it differs, the value may change and the
  // editor may modify it, and marks the editor modified.
  virtual void SetValueText(const std::string& text);

  bool DefaultImages() const { return FDefaultImages; }
  void SetDefaultImages(bool value);
  TStrings* Descriptions() const;
  void SetDescriptions(TStrings* value);
  void SetDescriptions(TStrings* value, uint64_t stamp);
  TStrings* ImageIndexes() const;
  void SetImageIndexes(TStrings* value);
  void SetImageIndexes(TStrings* value, uint64_t stamp);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  bool Incremental() const { return FIncremental; }
  void SetIncremental(bool value) { FIncremental = value; }
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool value);
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool value);
  TStrings* Values() const;
  void SetValues(TStrings* value);
  void SetValues(TStrings* value, uint64_t stamp);
  TdxPopupImageListBox* PopupListBox() const { return FPopupListBox; }

  // --- Protocol ----------------------------------------------------------------------------
  TdxEditViewData* CreateViewData(bool fromData) override;
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;
  int GetEditHeight(TdxEditViewData* viewData) override;
  bool HasEditWindow() override { return false; }
  bool CanRestoreText() override { return true; }
  TClass GetViewDataClass() const override { return &TdxImageEditViewData::StaticClass(); }
  void CloseUp(bool accept) override;
  void StepValue(int delta, bool cyclic) override;
  void DropDown() override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

private:
  void ImageListChange(TObject* sender);
  void LinkImages(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value);
  // What the list shows for value `index`: its description, and its
  // image index (-2 for none).
  std::string ItemDescription(int index);
  int ItemImage(int index);
  int ValueIndex();
  // Around a change of the values: the open list's highlighted value is
  // noted, then the list follows the values.
  void NoteListChoice();
  void ListFollowsItems();
  void SelectValue(int index);
  // Takes `value` through `set` unless `held` says the list holds the
  // items of `stamp`.
  void TakeStamped(TStrings* value, uint64_t stamp, uint64_t& held, void (TdxInplaceImageEdit::*set)(TStrings*));

  bool FDefaultImages = true;
  std::unique_ptr<TStringList> FDescriptions;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TStringList> FImageIndexes;
  TCustomImageList* FImages = nullptr;
  bool FIncremental = false;
  std::unique_ptr<TChangeLink> FLargeImageChangeLink;
  TCustomImageList* FLargeImages = nullptr;
  bool FMultiLineText = false;
  TdxPopupImageListBox* FPopupListBox = nullptr;  // owned as a component
  bool FShowDescription = true;
  std::unique_ptr<TStringList> FValues;
  // The stamps the lists came with; 0 once they change otherwise.
  uint64_t FDescriptionsStamp = 0;
  uint64_t FImageIndexesStamp = 0;
  uint64_t FValuesStamp = 0;
  TdxListFillCache FListFill;
  // The value the open list highlighted before the values changed.
  std::string FListChoice;
  // The first half of a character typed as a surrogate pair: the search
  // waits for the second, as it goes by whole characters.
  wchar_t FHighSurrogate = 0;
};

}  // namespace tarnel::inplace
