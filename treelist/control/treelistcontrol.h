// The column tree list: the tree list whose bands and columns are objects
// (a band collection and a list of column components) and whose nodes keep
// one text per column. It answers the base's model queries from them,
// keeps the header rows normalised, sorts by columns, fits widths, and
// stores and restores the user's layout in an ini file or the registry.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "inplace/drawing/textdrawing.h"
#include "treelist/columns/band.h"
#include "treelist/columns/treelistcolumn.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

namespace tarnel::inplace {
class TdxRegIniWrapper;
}

namespace tarnel::treelist {

class TdxCellEditorCache;

// A node of the column tree list: its images and one text per column.
class TdxTreeListTextNode : public TdxTreeListNode {
  DECLARE_CLASS(TdxTreeListTextNode, TdxTreeListNode)
public:
  explicit TdxTreeListTextNode(TCustomdxTreeList* owner) : TdxTreeListNode(owner) {}
  // Books the deletion while the texts still exist.
  ~TdxTreeListTextNode() override { BeforeDestruction(); }

  int ImageIndex = 0;
  int SelectedIndex = -1;
  int StateIndex = -1;
  // Entry i belongs to the column of index i; entries past the end read as
  // empty texts.
  std::vector<std::string> CellStrings;
};

using TdxTreeListNodeImageEvent = TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, int& Index)>;
using TdxTreeListBandEvent = TEventHandler<void(TObject* Sender, TdxTreeListBand* Band)>;
using TdxTreeListCanBandEvent = TEventHandler<void(TObject* Sender, TdxTreeListBand* Band, bool& Allow)>;
using TdxTreeListDragOverBandEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListBand* Band, TPoint P, bool& Accept)>;
using TdxTreeListEndDragBandEvent = TEventHandler<void(TObject* Sender, TdxTreeListBand* Band, TPoint P,
                                                       int BandIndex, int OldPosition, int& NewPosition,
                                                       bool& Accept)>;
using TdxTreeListShowBandEvent = TEventHandler<void(TObject* Sender, TdxTreeListBand* Band, int Position)>;
using TdxTreeListColumnObjectEvent = TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column)>;
using TdxTreeListCanColumnEvent = TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column, bool& Allow)>;
using TdxTreeListDragOverColumnEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column, TPoint P, bool& Accept)>;
using TdxTreeListShowColumnEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column, int BandIndex, int RowIndex, int ColIndex)>;
using TdxTreeListEndDragColumnEvent = TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column, TPoint P,
                                                         TdxHeaderDropTarget& Target, bool& Accept)>;
using TdxTreeListColumnDroppedEvent = TEventHandler<void(TObject* Sender, int OldPosition, int NewPosition)>;
using TdxTreeListColumnDroppedAtEvent =
    TEventHandler<void(TObject* Sender, int X, int Y, TdxTreeListColumn* Column, int& Position)>;
using TdxTreeListGetColumnSortedEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListColumn* Column, TdxTreeListColumnSort& Sorted)>;
using TdxTreeListGetDragTextEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, TdxTreeListColumn* Column, std::string& Text)>;
using TdxTreeListGetCellHeightEvent = TEventHandler<void(
    TObject* Sender, TdxTreeListNode* Node, TdxTreeListColumn* Column, const std::string& Text, int Width,
    int LineHeight, int MaxLines, bool FocusRect, bool Grid, int& Lines, int& Height, bool& Done)>;
using TdxTreeListColumnHasFooterEvent = TEventHandler<void(TObject* Sender, int Column, bool& HasFooter)>;
using TdxTLCustomDrawCellEx =
    TEventHandler<void(TObject* Sender, TCanvas* Canvas, TRect Rect, TdxTreeListNode* Node, TdxTreeListColumn* Column,
                       const std::string& Text, TFont* Font, TColor& Color, bool Selected, bool Focused, bool& Done)>;
