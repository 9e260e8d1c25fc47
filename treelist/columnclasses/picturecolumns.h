// Columns whose cells hold pictures or large values: the graphic column
// (a picture drawn in the cell) and the blob column (memo, picture or
// binary data shown as an icon or a text and edited in a popup).
#pragma once

#include <memory>
#include <string>

#include "inplace/blob/blobedit.h"
#include "inplace/graphic/graphicedit.h"
#include "inplace/graphic/popuptoolbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/graphics/graphic.h"
#include "treelist/columnclasses/dropdowncolumn.h"
#include "treelist/namespace.h"

// Declares two tree columns for cells too large or too visual for plain text, along with the
// editor classes they create. The graphic column owns one picture that is reloaded for whichever
// node is painted or measured, so its contents belong to the node loaded last. The blob column
// keeps no cell data and reads the node each time. Settings that affect painted cells have setters
// that can notify the control, while plain public fields take effect when InitEditor next copies
// them to an editor.
class TPicture;

namespace tarnel::treelist {

using TdxGraphicEditAssignPictureEvent = TEventHandler<void(TObject* Sender, TPicture*& Picture)>;
using TdxGraphicEditGetGraphicClassEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, TGraphicClass& GraphicClass)>;

// Adds no behaviour to its base; it gives the column a class of its own to return from
// GetEditorClass.
class TdxInplaceTreeListGraphicEdit : public TdxInplaceGraphicEdit {
  DECLARE_CLASS(TdxInplaceTreeListGraphicEdit, TdxInplaceGraphicEdit)
public:
  explicit TdxInplaceTreeListGraphicEdit(TComponent* owner) : TdxInplaceGraphicEdit(owner) {}
};

// A cell's text is a stored picture; editing saves the editor's picture
// back into the cell as text.
class TdxTreeListGraphicColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListGraphicColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListGraphicColumn(TComponent* owner);
  ~TdxTreeListGraphicColumn() override;

  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  // Takes effect at the next InitEditor; assigning it notifies nobody.
  std::string CustomFilter;
  bool CustomGraphic() const { return FCustomGraphic; }
  void SetCustomGraphic(bool value);
  bool DblClickActivate = true;
  TdxGraphicEditTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TdxGraphicEditTransparency value);
  // The column keeps ownership of the returned object, and SetPopupToolBar changes its contents
  // without replacing it.
  TdxPopupToolBarWindow* PopupToolBar() const { return FPopupToolBar.get(); }
  void SetPopupToolBar(TdxPopupToolBarWindow* value);
  bool PopupToolbarPosStored() const { return FPopupToolbarPosStored; }
  // False also forgets the tool bar's position.
  void SetPopupToolbarPosStored(bool value);
  // Holds -10000, -10000 initially and again after SetPopupToolbarPosStored(false).
  TPoint ToolBarPosition() const { return FToolBarPosition; }
  bool QuickDraw() const { return FQuickDraw; }
  void SetQuickDraw(bool value);
  bool ShadowSelection() const { return FShadowSelection; }
  void SetShadowSelection(bool value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  // The picture cells are painted from, loaded per node.
  TPicture* Picture() const { return FPicture.get(); }

  // Runs when the editor raises its own event and again in StoreEditorValue just before saving. A
  // handler may point Picture at another object, or set it to null to store an empty cell.
  TdxGraphicEditAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  // GraphicClass arrives as null, and Node can be null when no node has the focus.
  TdxGraphicEditGetGraphicClassEvent OnGetGraphicClass;

  // Called for painting, for loading an editor and from the editor's event, so an override affects
  // all three. It must accept a null node.
  virtual TGraphicClass GetGraphicClass(TdxTreeListNode* node);
  // Loads the picture of `node`'s cell into Picture.
  void LoadPicture(TdxTreeListNode* node);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  // Returns 0 while Stretch is on; otherwise it loads the node's picture and returns its width.
  int GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  bool FCenter = true;
  bool FCustomGraphic = false;
  TdxGraphicEditTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TdxPopupToolBarWindow> FPopupToolBar;
  bool FPopupToolbarPosStored = true;
  // The same pair is written in SetPopupToolbarPosStored; keep the two equal.
  TPoint FToolBarPosition{-10000, -10000};
  bool FQuickDraw = false;
  bool FShadowSelection = true;
  bool FStretch = true;
  // One working picture for the whole column, not a cache per node. Pointers handed out by Picture
  // or through the view data see its contents change with each load.
  std::unique_ptr<TPicture> FPicture;
};

// StorePopupSize accepts this class and its descendants, so an editor of another class would not
// have its popup size remembered.
class TdxInplaceTreeListBlobEdit : public TdxInplaceBlobEdit {
  DECLARE_CLASS(TdxInplaceTreeListBlobEdit, TdxInplaceBlobEdit)
public:
  explicit TdxInplaceTreeListBlobEdit(TComponent* owner) : TdxInplaceBlobEdit(owner) {}
};

// Treats a cell as a string of data: the editor is loaded with the node's string and its blob data
// is stored back as the cell's text. Painting receives the edit kind, the paint style and whether
// the cell is empty.
class TdxTreeListBlobColumn : public TdxTreeListDropDownColumn {
  DECLARE_CLASS(TdxTreeListBlobColumn, TdxTreeListDropDownColumn)
public:
  explicit TdxTreeListBlobColumn(TComponent* owner);

  bool AlwaysSaveText = false;
  TdxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TdxBlobEditKind value);
  TdxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TdxBlobPaintStyle value);
  int MaxDisplayLength = 255;
  TEditCharCase MemoCharCase = ecNormal;
  bool MemoHideScrollBars = true;
  int MemoMaxLength = 0;
  bool MemoOEMConvert = false;
  TScrollStyle MemoScrollBars = ssBoth;
  bool MemoSelectionBar = false;
  bool MemoWantReturns = true;
  bool MemoWantTabs = true;
  bool MemoWordWrap = true;
  bool PictureAutoSize = true;
  std::string PictureFilter;
  TdxGraphicEditTransparency PictureTransparency = gtDefault;
  // Starting size for the popup, replaced by the editor's current size whenever StorePopupSize
  // runs.
  int PopupHeight = 140;
  int PopupWidth = 200;
  bool ShowExPopupItems = false;
  bool ShowPicturePopup = false;
  bool SizeablePopup = true;

  TdxGraphicEditAssignPictureEvent OnAssignPicture;
  // Unlike in the graphic column, GraphicClass arrives holding FGraphicClass, and a handler that
  // does nothing keeps it.
  TdxGraphicEditGetGraphicClassEvent OnGetGraphicClass;

  // InitEditor routes the editor's events to these virtual methods, which pass them on to the
  // column's handlers with the column as Sender.
  virtual void EditorAssignPicture(TObject* sender, TPicture*& picture);
  virtual void EditorGetGraphicClass(TObject* sender, TGraphicClass& graphicClass);
  // Keeps the size the user gave the popup for the next time.
  virtual void StorePopupSize(TObject* editor);
  virtual TGraphicClass GetGraphicClass(TdxTreeListNode* node);

  TClass GetEditorClass() override;
  void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell) override;
  void InitEditor(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  void RestoreDefaults() override;
  void Assign(TPersistent* source) override;

private:
  // Must run after the inherited RestoreDefaults, and the caller is responsible for calling
  // Changed.
  void ResetOwnSettings();
  TdxBlobEditKind FBlobEditKind = bekMemo;
  TdxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  // Starting answer for GetGraphicClass, also given to the editor directly by InitEditor.
  TGraphicClass FGraphicClass = nullptr;
};

}  // namespace tarnel::treelist
