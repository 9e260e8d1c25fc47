// The source memo: TAdvCustomMemo, a windowed control that shows a line
// store in a monospace font with a gutter, its own scroll bars, a right
// margin, a caret, a selection and colouring through a styler; TAdvMemo
// publishes it. The memo is the hub of its family: the line store, the
// undo list, the memo source and the completion windows all work through
// it. Its painting, editing, edit primitives, printing and completion live
// in memopainting.cpp, memoediting.cpp, memoprimitives.cpp, memoprint.cpp
// and memocompletion.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memo/memocolouring.h"
#include "memo/memostrings.h"
#include "platform/controls/caret.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/font.h"
#include "memo/namespace.h"

class TBitmap;
class TTimer;
struct TModuleStep;

namespace tarnel::memo {

class TAdvCustomMemoStyler;
class TAdvMemoSource;
class TAdvUndoList;
class TAutoCompletion;
class TAutoCompletionListBox;
class TAdvAutoform;
class TAdvHintForm;
class TAutoCorrect;
class TCharStyle;
class TPrintOptions;

// A text position: 0-based column (characters) and line.
struct TMemoPos {
  int Col = 0;
  int Line = 0;
  bool operator==(const TMemoPos&) const = default;
};

// Which items of the memo's own context menu are enabled.
struct TMemoContextMenuState {
  bool CopyEnabled = false;
  bool CutEnabled = false;
  bool PasteEnabled = false;
};

enum TAutoHintParameters : uint8_t { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition : uint8_t { hpBelowCode, hpAboveCode };
enum TScrollMode : uint8_t { smAuto, smStrict };
DECLARE_ENUM_INFO(TAutoHintParameters)
DECLARE_ENUM_INFO(TAutoHintParameterPosition)
DECLARE_ENUM_INFO(TScrollMode)

using TGutterClickEvent = TEventHandler<void(TObject* Sender, int LineNo)>;
using TGutterDrawEvent = TEventHandler<void(TObject* Sender, TCanvas* ACanvas, int LineNo, TRect rct)>;
using TUndoChangeEvent = TEventHandler<void(TObject* Sender, bool CanUndo, bool CanRedo)>;
using TURLClick = TEventHandler<void(TObject* Sender, const std::string& URL)>;
using TMemoHintEvent = TEventHandler<void(TObject* Sender, int X, int Y, const std::string& AValue,
                                          std::string& AHint, bool& Show)>;
using TMemoWordEvent = TEventHandler<void(TObject* Sender, const std::string& CurrentWord, std::string& NewWord)>;
using TMemoBeforeCompleteEvent = TEventHandler<void(TObject* Sender, const std::string& AToken, bool& Show)>;
using TMemoGetCompletionListEvent =
    TEventHandler<void(TObject* Sender, const std::string& AToken, TStringList* AList)>;
using TMemoInsertCompletionEntryEvent = TEventHandler<void(TObject* Sender, std::string& AEntry)>;
using TMemoSortCompletionListEvent =
    TEventHandler<int(TObject* Sender, TStringList* List, int Index1, int Index2)>;
using TMemoGetParameterHintEvent = TEventHandler<void(TObject* Sender, const std::string& AToken,
                                                      std::string& AParameterHint, bool& Handled)>;
using TAllowEvent = TEventHandler<void(TObject* Sender, bool& Allow)>;

class TAdvCustomMemo;

// The gutter's geometry and colours; the memo paints it left of the text.
class TAdvGutter : public TObject {
  DECLARE_CLASS(TAdvGutter, TObject)
public:
  explicit TAdvGutter(TAdvCustomMemo* memo) : FMemo(memo) {}
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // 0 Left, 1 Top, 2 Width, 3 Height.
  void SetInt(int index, int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value) { FColorTo = value; }
  TRect GutterRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void Invalidate();
  void Paint(TCanvas* canvas);

private:
  TAdvCustomMemo* FMemo;
  int FLeft = 1;
  int FTop = 1;
  int FWidth = 45;
  int FHeight = 0;
  TColor FColor = clBtnFace;
  TColor FColorTo = clNone;
};

class TAdvCustomMemo : public TCustomControl {
  DECLARE_CLASS(TAdvCustomMemo, TCustomControl)
public:
  explicit TAdvCustomMemo(TComponent* owner);
  ~TAdvCustomMemo() override;