using TdxTLCustomDrawBand = TEventHandler<void(TObject* Sender, TdxTreeListBand* Band, TCanvas* Canvas, TRect Rect,
                                               std::string& Text, TColor& Color, TFont* Font, TAlignment& Alignment,
                                               bool& Done)>;
using TdxTLCustomDrawFooter =
    TEventHandler<void(TObject* Sender, TCanvas* Canvas, TRect Rect, TdxTreeListNode* Node, TdxTreeListColumn* Column,
                       std::string& Text, TColor& Color, TFont* Font, TAlignment& Alignment, bool& Done)>;
using TdxTLCustomDrawNodeFooter =
    TEventHandler<void(TObject* Sender, TCanvas* Canvas, TRect Rect, TdxTreeListNode* Node, TdxTreeListColumn* Column,
                       int Line, std::string& Text, TColor& Color, TFont* Font, TAlignment& Alignment, bool& Done)>;
using TdxTLCustomDrawPreviewEx = TEventHandler<void(TObject* Sender, TCanvas* Canvas, TRect Rect,
                                                    TdxTreeListNode* Node, bool Selected, const std::string& Text,
                                                    bool& Done)>;
using TdxTLCustomDrawPreview =
    TEventHandler<void(TObject* Sender, TCanvas* Canvas, TRect Rect, TdxTreeListNode* Node, bool Selected,
                       std::string& Text, TColor& Color, TColor& TextColor, TFont* Font, bool& Done)>;
using TdxTLGetLevelColor = TEventHandler<void(TObject* Sender, int Level, TColor& Color)>;

// The column tree list. Guarantees: a column's Index is its position in
// the column list and each node's text i belongs to column i, whatever
// moves or frees columns; after every band or column change the header rows
// are normalised (no empty row inside a band, none past its last used
// row); a stored layout is restored whole or not at all.
class TCustomdxTreeListControl : public TCustomdxTreeList {
  DECLARE_CLASS(TCustomdxTreeListControl, TCustomdxTreeList)
public:
  explicit TCustomdxTreeListControl(TComponent* owner);
  ~TCustomdxTreeListControl() override;

  // --- Published ---------------------------------------------------------------------
  TdxTreeListBands* Bands() const { return FBands.get(); }
  void SetBands(TdxTreeListBands* value);
  int BandMaxRowCount() const { return FBandMaxRowCount; }
  void SetBandMaxRowCount(int value);
  int BandRowCount() const { return FBandRowCount; }
  void SetBandRowCount(int value);
  bool DefaultLayout() const { return FDefaultLayout; }
  void SetDefaultLayout(bool value);
  int HeaderMinRowCount() const { return FHeaderMinRowCount; }
  void SetHeaderMinRowCount(int value);
  int HeaderPanelMaxRowCount() const { return FHeaderPanelMaxRowCount; }
  void SetHeaderPanelMaxRowCount(int value);
  int HeaderPanelRowCount() const { return FHeaderPanelRowCount; }
  void SetHeaderPanelRowCount(int value);
  const std::string& LayoutIniFile() const { return FLayoutIniFile; }
  void SetLayoutIniFile(const std::string& value) { FLayoutIniFile = value; }
  const std::string& LayoutIniSection() const { return FLayoutIniSection; }
  void SetLayoutIniSection(const std::string& value) { FLayoutIniSection = value; }
  const std::string& LayoutRegistryKey() const { return FLayoutRegistryKey; }
  void SetLayoutRegistryKey(const std::string& value) { FLayoutRegistryKey = value; }

