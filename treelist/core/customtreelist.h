// The tree list control: a scrolling container that shows a forest of
// nodes as rows in bands and columns. It knows bands, columns and node
// values only through the virtual operations below, which a descendant
// answers; the base answers "nothing" (no bands, no columns, no values).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "inplace/container/container.h"
#include "platform/classes/alignment.h"
#include "platform/controls/scrollbar.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/variant.h"
#include "treelist/nodes/rowindexcache.h"
#include "treelist/nodes/treelistnode.h"
#include "treelist/namespace.h"

class TBitmap;
class TCanvas;
class TDragImageList;
class TStrings;
class TChangeLink;
class TCustomImageList;
class TFont;

namespace tarnel::inplace {
class TdxInplaceEdit;
class TdxContainerHintWindow;
}

namespace tarnel::treelist {

struct TdxTreeListDrawInfo;
struct TdxTreeListHitInfo;
struct TdxTreeListCellViewData;
class TdxTreeListCustomizingForm;
class TdxHeaderCellCache;

enum TdxTreeListOption : uint8_t {
  tloColumnSizing = 0,
  tloColumnMoving = 1,
  tloEditing = 2,
  tloTabThrough = 4,
  tloRowSelect = 5,
  tloMultiSelect,
  tloPreview,
  tloAutoWidth,
  tloHideFocusRect,
  tloEditOnClick,
  tloTabs,
  tloSortOnHeaderClick,
  tloCellEndEllipsis,
  tloDragOutHides,
  tloSelectAnyLevel,
  tloStoreInRegistry,
  tloStoreInIniFile,
};
using TdxTreeListOptions = TSet<TdxTreeListOption>;

enum TdxTreeListOptionEx : uint8_t {
  tlxBufferedText = 1,
  tlxBandWidthFromColumns = 2,
  tlxAutoPreviewLineCount = 3,
  tlxBandSizing = 4,
  tlxBandMoving = 5,
  tlxEnterMovesNext = 9,
  tlxDragScroll = 12,
  tlxDragExpand = 13,
  tlxMultiLineRows,
  tlxRowFocusFrame,
  tlxHotTrack,
  tlxImmediateEditor,
  tlxLocaleStringSort,
  tlxAutoHeaderPanelRowCount,
  tlxIncrementalSearch,
  tlxDragExpandToggle,
  tlxEditOnKeyPress,
  tlxCopyOnCtrlC,
  tlxArrowKeysCrossRows,
  tlxMouseFollowsRows,
  tlxMultiSort,
  tlxSortHourglass,
  tlxHeaderRowNavigation,
  tlxBandCornerButton,
  tlxUnboundedSizing,
  tlxBandRowSizing,
  tlxHeaderCornerButton,
  tlxHeaderRowSizing,
  tlxRowSizing,
};
using TdxTreeListOptionsEx = TSet<TdxTreeListOptionEx>;

enum TdxTreeListColumnSort : uint8_t { csNone, csDown, csUp };

// What the control is doing with the mouse or the keyboard.
enum TdxTreeListState : uint8_t {
  tsNormal,
  tsColumnSizing,
  tsEditing,
  tsColumnDragging,
  tsColumnDown,
  tsNodeDragging,
  tsNodeDown,
  tsHeaderCornerDown,
  tsBandSizing,
  tsBandDragging,
  tsBandDown,
  tsBandCornerDown,
  tsBandRowSizing,
  tsHeaderRowSizing,
  tsRowSizing,
  tsHeaderButtonDown,
  tsBottomButtonDown,
};

enum TdxTreeListHitTest : uint8_t {
  htNowhere,
  htHeader,
  htHeaderEdge,
  htButton,
  htImage,
  htStateImage,
  htIndent,
  htCell,
  htRowSpace,
  htOutside,
  htTopPanel,
  htBandCorner,
  htBand,
  htBandEdge,
  htHeaderCorner,
  htIndicator,
  htNewItemRow,
  htNodeFooter,
  htFooter,
  htBandRowEdge,
  htHeaderRowEdge,
  htRowEdge,
  htPreview,
  htBottomPanel,
};
using TdxTreeListHitTests = TSet<TdxTreeListHitTest>;
// The kinds over a node row, and the kinds that focus the node on a click.
inline constexpr TdxTreeListHitTests dxTreeListNodeHitTests{htButton, htImage,  htStateImage, htIndent,
                                                            htCell,   htRowSpace, htNodeFooter, htPreview};
inline constexpr TdxTreeListHitTests dxTreeListFocusHitTests{htImage,      htStateImage, htCell,
                                                             htNewItemRow, htNodeFooter, htPreview};

// The looks of headers, buttons and footers.
enum class TdxTreeListLook : uint8_t { Standard, Flat, UltraFlat };
// Standard draws tree lines and a button column; Outline colours parent
// rows by level and draws no tree lines.
enum class TdxTreeListPaintStyle : uint8_t { Standard, Outline };
enum class TdxTreeListTreeLineStyle : uint8_t { Dotted, Solid };

using TdxTreeListNodeEvent = TEventHandler<void(TObject* Sender, TdxTreeListNode* Node)>;
using TdxTreeListAllowEvent = TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, bool& Allow)>;
using TdxTreeListChangeNodeEvent =
    TEventHandler<void(TObject* Sender, TdxTreeListNode* OldNode, TdxTreeListNode* Node)>;
using TdxTreeListChangeColumnEvent = TEventHandler<void(TObject* Sender, TdxTreeListNode* Node, int Column)>;
using TdxTreeListColumnEvent = TEventHandler<void(TObject* Sender, int Column)>;

// What the mouse makes hot: a cell (Node and Column, Kind 0) or a header's
// drop-down part (no Node; Kind 2 over the button, 3 while it is held down).
struct TdxTreeListHotInfo {
  TdxTreeListNode* Node = nullptr;
  int Column = -1;
  int Kind = 0;
};
using TdxTreeListHotTrackEvent =
    TEventHandler<void(TObject* Sender, const TdxTreeListHotInfo& HotInfo, TCursor& Cursor)>;
using TdxTreeListValidateEvent =
    TEventHandler<void(TObject* Sender, int Column, std::string& ErrorText, bool& Accept)>;
using TdxTreeListEditColorEvent = TEventHandler<void(TObject* Sender, TColor& Color)>;

// Where a dragged header would land: column position `Position` of header
// row `Row` of visible band `Band`. Code -3 is a valid place, -2 a place
// that is not valid, -1 no target at all.
struct TdxHeaderDropTarget {
  int Band = -1;
  int Row = -1;
  int Position = -1;
  int Code = -1;
};

// The tree list. Guarantees: no node reference it keeps (top, focused,
// anchor, pressed, hot) outlives its node; layout, hit tests and painting
// each start from a fresh draw info; the row index cache, when valid,
// answers exactly what a walk of the tree would.
class TCustomdxTreeList : public TCustomdxContainer {
  DECLARE_CLASS(TCustomdxTreeList, TCustomdxContainer)
public:
  explicit TCustomdxTreeList(TComponent* owner);
  ~TCustomdxTreeList() override;