  // --- Text and styler ---------------------------------------------------------------
  TAdvMemoStrings* Lines() const { return FLines.get(); }
  // Replaces the active lines with the strings and objects of `value`, as
  // they stand.
  void SetLines(TStrings* value);
  // The memo source's lines while one is set, else the memo's own.
  TAdvMemoStrings* ActiveLines() const;
  TAdvCustomMemoStyler* SyntaxStyles() const { return FSyntaxStyles; }
  void SetSyntaxStyles(TAdvCustomMemoStyler* value);
  TAdvCustomMemoStyler* ActiveStyler() const;
  TAdvMemoSource* MemoSource() const { return FMemoSource; }
  void SetMemoSource(TAdvMemoSource* value);
  TAdvUndoList* ActiveUndoList() const;

  // --- Published properties ----------------------------------------------------------
  TAutoCompletion* AutoCompletion() const { return FAutoCompletion.get(); }
  void SetAutoCompletion(TAutoCompletion* value);
  TAutoCorrect* AutoCorrect() const { return FAutoCorrect.get(); }
  void SetAutoCorrect(TAutoCorrect* value);
  int AutoHintParameterDelay() const { return FAutoHintParameterDelay; }
  void SetAutoHintParameterDelay(int value);
  TAutoHintParameters AutoHintParameters() const { return FAutoHintParameters; }
  void SetAutoHintParameters(TAutoHintParameters value);
  TAutoHintParameterPosition AutoHintParameterPosition() const { return FAutoHintParameterPosition; }
  void SetAutoHintParameterPosition(TAutoHintParameterPosition value) { FAutoHintParameterPosition = value; }
  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool value) { FAutoIndent = value; }
  bool BlockShow() const { return FBlockShow; }
  void SetBlockShow(bool value) { FBlockShow = value; }
  TColor BlockLineColor() const { return FBlockLineColor; }
  void SetBlockLineColor(TColor value) { FBlockLineColor = value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  bool DelErase() const { return FDelErase; }
  void SetDelErase(bool value) { FDelErase = value; }
  TColor GutterColor() const;
  void SetGutterColor(TColor value);
  TColor GutterColorTo() const;
  void SetGutterColorTo(TColor value);
  int GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(int value);
  bool HiddenCaret() const { return FHiddenCaret; }
  void SetHiddenCaret(bool value);
  bool LineNumbers() const { return FLineNumbers; }
  void SetLineNumbers(bool value);
  int LineNumberStart() const { return FLineNumberStart; }
  void SetLineNumberStart(int value);
  TPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TPrintOptions* value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int value);
  TColor RightMarginColor() const { return FRightMarginColor; }
  void SetRightMarginColor(TColor value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TScrollMode ScrollMode() const { return FScrollMode; }
  void SetScrollMode(TScrollMode value) { FScrollMode = value; }
  TColor SelColor() const { return FSelColor; }
  void SetSelColor(TColor value);
  TColor SelBkColor() const { return FSelBkColor; }
  void SetSelBkColor(TColor value);
  int TabSize() const { return FTabSize; }
  void SetTabSize(int value) { FTabSize = value; }
  int UndoLimit() const { return FUndoLimit; }
  void SetUndoLimit(int value);
  bool UrlAware() const { return FUrlAware; }
  void SetUrlAware(bool value);
  TCharStyle* UrlStyle() const { return FUrlStyle.get(); }
  void SetUrlStyle(TCharStyle* value);
  bool WantTab() const { return FWantTab; }
  void SetWantTab(bool value) { FWantTab = value; }
  // Refuses a proportional font with the silent abort "Monospace font required".
  void SetFont(TFont* value);

  // --- Caret, selection and view -------------------------------------------------------
  int CaretColumn() const { return FCaretColumn; }
  int CaretLine() const { return FCaretLine; }
  void SetCaretColumn(int c);
  void SetCaretLine(int l);
  int TopLine() const { return FTopLine; }
  void SetTopLine(int value);
  int LeftColumn() const { return FLeftColumn; }
  void SetLeftColumn(int value);
  TMemoPos SelStart() const { return FSelStart; }
  TMemoPos SelEnd() const { return FSelEnd; }
  // Sets the selection as made (start, end) without moving the caret.
  void SetSelection(TMemoPos start, TMemoPos end);
  // The selection with its earlier position first.
  void NormalizedSelection(TMemoPos& start, TMemoPos& end) const;
  bool SelectionEmpty() const { return FSelStart == FSelEnd; }
  bool Overwrite() const { return FOverwrite; }
  void SetOverwrite(bool value) { FOverwrite = value; }
  int CharWidth() const { return FCharWidth; }
  int CharHeight() const { return FCharHeight; }
  int LongestLine() const { return FLongestLine; }
  bool NotifyChanges() const { return FNotifyChanges; }
  void SetNotifyChanges(bool value) { FNotifyChanges = value; }
  bool CaretShown() const { return FCaretShown; }

  void MoveCaret(int dx, int dy, TShiftState shift);
  void PageMove(int direction, TShiftState shift);
  void LineHome(TShiftState shift);
  void LineEnd(TShiftState shift);
  void CollapseSelection();
  void ExtendSelection();
  void SelectAll();
  std::string SelectedText() const;
  int SelLength() const;
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void EditCommand(uint16_t key, TShiftState shift);
  // The enabled items of the context menu the memo builds without a
  // PopupMenu; its commands arrive as WM_COMMAND 1 copy, 2 cut, 3 paste,
  // 4 select all.
  TMemoContextMenuState ContextMenuState();
  using TCharTest = bool (TAdvCustomMemo::*)(char32_t c) const;
  std::string WordAt(int column, int line, TCharTest test) const;
  std::string CaretWord() const;

  // --- Edit primitives -----------------------------------------------------------------
  void InsertChar(char32_t ch);
  void InsertText(const std::string& text);
  void DeleteChar(int originColumn, int originLine);
  void BackspaceChar();
  void DeleteWordLeft();
  void DeleteSelection(bool repaint);
  void DeleteCaretLine();
  void NewLine();

  // --- Undo -----------------------------------------------------------------------------
  void Undo();
  void Redo();
  void ClearUndo();
  bool HasUndoEntries() const;
  void UndoChanged();

  // --- Layout and scrolling ---------------------------------------------------------------
  void TextChanged(TObject* sender = nullptr);
  void UpdateScrollBars();
  void UpdateScrollRange();
  void MakeCaretVisible();
  void ShowCaret(bool show);
  TRect TextRect();
  int VisibleColumns();
  int VisibleRows();
  TPoint ColumnRowAt(int x, int y);
  TPoint PositionAt(int x, int y);
  TAdvGutter* Gutter() const { return FGutter.get(); }
  // The bars as the text now needs them (pending updates are made first).
  TScrollBar* VertScrollBar() {
    FlushScrollBars();
    return FVertScrollBar;
  }
  TScrollBar* HorzScrollBar() {
    FlushScrollBars();
    return FHorzScrollBar;
  }
  // Text changes only mark the scroll bars for an update: moving a bar's
  // range redraws it, which would make adding lines one by one cost a
  // redraw each. The update runs before anything reads the geometry.
  void FlushScrollBars() {
    if (FScrollBarsPending && !FInUpdateScrollBars) UpdateScrollBars();
  }
  // Forgets the cached start state of the top line.
  void DropTopState() { FTopStateLine = -1; }
  void RecomputeLongestLine();
  void SetLongestLine(int value) { FLongestLine = value; }

  // --- Bookmarks ---------------------------------------------------------------------------
  // Ten slots; -1 is an unset bookmark.
  TIntList& Bookmarks() { return FBookmarks; }

  // --- Painting, printing, HTML ---------------------------------------------------------------
  // Mode 0 screen (through LineBitmap), 1 HTML runs, 2 straight onto `canvas`.
  void PaintLine(TCanvas* canvas, int line, const TRect& target, int mode, TLineColorState& state);
  void Print();
  TStringList* HtmlLines() const { return FHtmlLines.get(); }
  std::string& HtmlOpenTag() { return FHtmlOpenTag; }
  // A whole HTML document of the active lines: UTF-8 with its charset
  // declared, one line per row, runs coloured as on screen.
  std::string HtmlDocument();
  void SaveToHtml(const std::string& fileName);

  // --- Completion and hints (memocompletion.cpp) ---------------------------------------------
  void ShowCompletion();
  void CloseCompletion();
  void FilterCompletion(const std::string& token);
  void InsertCompletion(bool withParentheses);
  void CompletionKey(uint16_t& key, TShiftState shift);
  void ShowParameterHint();
  bool FindParameterHint();
  TAdvAutoform* CompletionForm() const { return FCompletionForm; }
  TAutoCompletionListBox* CompletionList() const { return FCompletionList; }
  TAdvHintForm* HintForm() const { return FHintForm; }
  TTimer* CompletionTimer() const { return FCompletionTimer; }
  TTimer* HintTimer() const { return FHintTimer; }
  TStringList* Candidates() const { return FCandidates.get(); }
  bool MemberMode() const { return FMemberMode; }
  TMemoPos MemberStart() const { return FMemberStart; }

  // --- Virtual operations ------------------------------------------------------------------------
  virtual void SelectionChanged();
  virtual void StatusChanged();
  virtual bool IsWhiteSpace(char32_t c) const;
  virtual bool IsDelimiter(char32_t c) const;
  virtual void CursorChanged();
  virtual bool CanEdit();
  virtual uint32_t VersionNumber() const;
  virtual std::string VersionText() const;

  void Notification(TComponent* component, TOperation operation) override;
  void SetBounds(int left, int top, int width, int height) override;
  // The whole window is invalidated once until it is painted: text changes
  // invalidate it several times each, which costs a trip to the window
  // system every time.
  void Invalidate() override;

  // --- Events ------------------------------------------------------------------------------------
  TMemoBeforeCompleteEvent OnBeforeAutoCompletion;
  TNotifyEvent OnAutoCompletion;
  TNotifyEvent OnCanceltAutoCompletion;
  TMemoGetCompletionListEvent OnGetAutoCompletionList;
  TMemoInsertCompletionEntryEvent OnInsertAutoCompletionEntry;
  TMemoSortCompletionListEvent OnSortAutoCompletionList;
  TNotifyEvent OnStartAutoCompletion;
  TMemoGetParameterHintEvent OnGetParameterHint;
  TNotifyEvent OnCursorChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnStatusChange;
  TNotifyEvent OnChange;
  TAllowEvent OnOverwriteToggle;
  TMemoWordEvent OnWordComplete;
  TURLClick OnURLClick;
  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;
  TMemoHintEvent OnHintForWord;
  TMemoHintEvent OnHintForToken;
  TGutterClickEvent OnGutterClick;
  TGutterClickEvent OnGutterRightClick;
  TGutterDrawEvent OnGutterDraw;
  TUndoChangeEvent OnUndoChange;

  // The default gutter drawing: bookmarks, line numbers and marks.
  void DrawGutterRow(TObject* sender, TCanvas* canvas, int lineNo, TRect rct);

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void DblClick() override;
  // Places the gutter for the border settings (TAdvMemo).
  virtual void PlaceGutter() {}

  // Typed text after the platform's key-press processing (UTF-32 units).
  void TypeCharacter(char32_t ch);

  bool FCtl3D = false;
  TBorderStyle FBorderStyle = bsSingle;
  int FGutterWidth = 45;

private:
  friend class TAdvMemoStrings;
  friend class TAdvMemoSource;
  friend class TAdvUndoList;
  friend class TUndo;
  friend struct TMemoPainter;

  void FontObjectChangedMessage(TMessage& m);
  void MeasureFont();
  void ApplyFont(TFont* font, bool objectChanged);
  void CreateCaret();
  void ScrollBarScroll(TObject* sender, TScrollCode code, int& pos);
  void ScrollBarChange(TObject* sender);
  void SyncFromBar(TScrollBar* bar);
  void UpdateScrollBarsOnce(bool& changed);
  // Drops the trailing blanks of `line` (the caret leaves it); blanks the
  // user typed there are recorded as an undo entry, padding is not.
  void TrimLine(int line);
  // Drops the blanks the caret padded its line with, recording nothing.
  void DropPadding();
  bool IsWordSeparator(char32_t c);
  void WordMoveLeft();
  void WordMoveRight();
  void MoveTo(TMemoPos pos);
  bool UrlTokenAt(int column, int line, std::string& url) const;
  void PaintGutter();
  void ChooseRunColours(const TLineColorState& state, TColor& text, TColor& back, TFontStyles& style) const;
  // The scanner for the current styler and settings; rebuilt at the start
  // of every paint, print and export.
  TLineColorizer& Colorizer(bool rebuild);
  // Appends one coloured run to `entry`, the last entry of HtmlLines
  // that PaintLine holds while it writes a line (stored back once, so a
  // line costs time in proportion to its length).
  void HtmlRun(std::string& entry, std::string_view text, const TLineColorState& state);
  void BuildContextMenu(TPoint screen);
  void CompletionTimerFired(TObject* sender);
  void HintTimerFired(TObject* sender);
  int MeasureCompletionWidth();
  void RecordUndo(class TUndo* entry);
  // Replaces `count` lines from `first` on with `with`, recording nothing:
  // how undo and redo put recorded lines back.
  void ReplaceLines(int first, int count, const std::vector<std::string>& with);
  // Puts the caret at `pos` as a caret move does, but without padding or
  // trimming any line.
  void PlaceCaret(TMemoPos pos);
  // Lines as an edit finds them for its undo entry: the blanks the caret
  // padded its line with are left out, so that undo leaves no padding
  // behind (the caret may stand past the end of a line).
  std::vector<std::string> UnpaddedLines(int first, int count) const;

  void WMGetDlgCode(TMessage& m);
  void WMSysChar(TMessage& m);
  void WMSetCursor(TMessage& m);
  void WMSetFocus(TMessage& m);
  void WMKillFocus(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMSize(TMessage& m);
  void WMContextMenu(TMessage& m);
  void WMCommand(TMessage& m);
  void CMHintShow(TMessage& m);
  void CMCursorChanged(TMessage& m);

  std::unique_ptr<TAdvMemoStrings> FLines;
  TAdvCustomMemoStyler* FSyntaxStyles = nullptr;
  TAdvMemoSource* FMemoSource = nullptr;
  std::unique_ptr<TAdvUndoList> FUndoList;
  std::unique_ptr<TPrintOptions> FPrintOptions;
  std::unique_ptr<TAutoCorrect> FAutoCorrect;
  std::unique_ptr<TAutoCompletion> FAutoCompletion;
  std::unique_ptr<TCharStyle> FUrlStyle;
  std::unique_ptr<TAdvGutter> FGutter;
  std::unique_ptr<TBitmap> FLineBitmap;
  std::unique_ptr<TBitmap> FFlagBitmap;
  std::unique_ptr<TStringList> FHtmlLines;
  std::unique_ptr<TStringList> FCandidates;
  std::unique_ptr<TLineColorizer> FColorizer;
  TScrollBar* FVertScrollBar = nullptr;
  TScrollBar* FHorzScrollBar = nullptr;
  TAdvAutoform* FCompletionForm = nullptr;
  TAutoCompletionListBox* FCompletionList = nullptr;
  TAdvHintForm* FHintForm = nullptr;
  TTimer* FHintTimer = nullptr;
  TTimer* FCompletionTimer = nullptr;
  TCaret FCaret;
  TIntList FBookmarks;

  int FTextGap = 2;
  bool FCaretShown = false;
  int FCharWidth = 0;
  int FCharHeight = 0;
  int FCaretColumn = 0;
  int FCaretLine = 0;
  int FTopStateLine = -1;
  int FLeftColumn = 0;
  int FTopLine = 0;
  TMemoPos FSelStart;
  TMemoPos FSelEnd;
  TMemoPos FSelectionTail;
  bool FMouseSelecting = false;
  TLineColorState FTopState;
  TCursor FSavedCursor = crIBeam;
  bool FShowingHand = false;
  std::string FHtmlOpenTag;
  int FLongestLine = 0;
  // The line the caret padded with blanks to stand past its end, and the
  // line's length before; -1 once the line changed or the caret left it.
  int FPadLine = -1;
  int FPadFrom = 0;
  // Characters are typed unless Ctrl+Space just opened completion; also
  // characters that arrive without a key press of their own (input methods).
  bool FAcceptKeyPress = true;
  bool FHintShowing = false;
  uint32_t FSavedBlinkTime = 0;
  bool FBlinkSaved = true;
  int FLastCaretX = -1;
  int FLastCaretY = -1;
  bool FOverwrite = false;
  TMemoPos FHintPoint{-1, -1};
  bool FMemberMode = false;
  TMemoPos FMemberStart;
  bool FAutoHintOnMove = false;
  std::string FSeparatorCache;
  bool FNotifyChanges = true;

  int FAutoHintParameterDelay = 2500;
  TAutoHintParameters FAutoHintParameters = hpAuto;
  TAutoHintParameterPosition FAutoHintParameterPosition = hpBelowCode;
  bool FAutoIndent = true;
  bool FBlockShow = true;
  TColor FBlockLineColor = clGray;
  TColor FBkColor = clWhite;
  bool FCaseSensitive = false;
  bool FDelErase = true;
  bool FHiddenCaret = false;
  bool FLineNumbers = true;
  int FLineNumberStart = 1;
  bool FReadOnly = false;
  int FRightMargin = 80;
  TColor FRightMarginColor = 0xE2E2E2;
  TScrollStyle FScrollBars = ssBoth;
  TScrollMode FScrollMode = smAuto;
  TColor FSelColor = clWhite;
  TColor FSelBkColor = clNavy;
  int FTabSize = 4;
  int FUndoLimit = 100;
  bool FUrlAware = true;
  bool FWantTab = true;
  bool FInUpdateScrollBars = false;
  bool FScrollBarsPending = false;
  bool FPaintPending = false;
  wchar_t FHighSurrogate = 0;
  TPoint FLastDown;
};

class TAdvMemo : public TAdvCustomMemo {
  DECLARE_CLASS(TAdvMemo, TAdvCustomMemo)
public:
  explicit TAdvMemo(TComponent* owner);
  bool IsWhiteSpace(char32_t c) const override;
  void Loaded() override;
  // The published Lines: assigning copies the strings (Lines setter).
  void SetLinesProperty(TAdvMemoStrings* value);

protected:
  void PlaceGutter() override;
};

// Registers the memo family for form streaming.
void RegisterMemoClasses();
// The memo's step of the start-up table (its class registrations).
const TModuleStep& MemoModule();

}  // namespace tarnel::memo