  // --- Columns -------------------------------------------------------------------------
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  // nullptr out of range.
  TdxTreeListColumn* Columns(int index) const;
  int IndexOfColumn(const TdxTreeListColumn* column) const;
  TdxTreeListColumn* ColumnByName(const std::string& name) const;
  // The sorted columns, primary key first.
  const std::vector<TdxTreeListColumn*>& SortedColumns() const { return FSortedColumns; }
  void AddColumn(TdxTreeListColumn* column);
  virtual void RemoveColumn(TdxTreeListColumn* column);
  // A column of `columnClass` (a TdxTreeListColumn class) owned by `owner`,
  // named <control name>Column<n> with the first free n from the column
  // count + 1, joined to the control.
  TdxTreeListColumn* CreateColumn(TClass columnClass, TComponent* owner);
  virtual void AssignColumns(TCustomdxTreeListControl* source);
  virtual void DestroyColumns();
  // Moves every node's text (padding with empty texts) from `oldIndex` to
  // `newIndex`, shifting the texts between.
  virtual void ColumnsMoved(int oldIndex, int newIndex);
  // Whether the column shows: visible, in a band, and that band visible.
  bool IsColumnShown(const TdxTreeListColumn* column) const;

  // --- Layout changes --------------------------------------------------------------------
  virtual void ResetAutoHeaderRows();
  virtual void BandLayoutChanged();
  // Reported by every column setter (nullptr: no particular column).
  virtual void ColumnChanged(TdxTreeListColumn* column);
  virtual void HeaderRowsChanged();
  void NormalizeRows();
  void DiscardLayoutCaches();
  bool LayoutCachesValid() const { return FCachesValid && !FBuildingCaches; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsControlDestroying() const { return ComponentState().Contains(csDestroying); }

  // --- Sorting ---------------------------------------------------------------------------
  virtual void AddSortedColumn(TdxTreeListColumn* column);
  virtual bool CanSortColumn(TdxTreeListColumn* column);
  // Toggles the column's sort as a header click does; `ctrl` clears it.
  virtual void ToggleColumnSort(TdxTreeListColumn* column, bool ctrl);
  virtual void BeforeSortChange() {}
  virtual void RemoveSortedColumn(TdxTreeListColumn* column);
  virtual void SortedColumnAdded(TdxTreeListColumn* column);
  // The sorted-column list from the loaded sort positions.
  void RebuildSortedColumns();
  virtual void BeginLayoutChange();
  virtual void EndLayoutChange();
  virtual void SortUnlocked() {}
  int SortingLock() const { return FSortingLock; }
  void BeginSortingLock() { ++FSortingLock; }
  void EndSortingLock();

  // --- Best fit ----------------------------------------------------------------------------
  // For one column, or every column with nullptr.
  virtual void ApplyBestFit(TdxTreeListColumn* column);

  // --- Stored layout -----------------------------------------------------------------------
  // `store` is a TIniFile, TMemIniFile or TRegIniFile. Loading raises
  // EInvaliddxTreeListOperation naming the section, value and text for a
  // value that is not what it should be, and then changes nothing.
  void LoadLayout(TObject* store, const std::string& path);
  void SaveLayout(TObject* store, const std::string& path);
  void LoadFromRegistry(const std::string& key);
  void SaveToRegistry(const std::string& key);
  void LoadFromIniFile(const std::string& fileName);
  void SaveToIniFile(const std::string& fileName);
  virtual void LoadColumnLayout(TdxRegIniWrapper& store, const std::string& path);
  virtual void LoadControlLayout(TdxRegIniWrapper& store, const std::string& path);
  virtual void SaveColumnLayout(TdxRegIniWrapper& store, const std::string& path);
  virtual void SaveControlLayout(TdxRegIniWrapper& store, const std::string& path);

  // --- Node values ----------------------------------------------------------------------------
  TdxTreeListNode* CreateNode() override { return new TdxTreeListTextNode(this); }
  int GetNodeImageIndex(TdxTreeListNode* node) override;
  int GetNodeSelectedIndex(TdxTreeListNode* node) override;
  int GetNodeStateIndex(TdxTreeListNode* node) override;
  void SetNodeImageIndex(TdxTreeListNode* node, int value) override;
  void SetNodeSelectedIndex(TdxTreeListNode* node, int value) override;
  void SetNodeStateIndex(TdxTreeListNode* node, int value) override;
  void GetNodeString(TdxTreeListNode* node, int column, std::string& text) override;
  void GetNodeValue(TdxTreeListNode* node, int column, Variant& value) override;
  void SetNodeText(TdxTreeListNode* node, int column, const std::string& text) override;
  void SetNodeValue(TdxTreeListNode* node, int column, const Variant& value) override;
  void GetCellText(TdxTreeListNode* node, int column, std::string& text) override { GetNodeString(node, column, text); }
  void DeleteNodeValue(TdxTreeListNode* node, int index) override;

  // --- Answers to the base's band and column queries ----------------------------------------
  TAlignment GetBandDragAlignment(int band) override;
  void GetBandDragCaption(int band, std::string& text) override;
  int GetHiddenBandWidth(int band) override;
  int GetBandCount() override { return FBands->Count(); }
  int GetBandIndex(int position) override;
  int GetVisibleBandIndex(int band) override;
  int GetVisibleBandCount() override;
  TAlignment GetBandAlignment(int band) override;
  int GetBandMinWidth(int band) override;
  int GetBandWidth(int band) override;
  void GetBandCaption(int band, std::string& text) override;
  int GetLeftFixedBand() override;
  int GetRightFixedBand() override;
  bool GetBandOnlyOwnColumns(int band) override;
  bool IsBandSizable(int band) override;
  bool CanMoveBand(int band) override;
  bool KeepBand(int band) override;
  bool IsBandInCustomizingForm(int band) override;
  int GetColumnCount() override { return ColumnCount(); }
  int GetHeaderColumn(int band, int row, int position) override;
  int GetHeaderRowColumnCount(int band, int row) override;
  int GetBandHeaderRowCount(int band) override;
  int GetColumnBand(int column) override;
  int GetColumnRow(int column) override;
  int GetColumnPosition(int column) override;
  TAlignment GetColumnHeaderAlignment(int column) override;
  TBitmap* GetColumnGlyph(int column) override;
  int GetColumnRowSpan(int column) override;
  bool ColumnHasGlyph(int column) override;
  bool ColumnHasFont(int column) override;
  void GetColumnCaption(int column, std::string& text) override;
  void GetColumnHeaderText(int column, std::string& text) override;
  int GetColumnWidth(int column) override;
  int GetColumnMinWidth(int column) override;
  TColor GetColumnColor(int column) override;
  TFont* GetColumnFont(int column) override;
  TAlignment GetCellAlignment(TdxTreeListNode* node, int column) override;
  bool GetColumnTabStop(int column) override;
  TdxTreeListColumnSort GetColumnSort(int column) override;
  bool IsColumnSizingOn(int column) override;
  bool CanMoveColumn(int column) override;
  bool KeepColumn(int column) override;
  bool IsColumnVisible(int column) override;
  bool IsColumnInCustomizingForm(int column) override;
  int GetHeaderDropDownState(int column) override;
  int GetColumnTextHeight(TCanvas* canvas, int column) override;
  bool IsColumnMultiLine(int column) override;
  int GetColumnDisplayWidth(int column) override;
  bool ColumnHasFooter(int column) override;
  // OnGetCellHeight first; else the wrapped lines of a multi-line column's
  // text in its font (capped at `lineLimit` when positive), each
  // `textHeight` high, plus 3. Other columns give no answer.
  bool CalcCellTextHeight(TdxTreeListNode* node, int column, const std::string& text, int width, int textHeight,
                          int lineLimit, bool grid, bool frame, int& height, int& lines) override;
  bool BandsFollowColumns() override;
  int GetHeaderLineCount() override;
  int GetBandMaxRowCount() override { return FBandMaxRowCount; }
  int GetBandRowCount() override { return FBandRowCount; }
  int GetHeaderPanelMaxRowCount() override { return FHeaderPanelMaxRowCount; }
  int GetHeaderPanelRowCount() override { return FHeaderPanelRowCount; }
  bool CanEditModify() override;
  void DoEditing(TdxTreeListNode* node, bool& allow) override;
  bool ImmediateEditor(int x, int y, bool sameNode, int column) override;
  bool CanHotTrackCell(int column, int row, TdxTreeListHitTest kind, TdxTreeListNode* node, TRect& r) override;
  bool HeaderDropDownHit(int x, int y, int column, int& kind) override;
  // The multi-sort keys: the sorted columns, primary first.
  int GetSortKeyCount() const { return static_cast<int>(FSortedColumns.size()); }
  bool IsSortKeyDescending(int key) const;
  int GetSortKeyColumn(int key) const;
  int SortKeyCount() override { return GetSortKeyCount(); }
  bool SortKeyDescending(int key) override { return IsSortKeyDescending(key); }
  int SortKeyColumn(int key) override { return GetSortKeyColumn(key); }
  // The base's drag text, then OnGetDragText.
  void GetDragText(TdxTreeListNode* node, int column, std::string& text) override;

  // --- Header and band drags: the base's work, then the events -----------------------------
  void StartBandDrag(int band) override;
  void StartHeaderDrag(int column) override;
  void DragOverBand(const TPoint& p, int band, bool& accept) override;
  void EndDragBand(const TPoint& p, int band, int oldPosition, int& newPosition, bool& accept) override;
  void DragOverHeader(const TPoint& p, int column, bool& accept) override;
  // With one visible band, OnColumnDropped and OnColumnDroppedAt follow.
  void EndDragHeader(const TPoint& p, int column, TdxHeaderDropTarget& target, bool& accept) override;

  // --- Editing through the columns -----------------------------------------------------------
  TClass GetColumnEditorClass(int column) override;
  void InitEditorLook(TdxInplaceEdit* editor) override;
  void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) override;
  // The edited column stores the value into the node.
  void SaveEditorValue(TdxTreeListNode* node, int column, TdxInplaceEdit* editor, Variant& value) override;