  // --- Nodes ---------------------------------------------------------------------
  int Count() const { return static_cast<int>(FRoots.size()); }
  // nullptr for an index out of range.
  TdxTreeListNode* Items(int index) const;
  TdxTreeListNode* TopNode() const { return FTopNode; }
  TdxTreeListNode* FocusedNode() const { return FFocusedNode; }
  void SetFocusedNode(TdxTreeListNode* node) { SetFocusedNode(node, FFocusedColumn, true); }
  TdxTreeListNode* SelectionAnchor() const { return FSelectionAnchor; }
  TdxTreeListNode* PressedNode() const { return FPressedNode; }
  TdxTreeListNode* HotNode() const { return FHotNode; }
  TdxTreeListHotInfo HotInfo() const { return {FHotNode, FHotColumn, FHotKind}; }
  bool IsHotCell(TdxTreeListNode* node, int column) const {
    return node && node == FHotNode && column == FHotColumn;
  }
  // The cursor shown when nothing is hot; follows the application's own
  // changes of Cursor.
  TCursor DefaultCursor() const { return FDefaultCursor; }
  bool BottomButtonHot() const { return FBottomButtonHot; }
  // The bottom panel's close button, empty without one.
  TRect BottomCloseButtonRect(const TdxTreeListDrawInfo& info);
  // Called with the hit of every mouse move, and on mouse enter and leave.
  virtual void HotTrack(const TdxTreeListHitInfo& hit);
  void ShowBottomHint(bool now);
  void HideBottomHint();
  TPoint LastNcMousePos() const { return FLastNcMousePos; }
  static constexpr uintptr_t kBottomHintShowTimerId = 110;
  static constexpr uintptr_t kBottomHintHideTimerId = 111;
  TdxTreeListHotTrackEvent OnHotTrackChanged;
  int FocusedColumn() const { return FFocusedColumn; }
  TdxTreeListState State() const { return FState; }

