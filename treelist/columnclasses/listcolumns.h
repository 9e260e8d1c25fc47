// Columns whose popup is a list: the image column (values shown as images
// and descriptions), the pick column (a list of texts) and the MRU column
// (a pick list of the texts entered most recently).
#pragma once

#include <memory>
#include <string>

#include "inplace/lists/imageedit.h"
#include "inplace/lists/listfill.h"
#include "inplace/lists/mruedit.h"
#include "inplace/lists/pickedit.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/namespace.h"

class TChangeLink;
class TCustomImageList;
class TStringList;
class TStrings;

namespace tarnel::treelist {

class TdxInplaceTreeListImageEdit : public TdxInplaceImageEdit {
  DECLARE_CLASS(TdxInplaceTreeListImageEdit, TdxInplaceImageEdit)
public:
  explicit TdxInplaceTreeListImageEdit(TComponent* owner) : TdxInplaceImageEdit(owner) {}
};

using TdxTLImageColumnCloseUp = TEventHandler<void(TObject* Sender, std::string& Value, bool& Accept)>;

class TdxTreeListImageColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListImageColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListImageColumn(TComponent* owner);
  ~TdxTreeListImageColumn() override;

  bool DefaultImages() const { return FDefaultImages; }
  void SetDefaultImages(bool value);
  TStrings* Descriptions() const;
  void SetDescriptions(TStrings* value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TStrings* ImageIndexes() const;
  void SetImageIndexes(TStrings* value);
  bool Incremental = false;
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);
  // The same value as DropDownWidth.
  int ListWidth() const { return DropDownWidth; }
  void SetListWidth(int value) { DropDownWidth = value; }
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool value);
  bool ShowDescription() const { return FShowDescription; }
  void SetShowDescription(bool value);
  TStrings* Values() const;
  void SetValues(TStrings* value);

  TdxTLImageColumnCloseUp OnCloseUp;

  // The description index and image index a cell text stands for.
  void FindItem(const std::string& text, int& descriptionIndex, int& imageIndex) const;

  void EditorCloseUp(std::string& value, bool& accept) override;
  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void GetDisplayValue(TdxTreeListNode* node, const std::string& text, Variant& result) override;
  int GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node) override;
  int GetMinCellHeight(TCanvas* canvas) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void SetImageList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value);
  // One of the lists changed: its stamp is renewed, an editor open on the
  // column takes it, and the cells, which show the values by the lists,
  // paint again.
  void ListChanged(TStringList* list);

  bool FDefaultImages = true;
  std::unique_ptr<TStringList> FDescriptions;
  std::unique_ptr<TStringList> FImageIndexes;
  std::unique_ptr<TStringList> FValues;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FMultiLineText = false;
  bool FShowDescription = false;
  // The lists' stamps, handed to the editors with the lists.
  TdxItemsStamp FDescriptionsStamp;
  TdxItemsStamp FImageIndexesStamp;
  TdxItemsStamp FValuesStamp;
  // The values' positions by cell text, for the cells painted.
  mutable TdxItemsLookup FValuesLookup;
};

class TdxInplaceTreeListPickEdit : public TdxInplacePickEdit {
  DECLARE_CLASS(TdxInplaceTreeListPickEdit, TdxInplacePickEdit)
public:
  explicit TdxInplaceTreeListPickEdit(TComponent* owner) : TdxInplacePickEdit(owner) {}
};

using TdxTLPickColumnCloseUp = TEventHandler<void(TObject* Sender, Variant& Value, bool& Accept)>;

class TdxTreeListPickColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListPickColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListPickColumn(TComponent* owner);
  ~TdxTreeListPickColumn() override;

  bool CanDeleteText = false;
  bool DropDownListStyle = false;
  TStrings* Items() const;
  void SetItems(TStrings* value);
  bool ItemsSorted = false;
  bool Revertable = false;

  TdxTLPickColumnCloseUp OnCloseUp;

  void EditorCloseUp(std::string& value, bool& accept) override;
  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool IsItemsStored() const;
  // The items changed: their stamp is renewed and an editor open on the
  // column takes them.
  void ItemsChanged();
  std::unique_ptr<TStringList> FItems;
  // Handed to the editors with the items: an editor keeps items it took
  // with the same stamp without comparing them, though the column hands
  // them over for every cell it paints.
  TdxItemsStamp FItemsStamp;
};

class TdxInplaceTreeListMRUEdit : public TdxInplaceMRUEdit {
  DECLARE_CLASS(TdxInplaceTreeListMRUEdit, TdxInplaceMRUEdit)
public:
  explicit TdxInplaceTreeListMRUEdit(TComponent* owner) : TdxInplaceMRUEdit(owner) {}
};

class TdxTreeListMRUColumn : public TdxTreeListPickColumn {
  DECLARE_CLASS(TdxTreeListMRUColumn, TdxTreeListPickColumn)
public:
  explicit TdxTreeListMRUColumn(TComponent* owner);

  int MaxItemCount = 7;
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool value);

  TNotifyEvent OnButtonClick;

  virtual void EditorEllipsisClick(TObject* sender);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  // Also keeps the editor's recent entries as the column's items.
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool FShowEllipsis = true;
};

}  // namespace tarnel::treelist