  // --- Selection: with tloMultiSelect the selected nodes in selection
  // order, else the focused node alone. A deleted node leaves it.
  bool IsNodeSelected(TdxTreeListNode* node) override;
  void SetNodeSelected(TdxTreeListNode* node, bool value) override;
  int GetSelectedCount() override;
  TdxTreeListNode* GetSelectedNode(int index) override;
  void ClearSelection() override;
  void NodeDeleted(TdxTreeListNode* node, TdxTreeListNode* previous, TdxTreeListNode* next, bool last,
                   bool visible) override;

  // --- Commands from the customizing and sizing code -----------------------------------------
  void SetBandWidth(int band, int width) override;
  void SetColumnWidth(int column, int width) override;
  void BandWidthsScaled(int numerator, int denominator) override;
  void ColumnWidthsScaled(int band, int numerator, int denominator) override;
  void BandRowCountChanged(int count) override { SetBandRowCount(count); }
  void HeaderRowCountChanged(int count) override { SetHeaderPanelRowCount(count); }
  void MoveBand(int from, int to) override;
  void HideBand(int band) override;
  void ShowBand(int position, int band) override;
  void MoveColumn(int column, int band, int row, int position) override;
  void ShowColumn(int band, int row, int position, int column) override;
  void HideColumn(int column) override;
  void BandClick(int band) override;
  void HeaderClick(int column) override;
  void BandCornerClick() override;
  void HeaderCornerClick() override;
  void Sized() override;
  void BandEdgeDblClick(int band) override;
  void ColumnEdgeDblClick(int column) override;
  void RefreshColumns() override;