  // Node insertion: a new node of the control's class (CreateNode) placed
  // as the last root, the last child of `parent`, or before `sibling` in
  // its list. InsertNode places a node that is in no list yet; MoveNode
  // takes a node out of its list and places it again. Each raises
  // EInvaliddxTreeListOperation for a node of another tree list, a nil
  // node or sibling, a parent being deleted, or a move into the node's own
  // subtree.
  TdxTreeListNode* Add();
  TdxTreeListNode* AddChild(TdxTreeListNode* parent);
  TdxTreeListNode* Insert(TdxTreeListNode* sibling);
  void InsertNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index);
  void MoveNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index);
  // Frees every node at once, without per-node bookkeeping.
  void ClearNodes();

  TdxTreeListNode* GetFirstVisibleNode() const { return Items(0); }
  TdxTreeListNode* GetLastVisibleNode() const;
  int GetVisibleNodeCount();
  int GetAbsoluteIndex(const TdxTreeListNode* node);
  TdxTreeListNode* GetAbsoluteNode(int row);
  TdxTreeListNode* GetNodeAt(int x, int y);
  TdxTreeListNode* GetNavigationTarget(TdxTreeListNode* node, int kind, bool flag);
  bool RowCacheValid() const;
  bool Clearing() const { return FClearing; }
  bool IsDestroying() const;

  // --- Update brackets, focus and visibility ------------------------------------------
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  // Runs `body` inside BeginUpdate and EndUpdate; the bracket is closed
  // also when `body` raises.
  template <class F>
  void WithUpdate(F&& body) {
    BeginUpdate();
    try {
      body();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  void BeginSelection();
  void EndSelection();
  // Runs `body` inside BeginSelection and EndSelection, so that its changes
  // to the selection report once; the bracket is closed also when `body`
  // raises.
  template <class F>
  void WithSelection(F&& body) {
    BeginSelection();
    try {
      body();
    } catch (...) {
      EndSelection();
      throw;
    }
    EndSelection();
  }
  void MakeVisible(TdxTreeListNode* node);
  // Focuses visible column `column` of the focused node.
  void FocusColumn(int column);
  // Focuses the navigation target of the focused node; a selection of the
  // focused node alone moves with it.
  void MoveFocus(int kind, bool flag);
  // Scrolls a scrolling band (by visible position) or column (by column
  // index) into the scrolling area, left edge first.
  void MakeBandVisible(int band);
  void MakeColumnVisible(int column);
  // Selects every row between the two nodes' rows, both included.
  void SelectRange(TdxTreeListNode* from, TdxTreeListNode* to);
  void InvalidateSelection();

  // --- Automatic scrolling ------------------------------------------------------------
  // The three scrolls a drag or a held button runs share timer 1 of the
  // window: starting one stops the one running. The horizontal one moves
  // LeftCoord 32 pixels a tick (100 ms) while a header, band or node drag
  // runs; the vertical one moves the focus a row a tick (100 ms) while a
  // node drag is over the window; the mouse-follow one a row a tick
  // (60 ms) while a node is held down. Each stops once its state ends.
  enum class TdxAutoScroll : uint8_t { None, Horizontal, Vertical, MouseFollow };
  static constexpr uintptr_t kAutoScrollTimerId = 1;
  void StartAutoScroll(TdxAutoScroll kind, bool forward);
  // Middle-button panning from `origin` (a screen point): a round picture
  // over it, and a modal loop holding the mouse that scrolls a line every
  // (13 - speed) ticks of a 20 ms timer while the mouse is away from it.
  // Esc, another button, or the middle button's release once the mouse
  // has left the centre end it.
  static constexpr uintptr_t kPanningTimerId = 120;
  void OpenPanningWindow(const TPoint& origin);
  void StopAutoScroll();
  TdxAutoScroll AutoScrollKind() const { return FAutoScroll; }
  bool AutoScrollForward() const { return FAutoScrollForward; }

  // --- Rows as text -------------------------------------------------------------------
  // A row's cells joined by tabs (one cell for a row drawn as one cell).
  std::string GetRowText(TdxTreeListNode* node);
  // The visible columns' captions joined by tabs, ended by CR LF.
  std::string GetHeaderText();
  // The header text, then the selected rows in tree order (the focused row
  // without multi-selection).
  void CopySelectedToStrings(TStrings* list);
  // The header text, then every visible row.
  void CopyAllToStrings(TStrings* list);
  void CopyToClipboard();

  // --- Width changes after a sizing drag ---------------------------------------------------
  // A band sized with auto width: the bands right of it (or, for the last
  // band, all others) share the difference in proportion.
  void SetBandWidthAuto(int band, int width);
  // A column sized inside its header row: the columns right of it (or,
  // for the last one, all before it) share the difference.
  void SetColumnWidthShared(int band, int column, int width);
  // A band's columns scaled to a new band width.
  void SetBandWidthScaled(int band, int width);
  // A column sized with its band growing by the difference.
  void SetColumnWidthGrowBand(int band, int column, int width);

  // --- The sizing line ------------------------------------------------------------------
  // Where the line of a band, column or row sizing drag may go: `index` is
  // the visible band or the column; `node` the sized row. For band rows
  // and header rows the bounds are the first and last snapped positions.
  void GetSizingBounds(TdxTreeListState kind, int index, TdxTreeListNode* node, int& minPos, int& maxPos);
  // Band-row and header-row lines snap to whole row counts.
  int SnapSizingPos(TdxTreeListState kind, int pos);
  // What releasing the line at `pos` asks for: the band line count (0 when
  // even one line does not fit), the header row count, the row height.
  int BandLineCountAt(int pos);
  int HeaderRowCountAt(int pos);
  int RowHeightAt(TdxTreeListNode* node, int pos);

  // --- Settings -------------------------------------------------------------------------
  TdxTreeListOptions Options() const { return FOptions; }
  void SetOptions(TdxTreeListOptions value);
  TdxTreeListOptionsEx OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TdxTreeListOptionsEx value);
  TdxTreeListLook LookAndFeel() const { return FLook; }
  void SetLookAndFeel(TdxTreeListLook value);
  TdxTreeListPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxTreeListPaintStyle value);
  TdxTreeListTreeLineStyle TreeLineStyle() const { return FTreeLineStyle; }
  void SetTreeLineStyle(TdxTreeListTreeLineStyle value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);

  bool ShowBands() const { return FShowBands; }
  void SetShowBands(bool value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool value);
  bool ShowPreviewGrid() const { return FShowPreviewGrid; }
  void SetShowPreviewGrid(bool value);
  bool ShowIndicator() const { return FShowIndicator; }
  void SetShowIndicator(bool value);
  bool ShowFooter() const { return FShowFooter; }
  void SetShowFooter(bool value);
  bool ShowNewItemRow() const { return FShowNewItemRow; }
  void SetShowNewItemRow(bool value);
  bool ShowNodeFooters() const { return FShowNodeFooters; }
  void SetShowNodeFooters(bool value);
  bool DblClkExpand() const { return FDblClkExpand; }
  void SetDblClkExpand(bool value) { FDblClkExpand = value; }
  // Hide the selection colours, and the focus mark, while unfocused.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool HideFocusFrame() const { return FHideFocusFrame; }
  void SetHideFocusFrame(bool value);
  bool ShowDragImages() const { return FShowDragImages; }
  void SetShowDragImages(bool value) { FShowDragImages = value; }
  bool AutoExpandOnSearch() const { return FAutoExpandOnSearch; }
  void SetAutoExpandOnSearch(bool value) { FAutoExpandOnSearch = value; }

  TColor BandColor() const { return FBandColor; }
  void SetBandColor(TColor value) { SetColorSetting(FBandColor, value); }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor value) { SetColorSetting(FHeaderColor, value); }
  TColor GroupNodeColor() const { return FGroupNodeColor; }
  void SetGroupNodeColor(TColor value) { SetColorSetting(FGroupNodeColor, value); }
  TColor GroupNodeTextColor() const { return FGroupNodeTextColor; }
  void SetGroupNodeTextColor(TColor value) { SetColorSetting(FGroupNodeTextColor, value); }
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor value) { SetColorSetting(FGridLineColor, value); }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor value) { SetColorSetting(FHighlightColor, value); }
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor value) { SetColorSetting(FHighlightTextColor, value); }
  TColor HideSelectionColor() const { return FHideSelectionColor; }
  void SetHideSelectionColor(TColor value) { SetColorSetting(FHideSelectionColor, value); }
  TColor HideSelectionTextColor() const { return FHideSelectionTextColor; }
  void SetHideSelectionTextColor(TColor value) { SetColorSetting(FHideSelectionTextColor, value); }
  TColor TreeLineColor() const { return FTreeLineColor; }
  void SetTreeLineColor(TColor value) { SetColorSetting(FTreeLineColor, value); }
  TColor NodeFooterColor() const { return FNodeFooterColor; }
  void SetNodeFooterColor(TColor value) { SetColorSetting(FNodeFooterColor, value); }
  TColor NodeFooterTextColor() const { return FNodeFooterTextColor; }
  void SetNodeFooterTextColor(TColor value) { SetColorSetting(FNodeFooterTextColor, value); }
  TColor FixedBandLineColor() const { return FFixedBandLineColor; }
  void SetFixedBandLineColor(TColor value) { SetColorSetting(FFixedBandLineColor, value); }
  TColor IncSearchColor() const { return FIncSearchColor; }
  void SetIncSearchColor(TColor value) { SetColorSetting(FIncSearchColor, value); }
  TColor IncSearchTextColor() const { return FIncSearchTextColor; }
  void SetIncSearchTextColor(TColor value) { SetColorSetting(FIncSearchTextColor, value); }
  TColor ArrowsColor() const { return FArrowsColor; }
  void SetArrowsColor(TColor value) { FArrowsColor = value; }

  TFont* BandFont() const { return FBandFont.get(); }
  void SetBandFont(TFont* value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* value);
  TFont* PreviewFont() const { return FPreviewFont.get(); }
  void SetPreviewFont(TFont* value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* value);

  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int value);
  int PreviewLines() const { return FPreviewLines; }
  void SetPreviewLines(int value);
  int MaxRowLineCount() const { return FMaxRowLineCount; }
  void SetMaxRowLineCount(int value);
  int DragExpandDelay() const { return FDragExpandDelay; }
  void SetDragExpandDelay(int value);
  // The largest row height, band or column width the control lays out:
  // the 16-bit coordinates every painting surface takes. Computed heights
  // stop there instead of overflowing; stored layouts beyond it are refused.
  static constexpr int kMaxPaintedSize = 32767;
  // The row height: the minimum the fonts and images need unless set; a
  // value below that minimum reads back as the minimum.
  int DefaultRowHeight() const { return FRowHeight; }
  void SetDefaultRowHeight(int value);

  // --- Metrics (set by the metrics pass) ----------------------------------------------------
  int BandRowHeight() const { return FBandRowHeight; }
  int HeaderRowHeight() const { return FHeaderRowHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  int TextHeight() const { return FTextHeight; }
  int FooterRowHeight() const { return FFooterRowHeight; }
  int FooterHeight() const { return FFooterHeight; }
  int NodeFooterLineHeight() const { return FNodeFooterLineHeight; }
  int BottomPanelHeight() const { return FBottomPanelHeight; }
  int MinRowHeight() const { return FMinRowHeight; }
  int IndicatorWidth() const { return FIndicatorWidth; }
  int NewItemRowHeight() const { return FNewItemRowHeight; }
  int NewItemRowSeparator() const { return FNewItemRowSeparator; }
  int PreviewLineHeight() const { return FPreviewLineHeight; }
  int LevelIndent() const { return FLevelIndent; }
  int ImageWidth() const { return FImageWidth; }
  int StateImageWidth() const { return FStateImageWidth; }
  int HeaderPanelRowCountMetric() const { return FHeaderPanelRows; }

  // --- Scrolling ------------------------------------------------------------------------
  int LeftCoord() const { return FLeftCoord; }
  void SetLeftCoord(int x);
  int TopIndex();
  void SetTopIndex(int index);
  int GetVisibleRowCount() const { return FVisibleRowCount; }
  int RowsFit() const { return FRowsFit; }
  void GetScrollMetrics(int& min, int& max, int& page, int& pos);
  int CalcVisibleRows();
  void UpdateScrollBars();
  void ClampScrollPositions();
  int FitTopIndex(int row);
  int RowScrollDistance(int rows);
  int ScrollAreaWidth();
  int ContentWidth();

  // --- Layout -----------------------------------------------------------------------------
  std::unique_ptr<TdxTreeListDrawInfo> CalcDrawInfo();
  void CalcBaseRects(TdxTreeListDrawInfo& info);
  int GetBandMinimumWidth(int band);
  int GetBandNaturalWidth(int band);
  // Band widths as laid out (auto width shares the client among them).
  std::vector<int> GetBandWidths();
  int GetTotalBandsWidth();
  int GetBandOffset(int band);
  int GetVisibleColumnCount();
  int GetColumnAtVisibleIndex(int index);
  int GetVisibleIndexOfColumn(int column);
  int CalcRowHeight(TdxTreeListNode* node, int baseHeight, bool noCache);
  void GetNodeIndent(TdxTreeListNode* node, int& indentLeft, int& contentLeft);
  TRect GetNodeRowRect(TdxTreeListNode* node, bool toRowsBottom = false);
  TRect GetCellRect(TdxTreeListNode* node, int visibleColumn);
  TRect GetEditRect(TdxTreeListNode* node, int visibleColumn);
  int GetPreviewLineCount(TdxTreeListNode* node);
  int GetNodeFooterCount(TdxTreeListNode* node);
  // The levels whose footers show under `node`, deepest first.
  std::vector<int> GetNodeFooterLevels(TdxTreeListNode* node);
  TRect GetNodeFooterLineRect(const TdxTreeListDrawInfo& info, int rowTop, int footerLevel, int line);
  bool RootHasButtonColumn() const;

  // --- Hit testing and painting -----------------------------------------------------------
  virtual void HitTest(const TPoint& p, TdxTreeListHitInfo& info);
  void BeginPaintGuard();
  void EndPaintGuard();
  void BeginFeedbackPaint();
  void EndFeedbackPaint();
  // The drop arrows of a header or band drag, drawn on the screen at a
  // screen point (the box's top-left); a second call puts back what was
  // under them.
  void ShowDragArrows(const TPoint& screenPos);
  bool DragArrowsShown() const { return FDragArrowsShown; }
  // The band row and the header row (with their corners) are drawn again
  // at once; the new-item row at the next paint.
  void InvalidateBandRow();
  void InvalidateHeaderRow();
  void InvalidateNewItemRow();

  // --- Keyboard and mouse ----------------------------------------------------------------
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;
  // Header and band drags take the mouse moves; a node drag takes Esc,
  // and the keypad's plus and minus for the node under the mouse. The
  // automatic drag starts from the mouse moves, not on the press.
  void WndProc(TMessage& message) override;
  using TCustomdxContainer::DoStartDrag;
  void DoStartDrag(TDragObject*& dragObject) override;
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
  void DoEndDrag(TObject* target, int x, int y) override;
  // The only way the state changes outside the update bracket: entering
  // tsEditing ends a search.
  void SetState(TdxTreeListState value);
  // Opens the editor on the focused cell when editing is allowed there.
  void ShowEditor();
  // ShowEditor, then the character (Ctrl+V and Ctrl+X as paste and cut) for the editor.
  void ShowEditorChar(wchar_t key);
  // ShowEditor, then the UTF-16 units of one whole character for the editor.
  void ShowEditorChar(const std::wstring& character);
  // ShowEditor, then the press at (x, y) for the editor.
  void ShowEditorMouse(int x, int y);
  void ShowEditorSelectAll();
  // Closes the editor in tsEditing; `refocus` gives the focus back to the
  // control. A modified value the editor refuses raises with the editor
  // still open.
  void HideEditor(bool refocus = true);
  // Esc: the editor puts back the value it started with and closes
  // without storing anything.
  void CancelEditor();
  // Moves the focus `delta` rows, extending or resetting the selection as
  // Up and Down do with `shift`.
  void MoveBy(int delta, TShiftState shift);
  // A page up or down as PgUp and PgDn move the focus.
  void MovePage(bool down);
  void SetSelectionAnchor(TdxTreeListNode* node) { FSelectionAnchor = node; }
  // -1, 0 or 1 as the node's row lies above, on or below the anchor's.
  virtual int CompareWithAnchor(TdxTreeListNode* node);
  virtual bool CanExtendSelection() { return FOptions.Contains(tloMultiSelect); }
  virtual bool CanProcessKey(uint16_t key, TShiftState shift) { return true; }
  bool NewItemRowActive() const { return FNewItemRowActive; }
  void SetNewItemRowActive(bool value);
  const TdxTreeListHitInfo& LastHit() const;

  // --- Incremental search -------------------------------------------------------------------
  // Starts a search on visible column `column` (-1: the focused one) with
  // `text`; true when the text matched a row (the text stays non-empty).
  bool StartSearch(int column, const std::string& text);
  void EndSearch();
  // Runs the search from the focused node: direction 0 here, 1 backward
  // to the previous match, 2 forward to the next. On failure the text is
  // cleared, or (direction 0) loses its last character.
  void Search(std::string& text, int direction, bool clearOnFailure);
  // The first node from the focused one (stepping once first for
  // directions 1 and 2) whose text in `column` starts with `text`, case
  // ignored; wraps around once.
  bool FindText(int column, const std::string& text, int direction, TdxTreeListNode*& node);
  bool Searching() const { return FSearching; }
  const std::string& SearchText() const { return FSearchText; }
  int SearchColumn() const { return FSearchColumn; }

  // --- Editor hosting ----------------------------------------------------------------------
  TdxInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
  TdxTreeListNode* EditedNode() const { return FEditedNode; }
  int EditedColumn() const { return FEditedColumn; }
  // Shows the editor over the focused cell; `showEvent` false keeps the
  // editor's shown notice quiet.
  void ActivateEditor(bool showEvent);
  void RefreshEditor();
  // Stores the edited value and hides the editor; `refocus` gives the
  // focus to the control. The editor is hidden also when storing raises.
  void CloseEditor(bool refocus);
  void PostEditor();
  void GetEditText(std::string& text);
  void SetEditText(const std::string& text);
  // The editor, a header drag, press or sizing keep their column as a
  // list index; a descendant whose column list changes reports it here
  // before the change. A leaving column's edit ends without storing and
  // its drag, press or sizing is cancelled; a moving edited column's edit
  // ends as a focus change ends it (stored into that column, or refused
  // with the editor open); every other index follows its column.
  void ColumnLeaving(int column);
  void ColumnMoving(int from, int to);
  virtual bool CanShowEditor();
  // The editors made so far, one per editor class.
  virtual TdxInplaceEdit* CreateEditor(int column);
  virtual TdxInplaceEdit* FindEditor(int column);
  // The class of the editor for a column (column-list index).
  virtual TClass GetColumnEditorClass(int column);
  virtual void InitEditorLook(TdxInplaceEdit* editor);
  virtual void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value) {
    value = Variant(std::string());
  }
  virtual void SaveEditorValue(TdxTreeListNode* node, int column, TdxInplaceEdit* editor, Variant& value) {
    value = Variant(std::string());
  }
  TdxEditStyle* CreateEditStyle(TdxInplaceEdit* edit) override;
  TColor GetEditColor() override;
  TFont* GetEditFont() override;
  bool IsEditOutdated() override { return FFocusedColumn != FActivationColumn; }
  void FocusAdjacentColumn(bool prior) override;
  void EditFocusChanged() override { InvalidateSelection(); }
  TdxTreeListEditColorEvent OnGetEditColor;

  // --- Sorting ------------------------------------------------------------------------------
  // Level -1 sorts every node list; level n only the lists n levels below
  // the roots (the roots' list is level 0).
  virtual void SortNodes(int level, int column, bool descending);
  // One list of nodes, in place.
  void SortNodeList(std::vector<TdxTreeListNode*>& list, int column, bool descending);
  // Equal 0, a Null first, then the variant order. Values that cannot be
  // compared order by their type codes, so that every sort sees one order.
  static int CompareValues(const Variant& a, const Variant& b);
  // The last resort of every comparison: a fixed order of the nodes.
  virtual int CompareNodes(TdxTreeListNode* node1, TdxTreeListNode* node2);
  // The keys of a sort by several columns (answered by a control with sorted columns).
  virtual int SortKeyCount() { return 0; }
  virtual bool SortKeyDescending(int key) { return false; }
  virtual int SortKeyColumn(int key) { return -1; }
  using TdxTreeListCompareEvent =
      TEventHandler<void(TObject* Sender, TdxTreeListNode* Node1, TdxTreeListNode* Node2, int& Compare)>;
  TdxTreeListCompareEvent OnCompare;

  // --- Header, band and node dragging ---------------------------------------------------------
  virtual void StartBandDrag(int band);
  virtual void StartHeaderDrag(int column);
  virtual void EndBandDrag(bool accept);
  virtual void EndHeaderDrag(bool accept);
  // The band drop target at a screen point: the new position, -1 outside
  // the band row, -2 not a valid place. `current` is the band's position,
  // -1 when it comes from the customizing form.
  virtual int CalcBandDropTarget(const TPoint& screenPos, int band, int current);
  virtual TdxHeaderDropTarget CalcHeaderDropTarget(const TPoint& screenPos, int column, bool fromForm);
  virtual void GetDragCursor(const TPoint& screenPos, TCursor& cursor);
  // The customizing form: whether it exists and whether a screen point lies
  // in the client area of the form while it shows.
  virtual bool HasCustomizingForm() { return FCustomizingForm != nullptr; }
  virtual bool IsOverCustomizingForm(const TPoint& screenPos);
  // Makes the form (filled with the hidden bands and columns) when there is
  // none and shows it; closing frees it.
  void ShowCustomizingForm();
  void CloseCustomizingForm();
  TdxTreeListCustomizingForm* CustomizingForm() const { return FCustomizingForm; }
  // Whether the form lists the columns of hidden bands too; off at first.
  bool CustomizingHiddenBandColumns() const { return FCustomizingHiddenBandColumns; }
  void SetCustomizingHiddenBandColumns(bool value);
  virtual void DragOverBand(const TPoint& p, int band, bool& accept) {}
  virtual void EndDragBand(const TPoint& p, int band, int oldPosition, int& newPosition, bool& accept) {}
  virtual void DragOverHeader(const TPoint& p, int column, bool& accept) {}
  virtual void EndDragHeader(const TPoint& p, int column, TdxHeaderDropTarget& target, bool& accept) {}
  virtual void GetDragText(TdxTreeListNode* node, int column, std::string& text) { GetCellText(node, column, text); }
  virtual void CreateNodeDragImage(TdxTreeListNode* node, int column);
  // The node drag's start notice.
  virtual void DoStartDrag(TdxTreeListNode* node) {
    if (OnStartDragNode) OnStartDragNode(this, node);
  }
  // The header or band drag position where the drop arrows show, and
  // the dragged band or column (-1 none).
  int DraggedBand() const { return FDraggedBand; }
  int DraggedColumn() const { return FDraggedColumn; }
  TDragImageList* DragImages() const { return FDragImages.get(); }
  TdxTreeListNode* DragNode() const { return FDragNode; }
  void SetDragNode(TdxTreeListNode* node) { FDragNode = node; }
  TdxTreeListNode* DragExpandNode() const { return FDragExpandNode; }
  TObject* DragObject() const { return FDragObject; }
  void SetDragObject(TObject* value);
  static constexpr uintptr_t kSecondClickTimerId = 2;
  static constexpr uintptr_t kDragExpandTimerId = 101;
  TdxTreeListNodeEvent OnStartDragNode;

  // --- Events -------------------------------------------------------------------------------
  TdxTreeListNodeEvent OnDeletion;
  TdxTreeListAllowEvent OnExpanding;
  TdxTreeListAllowEvent OnCollapsing;
  TdxTreeListNodeEvent OnExpanded;
  TdxTreeListNodeEvent OnCollapsed;
  TdxTreeListAllowEvent OnEditing;
  TdxTreeListNodeEvent OnEdited;
  TdxTreeListChangeNodeEvent OnChangeNode;
  TdxTreeListChangeColumnEvent OnChangeColumn;
  TNotifyEvent OnChangeLeftCoord;
  TNotifyEvent OnChangeTopNode;
  TdxTreeListColumnEvent OnColumnChange;
  TdxTreeListValidateEvent OnColumnValidate;

  // --- The container's questions ----------------------------------------------------------
  bool CanEditAcceptChar(wchar_t ch) override { return true; }
  bool IsFocusRectHidden() override { return FOptions.Contains(tloHideFocusRect); }
  bool WantEditDblClick() override { return FOptions.Contains(tloEditOnClick); }
  bool CanShowEditButtons() override { return FOptionsEx.Contains(tlxImmediateEditor); }
  // Tabs stay in the editor with tloTabs while Ctrl is up.
  bool WantEditTabs() override;
  TdxPopupBorder GetEditPopupBorder(TdxEditBorderStyle borderStyle) override {
    return FLook == TdxTreeListLook::Standard ? pbFrame3D : pbSingle;
  }
  // No nodes, or the first root (the last row) is focused.
  bool IsFirstRowFocused() { return FRoots.empty() || FFocusedNode == FRoots.front(); }
  bool IsLastRowFocused() { return FRoots.empty() || FFocusedNode == GetLastVisibleNode(); }

  // --- Virtual operations: the model and the notifications ------------------------------
  virtual void CancelState();
  virtual bool CanScroll() { return true; }
  virtual void NodeInserted(TdxTreeListNode* node);
  virtual void DoMetricsChanged() {}
  virtual bool CanDblClick() { return true; }
  virtual bool NodeHasChildren(TdxTreeListNode* node) { return node->Count() != 0; }
  virtual void ResetCaches() {}
  virtual void InvalidateRowCache();
  virtual void ClearCachedHeights();
  virtual void DoCollapsed(TdxTreeListNode* node);
  virtual void DoEdited(TdxTreeListNode* node);
  virtual void DoExpanded(TdxTreeListNode* node);
  virtual void DoCollapsing(TdxTreeListNode* node, bool& allow);
  virtual void DoEditing(TdxTreeListNode* node, bool& allow);
  virtual void DoExpanding(TdxTreeListNode* node, bool& allow);
  virtual void BandEdgeDblClick(int band) {}
  virtual void ColumnEdgeDblClick(int column) {}
  virtual void DoChangeColumn(TdxTreeListNode* node, int column);
  virtual void DoLeftCoordChanged();
  virtual void DoChangeNode(TdxTreeListNode* oldNode, TdxTreeListNode* node);
  virtual void DoColumnChange(int column);
  virtual void DoColumnValidate(int column, std::string& errorText, bool& accept);
  virtual void RestoreLayout() {}
  virtual void StoreLayout() {}
  virtual void NodeDeleted(TdxTreeListNode* node, TdxTreeListNode* previous, TdxTreeListNode* next, bool last,
                           bool visible);
  virtual void DeleteNodeValue(TdxTreeListNode* node, int index) {}
  virtual void DoLayoutRebuilt() {}
  virtual TRect GetRowsRect(const TdxTreeListDrawInfo& info);
  virtual bool CanHotTrackCell(int column, int row, TdxTreeListHitTest kind, TdxTreeListNode* node, TRect& r);
  virtual bool HeaderDropDownHit(int x, int y, int column, int& kind);
  virtual void HotTrackChanged(const TdxTreeListHotInfo& info, TCursor& cursor);
  void InvalidateHotItem(const TdxTreeListHotInfo& info);
  virtual void LayoutChanged();
  virtual void ColumnWidthsChanging(bool flag) {}
  virtual void PrepareColumnWidths() {}
  virtual void RefreshRowIndex();
  virtual bool FocusNodeOnCollapse(TdxTreeListNode* node);
  virtual bool ImmediateEditor(int x, int y, bool sameNode, int column) { return CanShowEditButtons(); }
  virtual void InvalidateNode(TdxTreeListNode* node, bool toBottom);
  virtual bool CanPaintNode() { return true; }
  virtual TdxTreeListNode* CreateNode() = 0;
  virtual int GetNodeImageIndex(TdxTreeListNode* node) = 0;
  virtual int GetNodeSelectedIndex(TdxTreeListNode* node) = 0;
  virtual int GetNodeStateIndex(TdxTreeListNode* node) = 0;
  virtual void GetNodeValue(TdxTreeListNode* node, int column, Variant& value) = 0;
  virtual void GetNodeString(TdxTreeListNode* node, int column, std::string& text) = 0;
  virtual void GetSortValue(TdxTreeListNode* node, int column, Variant& value) { value = Variant(std::string()); }
  virtual void SetFocusedNode(TdxTreeListNode* node, int column, bool makeVisible);
  virtual void SetFocusedAbsoluteIndex(int index);
  virtual void SetNodeImageIndex(TdxTreeListNode* node, int value) = 0;
  virtual void SetNodeSelectedIndex(TdxTreeListNode* node, int value) = 0;
  virtual void SetNodeStateIndex(TdxTreeListNode* node, int value) = 0;
  virtual void SetNodeText(TdxTreeListNode* node, int column, const std::string& text) = 0;
  virtual void SetNodeValue(TdxTreeListNode* node, int column, const Variant& value) = 0;
  virtual void SetTopNode(TdxTreeListNode* node);
  virtual int GetTopPanelHeight() { return 0; }
  virtual TAlignment GetBandDragAlignment(int band) { return taLeftJustify; }
  virtual int GetBandCount() { return 0; }
  virtual int GetBandIndex(int position) { return position; }
  virtual void GetBandDragCaption(int band, std::string& text) { text.clear(); }
  virtual int GetHiddenBandWidth(int band) { return 0; }
  virtual TAlignment GetBandAlignment(int band) { return taLeftJustify; }
  virtual int GetVisibleBandCount() { return 0; }
  virtual int GetLeftFixedBand() { return -1; }
  virtual int GetRightFixedBand() { return -1; }
  virtual int GetBandMinWidth(int band) { return 0; }
  virtual int GetBandWidth(int band) { return 0; }
  virtual void GetBandCaption(int band, std::string& text) { text.clear(); }
  virtual int GetIndentExtraWidth() { return 0; }
  virtual int GetVisibleBandIndex(int band) { return band; }
  virtual bool GetBandOnlyOwnColumns(int band) { return false; }
  virtual int GetColumnCount() { return 0; }
  virtual int GetHeaderColumn(int band, int row, int position) { return -1; }
  virtual TAlignment GetColumnHeaderAlignment(int column) { return taLeftJustify; }
  virtual int GetColumnBand(int column) { return 0; }
  virtual int GetColumnDisplayWidth(int column);
  virtual int GetHeaderRowColumnCount(int band, int row) { return 0; }
  virtual int GetColumnPosition(int column) { return 0; }
  virtual int GetHeaderDropDownState(int column);
  virtual TBitmap* GetColumnGlyph(int column) { return nullptr; }
  virtual int GetColumnRowSpan(int column) { return 1; }
  virtual int GetColumnMinWidth(int column) { return 0; }
  virtual int GetBandHeaderRowCount(int band) { return 0; }
  virtual int GetColumnRow(int column) { return 0; }
  virtual TdxTreeListColumnSort GetColumnSort(int column) { return csNone; }
  virtual bool GetColumnTabStop(int column) { return true; }
  virtual void GetColumnCaption(int column, std::string& text) { text.clear(); }
  virtual void GetColumnHeaderText(int column, std::string& text) { GetColumnCaption(column, text); }
  virtual int GetColumnWidth(int column) { return 0; }
  virtual TColor GetColumnColor(int column) { return Color(); }
  virtual TFont* GetColumnFont(int column) { return Font(); }
  virtual bool ColumnHasFont(int column) { return false; }
  virtual bool ColumnHasGlyph(int column) { return false; }
  virtual TAlignment GetCellAlignment(TdxTreeListNode* node, int column) { return taLeftJustify; }
  virtual void GetCellText(TdxTreeListNode* node, int column, std::string& text) { text.clear(); }
  virtual void GetNewItemRowText(int column, std::string& text) { text.clear(); }
  virtual bool IsColumnMultiLine(int column) { return false; }
  virtual bool CanDrawCellEditor() { return true; }
  virtual int GetIndicatorWidth() { return 12; }
  virtual int GetColumnTextHeight(TCanvas* canvas, int column);
  virtual void GetPreviewText(TdxTreeListNode* node, std::string& text) { text.clear(); }
  virtual int GetIndicatorImage(TdxTreeListNode* node, bool selected) { return 0; }
  virtual int GetRowLineCount(TdxTreeListNode* node, int& height);
  virtual bool HasBottomCloseButton() { return false; }
  virtual void GetBottomPanelText(std::string& text) { text.clear(); }
  virtual void GetBottomPanelHint(std::string& text) { text.clear(); }
  virtual bool CalcCellTextHeight(TdxTreeListNode* node, int column, const std::string& text, int width,
                                  int textHeight, int lineLimit, bool grid, bool frame, int& height, int& lines) {
    return false;
  }
  virtual int GetRowHeightFromFonts(TCanvas* canvas);
  virtual int GetGridLineWidth() { return FGridLineWidth < 1 ? 1 : FGridLineWidth; }
  virtual void RefreshColumns() {}
  virtual bool IsOneCellRow(TdxTreeListNode* node) { return false; }
  virtual TAlignment GetFooterCellAlignment(TdxTreeListNode* node, int column, int footerLine) {
    return GetCellAlignment(node, column);
  }
  virtual void GetFooterCellText(TdxTreeListNode* node, int column, int footerLine, std::string& text) {
    text.clear();
  }
  virtual bool ColumnHasFooter(int column) { return false; }
  virtual bool NodeFooterHasValue(TdxTreeListNode* node, int column, int line) { return false; }
  virtual bool LevelHasFooter(int level) { return false; }

  // Option queries.
  virtual bool CanCopyDrag() { return false; }
  virtual bool HasHeaderDropDowns() { return false; }
  virtual bool HasBottomPanel() { return false; }
  virtual bool HasHorzScrollBar() { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
  virtual bool HasVertScrollBar() { return FScrollBars == ssVertical || FScrollBars == ssBoth; }
  virtual bool MouseFollowsRows();
  virtual bool IsNewItemRowActive() { return false; }
  virtual bool IsNewItemRowShown() { return FShowNewItemRow && FNewItemRowHeight > 0; }
  virtual bool UsesMultiLineRows() { return FOptionsEx.Contains(tlxMultiLineRows) && FMaxRowLineCount != 0; }
  virtual bool UsesPreview() { return FOptions.Contains(tloPreview) && FPreviewLines != 0; }
  virtual bool CanCacheRowHeights() { return true; }
  virtual bool KeepScrollBars() { return false; }
  virtual bool IsBandSizable(int band) { return true; }
  virtual bool BandsFollowColumns() { return FOptionsEx.Contains(tlxBandWidthFromColumns) && !FShowBands; }
  virtual bool IsColumnSizingOn(int column) { return true; }
  virtual bool IsColumnSizable(int column) { return FOptions.Contains(tloColumnSizing) && IsColumnSizingOn(column); }

  virtual void BandRowCountChanged(int count) {}
  virtual void SetBandWidth(int band, int width) {}
  virtual void HeaderRowCountChanged(int count) {}
  virtual void SetColumnWidth(int column, int width) {}
  virtual void BandWidthsScaled(int newTotal, int oldTotal) {}
  virtual void ColumnWidthsScaled(int band, int newWidth, int oldWidth) {}
  virtual void RowHeightChanged(int height) { SetDefaultRowHeight(height); }
  virtual void BandCornerClick() {}
  virtual void BandClick(int band) {}
  virtual void Sized() {}
  virtual void HeaderCornerClick() {}
  virtual void HeaderClick(int column) {}
  // Set while a header click is handled: Shift with tlxMultiSort adds the
  // column to the sort, Ctrl clears its sort.
  bool SortAdding() const { return FSortAdding; }
  bool SortCtrl() const { return FSortCtrl; }
  virtual void HeaderButtonClick(int column) {}
  virtual void BottomButtonClick() {}
  virtual int GetBandMaxRowCount() { return 5; }
  virtual int GetBandRowCount() { return 1; }
  virtual int GetHeaderPanelMaxRowCount() { return 4; }
  virtual int GetHeaderPanelRowCount() { return 1; }
  virtual int GetHeaderLineCount() { return 1; }
  virtual void MoveBand(int oldIndex, int newIndex) {}
  virtual bool CanMoveBand(int band) { return FOptionsEx.Contains(tlxBandMoving); }
  virtual bool KeepBand(int band) { return false; }
  virtual void HideBand(int band) {}
  virtual bool IsBandInCustomizingForm(int band) { return false; }
  virtual void ShowBand(int position, int band) {}
  virtual bool CanMoveColumn(int column) { return FOptions.Contains(tloColumnMoving); }
  virtual bool KeepColumn(int column) { return false; }
  virtual void MoveColumn(int column, int band, int row, int position) {}
  virtual void HideColumn(int column) {}
  virtual bool IsColumnInCustomizingForm(int column) { return false; }
  virtual bool IsColumnVisible(int column) { return true; }
  virtual void ShowColumn(int band, int row, int position, int column) {}

  // Selection storage: the base keeps none.
  virtual bool IsNodeSelected(TdxTreeListNode* node) { return false; }
  virtual void SetNodeSelected(TdxTreeListNode* node, bool value) { DoSelectionChanged(); }
  virtual int GetSelectedCount() { return 0; }
  virtual void ClearSelection() {
    FExtending = false;
    DoSelectionChanged();
  }
  // Fires OnSelectionChanged outside selection brackets.
  virtual void DoSelectionChanged();
  // OnCanSelectNode; without tloSelectAnyLevel only siblings of the first
  // selected node.
  virtual bool CanSelectNode(TdxTreeListNode* node);
  virtual TdxTreeListNode* GetSelectedNode(int index) { return nullptr; }
  TdxTreeListAllowEvent OnCanSelectNode;
  TNotifyEvent OnSelectionChanged;

  // Custom drawing and cell painting; the base draws plain cells.
  virtual bool HasLevelColor() { return false; }
  virtual void GetLevelColor(int level, TColor& color) {}
  virtual bool IsBandCustomDrawn(int band) { return false; }
  virtual bool IsCellCustomDrawn(TdxTreeListNode* node, int column) { return false; }
  // `line` -1 is the footer, else a node-footer line.
  virtual bool IsFooterCellCustomDrawn(TdxTreeListNode* node, int column, int line) { return false; }
  virtual bool IsHeaderCustomDrawn(int column) { return false; }
  virtual bool IsPreviewCustomDrawn() { return false; }
  virtual void CustomDrawCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, int column, bool selected,
                              bool focused, bool newItemRow, bool first, bool last, HBRUSH brush, std::string& text,
                              TColor& color, TFont* font, TAlignment& alignment, bool& done) {}
  virtual void CustomDrawFooterCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, int column, int line,
                                    std::string& text, TColor& color, TFont* font, TAlignment& alignment,
                                    bool& done) {}
  virtual void CustomDrawPreview(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected,
                                 std::string& text, TColor& color, TColor& textColor, TFont* font, bool& done) {}
  // Paints a cell's content from its view data; the base draws the text
  // (in the highlight pass only the highlighted start, over the cell).
  virtual void DrawCellContent(HDC dc, const TRect& r, int column, const TdxTreeListCellViewData& cell);
  // Whether a column's cells draw nothing outside their rectangle (the
  // base's text does not), so that a cell wholly inside its band needs no
  // clip region of its own.
  virtual bool CellContentStaysInside(int column) { return true; }
  // A run of cells painted one after another on `dc`: their text drawing
  // may leave its font and colours set from one cell to the next. Break
  // puts back what was there before the run, for drawing that expects the
  // context as the canvas left it; End does too and closes the run.
  virtual void BeginCellTexts(HDC dc) {}
  virtual void BreakCellTexts() {}
  virtual void EndCellTexts() {}
  virtual void CustomDrawBand(int band, TCanvas* canvas, const TRect& r, std::string& text, TColor& color,
                              TFont* font, TAlignment& alignment, bool& done) {}
  virtual void CustomDrawHeader(int column, TCanvas* canvas, const TRect& r, std::string& text, TColor& color,
                                TFont* font, TAlignment& alignment, TdxTreeListColumnSort& sort, bool& done) {}
  virtual void DrawTopPanel(TCanvas* canvas, const TRect& r, HBRUSH shadowBrush, HBRUSH headerBrush) {}
  virtual void DrawCell(TCanvas* canvas, const TRect& r, HBRUSH columnBrush, TColor columnColor, bool lastCell,
                        bool firstCell, int kind, bool multiLine, HBRUSH brush, TColor textColor, TColor backColor,
                        bool focused, bool selected, int column, TdxTreeListNode* node, TBitmap* bitmap);
  // Kinds: 0 row cell, 1 footer or node-footer cell, 2 new-item-row cell,
  // 3 one-cell row.
  virtual void DrawFooterCell(TCanvas* canvas, const TRect& r, HBRUSH brush, TColor textColor, TColor backColor,
                              int kind, int footerLine, int column, TdxTreeListNode* node, bool selected,
                              TBitmap* bitmap);
  virtual void DrawPreview(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected, HBRUSH brush,
                           TColor textColor, TColor backColor, TBitmap* bitmap);
  virtual TColor GetGridLineColor() { return FGridLineColor == clNone ? clBtnShadow : FGridLineColor; }
  virtual void BeforeDrawRow(TdxTreeListNode* node) {}
  virtual void AfterDrawRow(TdxTreeListNode* node) {}

  bool IsControlFocused();
  bool HasFocus();

protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Whether a foreign drag object is over the control.
  virtual bool DragObjectOver() { return FDragObject != nullptr; }
  // Hooks of the new-item row: a click without a focused node, and whether
  // its editor may open.
  virtual void NewItemRowClickNoFocus() {}
  virtual void NewItemRowCanEditing(bool& allow) {}

  TdxTreeListState FState = tsNormal;
  int FPressedBand = -1;
  int FPressedColumn = -1;
  int FSizingBand = -1;
  int FSizingColumn = -1;
  int FSizingPos = 0;
  int FHotBand = -1;
  int FHotColumn = -1;
  int FSearchColumn = -1;
  TdxTreeListCustomizingForm* FCustomizingForm = nullptr;
  // Pictures of the header and band cells, dropped whenever the metrics
  // are computed again.
  std::unique_ptr<TdxHeaderCellCache> FHeaderCache;
  bool FCustomizingHiddenBandColumns = false;
  bool FSortAdding = false;
  bool FSortCtrl = false;
  TPoint FLastMousePoint{-1000, -1000};
  // Objects a derived control keeps beside the nodes; freed by ClearNodes.
  std::vector<std::unique_ptr<TObject>> FAuxiliaryList;

private:
  friend class TdxTreeListNode;
  friend class TdxTreeListPainter;

  void SetColorSetting(TColor& field, TColor value);
  int BandRowsHeight(int lines) const;
  void ScaleBand(int band, int oldWidth, int width);
  void SetFlag(bool& field, bool value);
  void FontChanged(TObject* sender);
  void ImageListChanged(TObject* sender);
  void AttachNode(TdxTreeListNode* node, TdxTreeListNode* parent, int index);
  void DetachNode(TdxTreeListNode* node);
  void DropHeightsAround(TdxTreeListNode* parent);
  void CMFontChanged(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMSetFocus(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMCancelMode(TMessage& m);
  void CMCancelMode(TMessage& m);
  void WMGetDlgCode(TMessage& m);
  void CMDrag(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMNCPaint(TMessage& m);
  void WMNCHitTest(TMessage& m);
  void WMLButtonDown(TMessage& m);
  void WMImeStartComposition(TMessage& m);
  void WMDestroy(TMessage& m);
  void CMCursorChanged(TMessage& m);
  void CMMouseEnter(TMessage& m);
  void CMMouseLeave(TMessage& m);
  void CMParentFontChanged(TMessage& m);
  void CheckNodeTarget(TdxTreeListNode* node, TdxTreeListNode* parent, int index, bool moving);
  void RebuildRowCache();
  void UpdateRowCache(TdxTreeListNode* node, bool deletion);
  void RunRowCacheUpdate(bool incremental);
  std::vector<TdxTreeListNode*> WalkVisibleNodes() const;
  void ClearHeightsOf(std::vector<TdxTreeListNode*>& list);
  void CalcMetrics();
  void CheckScrollBarsNeeded();
  void CalcVisibleRowsFrom(TdxTreeListNode* node, int height, int& visible, int& fit);
  void ScrollRows(int dy);
  void ScrollColumns(int dx, const TdxTreeListDrawInfo& info);
  void WMHScroll(TMessage& m);
  void WMVScroll(TMessage& m);
  void WMSize(TMessage& m);
  void WMTimer(TMessage& m);
  void AutoScrollTick();
  void CMSysColorChange(TMessage& m);
  int ClientRowsHeight();
  void InvalidateArea(const TRect& r);
  void ShowFeedback(bool show);
  void ShowSizingLine();
  void BuildButtonImages();
  void ProcessKey(uint16_t& key, TShiftState shift);
  void ProcessMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  bool HeaderRowStep(bool up, bool& moveNode);
  void TabMove(bool backward);
  bool FocusNextColumn(bool backward, bool wrapRows);
  bool MouseDownOnNode(TMouseButton button, TShiftState shift, int x, int y, bool hadFocus);
  void SetNodeFocusedByMouse(TdxTreeListNode* node);
  void StartSecondClickTimer();
  void StopSecondClickTimer();
  void FillEditor(TdxInplaceEdit* editor);
  void ForgetNodeReferences(TdxTreeListNode* node);
  // Ends the edit without storing it: its node or column is going.
  void DropEdit();
  // Moves an open editor over its cell again after rows or columns moved.
  void PlaceEditor();
  void DestroyEditors();
  // Ends any editing for a change the program makes, without giving the
  // focus back and without raising: a checked value is stored, a refused
  // one abandoned.
  void EndEditing();
  void DragHeaderOrBand(const TPoint& screenPos);
  void MoveDropArrows(const TPoint& pos);
  // The header image follows the cursor from where it is; the arrows start hidden.
  void StartImageDrag(TBitmap* image);
  void EndImageDrag();
  // Ends a header or band drag's state, image and arrows; the cursor's screen point.
  TPoint EndDragFeedback();
  void DragExpandTick();
  TCursor NodeDragCursor();

  std::vector<TdxTreeListNode*> FRoots;
  TdxTreeListNode* FTopNode = nullptr;
  TdxTreeListNode* FFocusedNode = nullptr;
  TdxTreeListNode* FSelectionAnchor = nullptr;
  TdxTreeListNode* FPressedNode = nullptr;
  TdxTreeListNode* FHotNode = nullptr;
  TdxTreeListNode* FMouseDownFocus = nullptr;
  int FUpdateCount = 0;
  int FSelectionCount = 0;
  int FSelectionCountAtBegin = 0;
  bool FClearing = false;
  bool FCacheSuspended = false;
  bool FRowCacheUpToDate = false;
  bool FLoadingOrDestroyingMark = false;
  TdxTreeListRowIndexCache FRowCache;
  TdxTreeListNode* FChangedNode = nullptr;
  bool FChangedVisible = false;
  bool FChangedIsDeletion = false;

  TdxTreeListOptions FOptions{tloColumnSizing, tloColumnMoving, tloEditing, tloTabThrough, tloRowSelect};
  TdxTreeListOptionsEx FOptionsEx{tlxBufferedText, tlxBandWidthFromColumns, tlxAutoPreviewLineCount,
                                  tlxBandSizing,   tlxBandMoving,           tlxDragScroll,
                                  tlxDragExpand};
  TdxTreeListLook FLook = TdxTreeListLook::Standard;
  TdxTreeListPaintStyle FPaintStyle = TdxTreeListPaintStyle::Standard;
  TdxTreeListTreeLineStyle FTreeLineStyle = TdxTreeListTreeLineStyle::Dotted;
  TScrollStyle FScrollBars = ssBoth;
  TFormBorderStyle FBorderStyle = bsSingle;
  bool FShowBands = true;
  bool FShowHeader = true;
  bool FShowButtons = true;
  bool FShowRoot = true;
  bool FShowLines = true;
  bool FShowGrid = false;
  bool FShowPreviewGrid = true;
  bool FShowIndicator = false;
  bool FShowFooter = false;
  bool FShowNewItemRow = false;
  bool FShowNodeFooters = false;
  bool FDblClkExpand = true;
  bool FHideSelection = true;
  bool FHideFocusFrame = true;
  bool FShowDragImages = true;
  bool FAutoExpandOnSearch = true;

  TColor FBandColor = clBtnFace;
  TColor FHeaderColor = clBtnFace;
  TColor FGroupNodeColor = clBtnFace;
  TColor FGroupNodeTextColor = clNone;
  TColor FGridLineColor = clNone;
  TColor FHighlightColor = clHighlight;
  TColor FHighlightTextColor = clHighlightText;
  TColor FHideSelectionColor = clBtnFace;
  TColor FHideSelectionTextColor = clBtnText;
  TColor FTreeLineColor = clGrayText;
  TColor FNodeFooterColor = cl3DLight;
  TColor FNodeFooterTextColor = clWindowText;
  TColor FFixedBandLineColor = clWindowFrame;
  TColor FIncSearchColor = clNone;
  TColor FIncSearchTextColor = clNone;
  TColor FArrowsColor = clLime;

  std::unique_ptr<TFont> FBandFont;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TFont> FPreviewFont;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  std::unique_ptr<TChangeLink> FStateImageChangeLink;

  int FFocusedColumn = -1;
  int FGridLineWidth = 1;
  int FPreviewLines = 2;
  int FPreviewLeftIndent = 20;
  int FMaxRowLineCount = -1;
  int FDragExpandDelay = 500;

  // Metrics.
  int FBandRows = 1;
  int FHeaderPanelRows = 1;
  int FHeaderLineCount = 1;
  bool FFlat = false;
  int FBandTextHeight = 0;
  int FBandRowHeight = 0;
  int FHeaderRowHeight = 18;
  int FHeaderHeight = 0;
  int FTopPanelHeight = 0;
  int FIndicatorWidth = 0;
  int FTextHeight = 0;
  int FFooterRowHeight = 0;
  int FFooterHeight = 0;
  int FNodeFooterLineHeight = 0;
  int FBottomPanelHeight = 0;
  int FMinRowHeight = 0;
  int FHorzLineStep = 8;
  int FImageWidth = 0;
  int FImageHeight = 0;
  int FStateImageWidth = 0;
  int FStateImageHeight = 0;
  int FLevelIndent = 16;
  int FRowHeight = 18;
  bool FRowHeightAssigned = false;
  int FNewItemRowSeparator = 6;
  int FNewItemRowHeight = 0;
  int FPreviewLineHeight = 0;
  int FFixedBandSeparatorWidth = 2;

  // Scroll state.
  TdxAutoScroll FAutoScroll = TdxAutoScroll::None;
  bool FAutoScrollForward = false;
  int FLeftCoord = 0;
  int FVisibleRowCount = 1;
  int FRowsFit = 1;
  int FPaintGuardCount = 0;
  int FFeedbackCount = 0;
  bool FSizingLineShown = false;
  bool FDragArrowsShown = false;
  TPoint FDragArrowsPos;
  std::unique_ptr<TBitmap> FDragArrowsBits;

  // Keyboard and mouse.
  std::unique_ptr<TdxTreeListHitInfo> FLastHit;
  TPoint FPressPoint;
  bool FPressedShown = false;
  int FHeaderButtonColumn = -1;
  bool FBandCornerPressed = false;
  bool FHeaderCornerPressed = false;
  bool FBottomButtonHot = false;
  int FHotKind = 0;
  TCursor FDefaultCursor = crDefault;
  bool FSettingCursor = false;
  bool FParentFontChanging = false;
  TPoint FLastNcMousePos;
  bool FBottomHintShowRunning = false;
  bool FBottomHintHideRunning = false;
  std::unique_ptr<TdxContainerHintWindow> FBottomHint;
  bool FBottomButtonPressed = false;
  bool FSelectionByPress = false;
  bool FDeselectOnRelease = false;
  bool FEditorOnRelease = false;
  bool FExtending = false;
  bool FSecondClickPending = false;
  bool FNewItemRowActive = false;
  int FPreviousFocusColumn = -1;
  // Incremental search.
  bool FSearching = false;
  std::string FSearchText;
  // The first half of a character typed as a surrogate pair, waiting for
  // its second before the search sees it.
  wchar_t FSearchHighSurrogate = 0;
  // The first half of a character typed as a surrogate pair, waiting for
  // its second before it opens the editor.
  wchar_t FEditHighSurrogate = 0;
  int FSearchDepth = 0;
  // Editor hosting: the editors made so far (owned as components).
  TdxInplaceEdit* FInplaceEditor = nullptr;
  TdxTreeListNode* FEditedNode = nullptr;
  int FEditedColumn = -1;
  int FActivationColumn = -1;
  bool FEndingEdit = false;
  std::vector<TdxInplaceEdit*> FEditors;
  // Header, band and node dragging.
  int FDraggedBand = -1;
  int FDraggedColumn = -1;
  std::unique_ptr<TDragImageList> FDragImages;
  TPoint FArrowPos{-100, -100};
  TPoint FTargetArrowPos{-100, -100};
  TPoint FDragHotSpot;
  bool FImageDragging = false;
  TdxTreeListNode* FDragNode = nullptr;
  TdxTreeListNode* FDragExpandNode = nullptr;
  TObject* FDragObject = nullptr;
  bool FDragExpandRunning = false;

  std::unique_ptr<TBitmap> FCollapsedButton;
  std::unique_ptr<TBitmap> FExpandedButton;
};

}  // namespace tarnel::treelist
