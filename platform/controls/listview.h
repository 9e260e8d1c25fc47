// List views over the system's list-view common control: items with a
// caption, sub-items shown in the columns of the report view, images,
// check boxes, selection, sorting (alphabetical or custom), scrolling an
// item into view, label editing and custom drawing on a canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/controls/viewitems.h"
#include "platform/controls/textlayout.h"
#include "platform/controls/viewsorting.h"
#include "platform/controls/wincontrol.h"

class TCustomListView;
class TListItems;
class TStrings;
class TStringList;
class TCustomImageList;
class TChangeLink;
class TControlCanvas;
class TFont;

enum TViewStyle : uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange : uint8_t { ctText, ctImage, ctState };
enum TDisplayCode : uint8_t { drBounds, drIcon, drLabel, drSelectBounds };
enum TCustomDrawTarget : uint8_t { dtControl, dtItem, dtSubItem };
enum TCustomDrawStage : uint8_t { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
// The state of an item being drawn; bit n is the system's CDIS_ flag 1 << n.
enum TCustomDrawStateItem : uint8_t {
  cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot, cdsMarked, cdsIndeterminate
};
using TCustomDrawState = TSet<TCustomDrawStateItem>;
DECLARE_ENUM_INFO(TViewStyle)
DECLARE_ENUM_INFO(TItemChange)
DECLARE_ENUM_INFO(TDisplayCode)
DECLARE_ENUM_INFO(TCustomDrawStateItem)

// Column widths below 0: the column fits its texts (-1) or its header (-2).
constexpr int ColumnTextWidth = -1;
constexpr int ColumnHeaderWidth = -2;

// A column of the report view.
class TListColumn : public TCollectionItem {
  DECLARE_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* collection);
  ~TListColumn() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  int Tag() const { return FTag; }
  void SetTag(int value) { FTag = value; }
  // The width the window shows (the user may drag it).
  int Width() const;
  void SetWidth(int value);

  std::string GetDisplayName() const override;
  void Assign(TPersistent* source) override;

private:
  friend class TCustomListView;
  friend class TListColumns;
  TCustomListView* ListView() const;
  void Changed() { TCollectionItem::Changed(false); }
  TAlignment FAlignment = taLeftJustify;
  std::string FCaption;
  int FImageIndex = -1;
  int FMaxWidth = 0;
  int FMinWidth = 0;
  int FTag = 0;
  int FWidth = 50;
  bool FAutoSize = false;
};

// The columns of a list view; they stream as a collection of the view.
class TListColumns : public TOwnedCollection {
  DECLARE_CLASS(TListColumns, TOwnedCollection)
public:
  explicit TListColumns(TCustomListView* owner);
  ~TListColumns() override;
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
  TCustomListView* Owner() const { return FListView; }

protected:
  void Update(TCollectionItem* item) override;
  // A column leaves the window at once, so that the window's columns keep
  // matching the collection's (and their dragged widths their columns).
  void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
  TCustomListView* FListView;
};

// One item: a caption, sub-items for the report view's further columns,
// images and a data pointer. Items are made through the view's Items.
class TListItem : public TPersistent {
  DECLARE_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* owner);
  // The view hears of it (OnDeletion) and drops the item from its window.
  ~TListItem() override;
  TListItem(const TListItem&) = delete;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  int Index() const;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  // The texts of columns 1, 2, ...; a change shows at once.
  TStrings* SubItems() const;
  void SetSubItems(TStrings* value);
  void* Data() const { return FData; }
  void SetData(void* value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  // The state image (1 to 15, 0 or -1 for none); with Checkboxes the view
  // uses the state image for the check mark itself. Other values raise
  // EInvalidOperation.
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int value);
  int Indent() const { return FIndent; }
  void SetIndent(int value);

  bool Checked() const;
  void SetChecked(bool value);
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  bool Cut() const;
  void SetCut(bool value);
  bool DropTarget() const;
  void SetDropTarget(bool value);

  // Scrolls the view until the item shows (partly, when partialOK).
  void MakeVisible(bool partialOK);
  TRect DisplayRect(TDisplayCode code) const;
  TPoint Position() const;
  void SetPosition(const TPoint& value);
  bool EditCaption();
  void CancelEdit();
  // Draws the item again.
  void Update();
  void Delete();
  void Assign(TPersistent* source) override;

private:
  friend class TListItems;
  friend class TCustomListView;
  void SubItemsChanged();
  void SetWindowState(unsigned mask, unsigned state);
  bool WindowState(unsigned mask) const;
  bool Windowed() const;

  TListItems* FOwner;
  std::string FCaption;
  std::unique_ptr<TStringList> FSubItems;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FStateIndex = -1;
  int FOverlayIndex = -1;
  int FIndent = 0;
  // The states while the view has no window.
  bool FChecked = false;
  bool FSelected = false;
  bool FFocused = false;
  bool FInWindow = false;
  bool FDeleting = false;
};

class TListItems : public TViewItems {
  DECLARE_CLASS(TListItems, TViewItems)
public:
  explicit TListItems(TCustomListView* owner);
  ~TListItems() override;
  TListItems(const TListItems&) = delete;