  // --- Events ------------------------------------------------------------------------------------
  TdxTreeListNodeImageEvent OnGetNodeImage;
  TdxTreeListNodeImageEvent OnGetNodeSelectedImage;
  TdxTreeListNodeImageEvent OnGetNodeStateImage;
  TdxTreeListCanBandEvent OnCanDragBand;
  TdxTreeListBandEvent OnStartDragBand;
  TdxTreeListDragOverBandEvent OnDragOverBand;
  TdxTreeListEndDragBandEvent OnEndDragBand;
  TdxTreeListShowBandEvent OnShowBand;
  TdxTreeListBandEvent OnHideBand;
  TdxTreeListBandEvent OnBandClick;
  TNotifyEvent OnBandCornerClick;
  TdxTreeListCanColumnEvent OnCanDragColumn;
  TdxTreeListColumnObjectEvent OnStartDragColumn;
  TdxTreeListDragOverColumnEvent OnDragOverColumn;
  TdxTreeListEndDragColumnEvent OnEndDragColumn;
  TdxTreeListColumnDroppedEvent OnColumnDropped;
  TdxTreeListColumnDroppedAtEvent OnColumnDroppedAt;
  TdxTreeListShowColumnEvent OnShowColumn;
  TdxTreeListColumnObjectEvent OnHideColumn;
  TdxTreeListColumnObjectEvent OnColumnMoved;
  TdxTreeListColumnObjectEvent OnColumnClick;
  TNotifyEvent OnHeaderCornerClick;
  TNotifyEvent OnWidthsChanged;
  TdxTreeListCanColumnEvent OnCanSortColumn;
  TdxTreeListGetColumnSortedEvent OnGetColumnSorted;
  TdxTreeListGetDragTextEvent OnGetDragText;
  TdxTreeListGetCellHeightEvent OnGetCellHeight;
  TdxTreeListColumnHasFooterEvent OnColumnHasFooter;
  // Custom drawing: a handler that sets Done has painted the cell itself.
  TdxTLCustomDrawCell OnCustomDraw;
  TdxTLCustomDrawCellEx OnCustomDrawEx;
  TdxTLCustomDrawBand OnCustomDrawBand;
  TdxTLCustomDrawFooter OnCustomDrawFooter;
  TdxTLCustomDrawHeader OnCustomDrawHeader;
  TdxTLCustomDrawNodeFooter OnCustomDrawNodeFooter;
  TdxTLCustomDrawPreview OnCustomDrawPreview;
  TdxTLCustomDrawPreviewEx OnCustomDrawPreviewEx;
  TdxTLGetLevelColor OnGetLevelColor;

  // --- Custom drawing: the events above, then the columns' own --------------------------------
  bool HasLevelColor() override { return static_cast<bool>(OnGetLevelColor); }
  void GetLevelColor(int level, TColor& color) override;
  bool IsBandCustomDrawn(int band) override { return static_cast<bool>(OnCustomDrawBand); }
  bool IsCellCustomDrawn(TdxTreeListNode* node, int column) override;
  // Cells in the look of their column's editor reach past their rectangle.
  bool CellContentStaysInside(int column) override;
  void BeginCellTexts(HDC dc) override;
  void BreakCellTexts() override;
  void EndCellTexts() override;
  bool IsFooterCellCustomDrawn(TdxTreeListNode* node, int column, int line) override;
  bool IsHeaderCustomDrawn(int column) override;
  bool IsPreviewCustomDrawn() override;
  void CustomDrawBand(int band, TCanvas* canvas, const TRect& r, std::string& text, TColor& color, TFont* font,
                      TAlignment& alignment, bool& done) override;
  // OnCustomDrawEx, OnCustomDraw, then the column's event for a new-item-row
  // cell while cell editors are drawn and for a row cell of a node not
  // drawn as one cell.
  void CustomDrawCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, int column, bool selected,
                      bool focused, bool newItemRow, bool first, bool last, HBRUSH brush, std::string& text,
                      TColor& color, TFont* font, TAlignment& alignment, bool& done) override;
  void CustomDrawFooterCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, int column, int line,
                            std::string& text, TColor& color, TFont* font, TAlignment& alignment,
                            bool& done) override;
  // OnCustomDrawHeader, then the column's OnCustomDrawColumnHeader.
  void CustomDrawHeader(int column, TCanvas* canvas, const TRect& r, std::string& text, TColor& color, TFont* font,
                        TAlignment& alignment, TdxTreeListColumnSort& sort, bool& done) override;
  // OnCustomDrawPreviewEx, then OnCustomDrawPreview.
  void CustomDrawPreview(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected, std::string& text,
                         TColor& color, TColor& textColor, TFont* font, bool& done) override;

  // --- Form streaming ------------------------------------------------------------------------------
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;

  // Keeps the parent form's name for the ini section.
  void SetParent(TWinControl* parent) override;