  TCustomListView* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError outside 0..Count-1.
  TListItem* Item(int index) const;
  int IndexOf(const TListItem* item) const;
  TListItem* Add();
  // A new item at `index` (0..Count; EListError otherwise).
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear() override;

protected:
  bool CanCopyItems(TPersistent* source) const override;
  void CopyItems(TPersistent* source) override;

private:
  friend class TListItem;
  friend class TCustomListView;
  void InsertInWindow(TListItem* item, int index);
  TCustomListView* FOwner;
  std::vector<TListItem*> FItems;
};

using TLVChangeEvent = TEventHandler<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = TEventHandler<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVColumnClickEvent = TEventHandler<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent = TEventHandler<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVDeletedEvent = TEventHandler<void(TObject* Sender, TListItem* Item)>;
using TLVEditingEvent = TEventHandler<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEventHandler<void(TObject* Sender, TListItem* Item, std::string& S)>;
using TLVSelectItemEvent = TEventHandler<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVCustomDrawEvent = TEventHandler<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    TEventHandler<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = TEventHandler<void(TCustomListView* Sender, TListItem* Item, int SubItem,
                                                     TCustomDrawState State, bool& DefaultDraw)>;

// Items, columns and settings live in the objects; the window shows them
// and is made again from them when recreated. Captions and sub-items are
// asked of the items when drawn, so changing them needs no window.
//
// Custom drawing: the view asks IsCustomDrawn whether to call CustomDraw,
// CustomDrawItem and CustomDrawSubItem (the On* events by default); they
// draw on Canvas, or leave DefaultDraw true and change Canvas's font and
// brush colour, which the window then uses for the item's text.
class TCustomListView : public TWinControl {
  DECLARE_CLASS(TCustomListView, TWinControl)
public:
  explicit TCustomListView(TComponent* owner);
  ~TCustomListView() override;

  TListItems* Items() const { return FItems.get(); }
  void SetItems(TListItems* value);
  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* value);
  TListColumn* Column(int index) const { return FColumns->Items(index); }
  TCanvas* Canvas() const;

  // The first selected item; setting one selects it alone.
  TListItem* Selected() const;
  void SetSelected(TListItem* value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* value);
  int SelCount() const;
  TListItem* TopItem() const;
  int VisibleRowCount() const;
  TListItem* GetItemAt(int x, int y) const;
  THitTests GetHitTestInfoAt(int x, int y) const;
  void Scroll(int dx, int dy);
  bool IsEditing() const;

  // Sorts by `compare` (<0, 0, >0); equal items keep their order.
  bool CustomSort(const std::function<int(TListItem*, TListItem*)>& compare);
  // Sorts by OnCompare, or by caption.
  bool AlphaSort();

  // --- Settings --------------------------------------------------------------------------
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* value);

  // --- Events ----------------------------------------------------------------------------
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVSelectItemEvent OnSelectItem;
  TLVDeletedEvent OnGetImageIndex;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;

  void Notification(TComponent* component, TOperation operation) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual bool CanChange(TListItem* item, TItemChange change);
  virtual void Change(TListItem* item, TItemChange change);
  virtual void DoSelectItem(TListItem* item, bool selected);
  virtual void ColClick(TListColumn* column);
  virtual bool CanEdit(TListItem* item);
  virtual void Edit(TListItem* item, std::string& text);
  virtual void Delete(TListItem* item);
  virtual void InsertItem(TListItem* item);
  virtual void GetImageIndex(TListItem* item);
  virtual int CompareItems(TListItem* item1, TListItem* item2);
  virtual bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage);
  virtual bool CustomDraw(const TRect& rect, TCustomDrawStage stage);
  virtual bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage);
  virtual bool CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage);
  // Puts the columns into the window again.
  void UpdateColumns();
  void UpdateColumn(int index);
  // The columns the window has now.
  int WindowColumnCount() const;

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  void ApplyColors();
  void ApplyExtendedStyle();
  void SetImageList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* value, int kind);
  void ImageListChange(TObject* sender);
  void SortWindowByItems();
  intptr_t DoCustomDraw(void* drawInfo);
  void CNNotify(TMessage& m);
  void WMLButtonDown(TMessage& m);
  void WMRButtonDown(TMessage& m);
  void WMPaint(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMFontChanged(TMessage& m);

  std::unique_ptr<TListItems> FItems;
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TControlCanvas> FCanvas;
  // The font a custom-drawn item asked for, alive while the window draws with it.
  std::unique_ptr<TFont> FDrawFont;
  std::unique_ptr<TChangeLink> FLargeChangeLink;
  std::unique_ptr<TChangeLink> FSmallChangeLink;
  std::unique_ptr<TChangeLink> FStateChangeLink;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  TViewStyle FViewStyle = vsIcon;
  TBorderStyle FBorderStyle = bsSingle;
  TSortType FSortType = stNone;
  bool FCheckboxes = false;
  bool FColumnClick = true;
  bool FGridLines = false;
  bool FHideSelection = true;
  bool FHotTrack = false;
  bool FMultiSelect = false;
  bool FReadOnly = false;
  bool FRowSelect = false;
  bool FShowColumnHeaders = true;
  bool FDragStarted = false;
  // Set while our own calls change the window, whose notifications then
  // raise no events.
  bool FSuppressEvents = false;
};

class TListView : public TCustomListView {
  DECLARE_CLASS(TListView, TCustomListView)
public:
  explicit TListView(TComponent* owner) : TCustomListView(owner) {}
};