protected:
  void Loaded() override;
  // Cells of columns with an editor class of their own are drawn in that
  // editor's look (cellpainting.cpp).
  void DrawCellContent(HDC dc, const TRect& r, int column, const TdxTreeListCellViewData& cell) override;

private:
  friend class TdxTreeListColumn;
  friend class TdxTreeListBand;
  friend class TdxTreeListBands;
  bool IsHeaderPanelRowCountStored() const { return !OptionsEx().Contains(tlxAutoHeaderPanelRowCount); }
  void RebuildCaches();
  void ApplyAutoHeaderRows();
  void BandDeleted(int index);
  void BandMoving(int oldIndex, int newIndex);
  TdxTreeListColumn* ColumnAt(int column) const { return Columns(column); }
  TdxTreeListBand* VisibleBand(int position) const { return FBands->VisibleItems(position); }
  std::string IniPath() const;

  std::unique_ptr<TdxTreeListBands> FBands;
  std::vector<TdxTreeListColumn*> FColumns;
  std::vector<TdxTreeListColumn*> FSortedColumns;
  int FBandMaxRowCount = 5;
  int FBandRowCount = 1;
  bool FDefaultLayout = true;
  int FHeaderMinRowCount = 1;
  int FHeaderPanelMaxRowCount = 5;
  int FHeaderPanelRowCount = 1;
  std::string FLayoutIniFile;
  std::string FLayoutIniSection;
  std::string FLayoutRegistryKey;
  std::string FParentFormName;
  int FLayoutLoadingLock = 0;
  int FSortingLock = 0;
  bool FAdjustingRowCount = false;
  bool FLayoutLoaded = false;
  bool FLayoutSaved = false;

  // Band caches; valid until discarded, empty while rebuilt.
  bool FCachesValid = false;
  bool FBuildingCaches = false;
  std::vector<int> FVisibleBandCache;
  std::vector<int> FBandPositionCache;
  // Per visible band, per header row, the column indexes of the row.
  std::vector<std::vector<std::vector<int>>> FBandGrid;
  std::vector<int> FDisplayWidthCache;
  bool FDisplayWidthsValid = false;
  // The selected nodes in selection order, and the same nodes for the
  // membership test, which a range of thousands asks once a node.
  std::vector<TdxTreeListNode*> FSelection;
  std::unordered_set<TdxTreeListNode*> FSelectionSet;
  std::unique_ptr<TdxCellEditorCache> FCellEditors;
  // What plain text cells of a run left set on its device context, and
  // what was there before them.
  struct TCellTextRun {
    HDC DC = nullptr;
    bool Saved = false;
    HGDIOBJ OldFont = nullptr;
    COLORREF OldText = 0, OldBack = 0;
    HFONT Font = nullptr;
    COLORREF Text = 0, Back = 0;
    // Whether texts on the context may be measured from kept advances.
    bool Measurable = false;
  } FCellTextRun;
  // The advances of the last few fonts the runs measured, kept from paint
  // to paint while their context and font stay.
  std::vector<TTextAdvances> FCellTextAdvances;
  TTextAdvances* CellTextAdvances(HDC dc, HFONT font);
  void DrawPlainTextCell(HDC dc, const TRect& bounds, TdxTreeListColumn* c, const TdxTreeListCellViewData& cell);
};

}  // namespace tarnel::treelist
