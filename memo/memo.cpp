// TAdvCustomMemo and TAdvMemo: construction, properties, the font rule,
// geometry, scrolling, the caret's display and the window messages.
#include "memo/memo.h"

#include <algorithm>

#include "memo/memocolumns.h"
#include "memo/memocompletion.h"
#include "memo/memoprint.h"
#include "memo/memosource.h"
#include "memo/memostyler.h"
#include "memo/memoundo.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/startup.h"
#include "platform/win32.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// Keeps the view of a text editing control in step with its text: first visible line, left column,
// caret, font metrics, gutter and two child scroll bars. Text, styler and undo list are reached
// through the Active accessors, which prefer an attached memo source over the control's own
// objects. A text change marks the scroll bars as pending and asks for a paint, and TextRect
// flushes that pending work before it measures. Pixel and cell positions are converted with a
// character size that is measured again on demand once a font change has zeroed it.
IMPLEMENT_ENUM_INFO(TAutoHintParameters, "hpAuto", "hpManual", "hpNone")
IMPLEMENT_ENUM_INFO(TAutoHintParameterPosition, "hpBelowCode", "hpAboveCode")
IMPLEMENT_ENUM_INFO(TScrollMode, "smAuto", "smStrict")

namespace {
constexpr int kScrollBarSize = 16;
const char* const kMonospaceRequired = "Monospace font required";
} // namespace

// --- TAdvGutter ----------------------------------------------------------------------------

IMPLEMENT_CLASS(TAdvGutter)

void TAdvGutter::SetInt(int index, int value) {
  // The index picks the stored side: 0 left, 1 top, 2 width, 3 height; another index is ignored.
  // Nothing is repainted here, so the caller has to ask for that.
  switch (index) {
  case 0: FLeft = value; break;
  case 1: FTop = value; break;
  case 2: FWidth = value; break;
  case 3: FHeight = value; break;
  default: break;
  }
}

// Queues just the gutter's own rectangle for painting, without erasing it first. Before the window
// exists there is nothing to paint and the call does nothing.
void TAdvGutter::Invalidate() {
  if (!FMemo->HandleAllocated()) return;
  RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  InvalidateRect(FMemo->Handle(), &r, FALSE);
}

// --- TAdvCustomMemo: construction ----------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAdvCustomMemo) {
  // These handlers take over from the inherited ones. A handler that still needs the inherited
  // behaviour passes the message on itself through DispatchFrom, starting at TCustomControl.
  p.Message<&TAdvCustomMemo::WMGetDlgCode>(WM_GETDLGCODE);
  p.Message<&TAdvCustomMemo::WMSysChar>(WM_SYSCHAR);
  p.Message<&TAdvCustomMemo::WMSetCursor>(WM_SETCURSOR);
  p.Message<&TAdvCustomMemo::WMSetFocus>(WM_SETFOCUS);
  p.Message<&TAdvCustomMemo::WMKillFocus>(WM_KILLFOCUS);
  p.Message<&TAdvCustomMemo::WMEraseBkgnd>(WM_ERASEBKGND);
  p.Message<&TAdvCustomMemo::WMSize>(WM_SIZE);
  p.Message<&TAdvCustomMemo::WMContextMenu>(WM_CONTEXTMENU);
  p.Message<&TAdvCustomMemo::WMCommand>(WM_COMMAND);
  p.Message<&TAdvCustomMemo::CMHintShow>(CM_HINTSHOW);
  p.Message<&TAdvCustomMemo::CMCursorChanged>(CM_CURSORCHANGED);
  p.Message<&TAdvCustomMemo::FontObjectChangedMessage>(CM_FONTCHANGED);
}

TAdvCustomMemo::TAdvCustomMemo(TComponent* owner)
    : TCustomControl(owner),
      FUrlStyle(std::make_unique<TCharStyle>()),
      FGutter(std::make_unique<TAdvGutter>(this)),
      FLineBitmap(std::make_unique<TBitmap>()),
      FFlagBitmap(std::make_unique<TBitmap>()),
      FHtmlLines(std::make_unique<TStringList>()),
      FCandidates(std::make_unique<TStringList>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csReplicatable});
  // This reaches the SetBounds override before the scroll bars exist, which is why that override
  // tests FVertScrollBar before it updates the scroll range.
  SetBounds(Left(), Top(), 100, 40);
  SetTabStop(true);
  SetCursor(crIBeam);
  FSavedCursor = crIBeam;

  // One pixel is enough: the bitmap serves as a canvas on which text can be measured while there
  // is no window.
  FLineBitmap->SetSize(1, 1);
  Font()->SetName("Courier New");
  Font()->SetSize(10);
  FLineBitmap->Canvas()->SetFont(Font());

  // One empty line before the store knows its memo, so nothing is expanded
  // or announced for it.
  FLines = std::make_unique<TAdvMemoStrings>();
  FLines->Add("");
  FLines->OnChange = [this](TObject* sender) { TextChanged(sender); };
  FLines->SetMemo(this);
  FPrintOptions = std::make_unique<TPrintOptions>();
  FAutoCorrect = std::make_unique<TAutoCorrect>();
  FAutoCompletion = std::make_unique<TAutoCompletion>(this);

  // The bookmark flag is program artwork; a program without it shows none.
  try {
    FFlagBitmap->LoadFromResourceName(GetModuleHandleW(nullptr), "ZOV_FLAG");
  } catch (const Exception&) {
    // A failed load may leave the first bitmap half set up, so it is replaced by a fresh empty
    // one.
    FFlagBitmap = std::make_unique<TBitmap>();
  }
  // Ten bookmark slots, with -1 as the value that stands for no line.
  for (int i = 0; i < 10; ++i) FBookmarks.Add(-1);

  FVertScrollBar = new TScrollBar(this);
  FVertScrollBar->SetKind(sbVertical);
  FVertScrollBar->SetVisible(false);
  FVertScrollBar->SetTabStop(false);
  FVertScrollBar->SetSmallChange(1);
  FVertScrollBar->SetDoubleBuffered(true);
  FVertScrollBar->SetBounds(0, 0, kScrollBarSize, 100);
  FVertScrollBar->SetParent(this);
  // Both bars share ScrollBarScroll and ScrollBarChange, which tell them apart by comparing the
  // sender with FVertScrollBar.
  FVertScrollBar->OnScroll = [this](TObject* s, TScrollCode code, int& pos) { ScrollBarScroll(s, code, pos); };
  FVertScrollBar->OnChange = [this](TObject* s) { ScrollBarChange(s); };
  FHorzScrollBar = new TScrollBar(this);
  FHorzScrollBar->SetKind(sbHorizontal);
  FHorzScrollBar->SetVisible(false);
  FHorzScrollBar->SetTabStop(false);
  FHorzScrollBar->SetSmallChange(1);
  FHorzScrollBar->SetDoubleBuffered(true);
  FHorzScrollBar->SetBounds(0, 0, 100, kScrollBarSize);
  FHorzScrollBar->SetParent(this);
  FHorzScrollBar->OnScroll = [this](TObject* s, TScrollCode code, int& pos) { ScrollBarScroll(s, code, pos); };
  FHorzScrollBar->OnChange = [this](TObject* s) { ScrollBarChange(s); };

  FUrlStyle->SetTextColor(clBlue);
  FUrlStyle->SetBkColor(clWhite);
  FUrlStyle->SetStyle(TFontStyles{fsUnderline});
  FUndoList = std::make_unique<TAdvUndoList>(this);

  FCompletionForm = new TAdvAutoform(this);
  // The list box is owned by the completion form and not by the memo, so it goes when the form
  // goes.
  FCompletionList = new TAutoCompletionListBox(FCompletionForm);
  FCompletionList->SetParent(FCompletionForm);
  FCompletionList->SetAlign(alClient);
  FHintForm = new TAdvHintForm(this);
  FHintForm->Memo = this;
  FHintTimer = new TTimer(this);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(static_cast<uint32_t>(FAutoHintParameterDelay));
  FHintTimer->SetOnTimer([this](TObject* s) { HintTimerFired(s); });
  FCompletionTimer = new TTimer(this);
  FCompletionTimer->SetEnabled(false);
  FCompletionTimer->SetInterval(500);
  FCompletionTimer->SetOnTimer([this](TObject* s) { CompletionTimerFired(s); });
}

// Takes the control apart in a fixed order: outside objects let go of it first, then events and
// timers stop, then the owned components are destroyed while the members they may call back into
// still exist.
TAdvCustomMemo::~TAdvCustomMemo() {
  Destroying();
  if (FMemoSource) FMemoSource->Attach(nullptr);
  if (FSyntaxStyles) {
    // A styler may by now serve another memo, so its back pointer is cleared only if it still
    // points here.
    if (FSyntaxStyles->AllStyles()->Memo() == this) FSyntaxStyles->AllStyles()->SetMemo(nullptr);
    FSyntaxStyles->RemoveFreeNotification(this);
  }
  // With the handler and the back pointer gone, the store can no longer call into the memo during
  // the rest of the teardown.
  FLines->OnChange = nullptr;
  FLines->SetMemo(nullptr);
  FHintTimer->SetEnabled(false);
  FCompletionTimer->SetEnabled(false);
  FCaret.Destroy();
  // The scroll bars, popup windows and timers are owned components and go
  // with DestroyComponents; they must go while this object is whole.
  DestroyComponents();
  // The components behind these pointers are gone now; null keeps later teardown code from
  // reaching freed objects through them.
  FVertScrollBar = FHorzScrollBar = nullptr;
  FCompletionForm = nullptr;
  FCompletionList = nullptr;
  FHintForm = nullptr;
  FHintTimer = FCompletionTimer = nullptr;
}

void TAdvCustomMemo::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The scroll bars are child windows, and this style keeps the memo's own painting from drawing
  // over them.
  params.Style |= WS_CLIPCHILDREN;
}

void TAdvCustomMemo::CreateWnd() {
  TCustomControl::CreateWnd();
  // The caret object needs the current window handle, so it is handed over again each time a
  // window is created.
  FCaret.SetWindow(Handle());
}

// --- Text, styler, source ------------------------------------------------------------------

TAdvMemoStrings* TAdvCustomMemo::ActiveLines() const {
  // With a memo source attached, the control's own store is bypassed altogether. Code that touches
  // FLines directly would then work on text that is not shown.
  return FMemoSource ? FMemoSource->Lines() : FLines.get();
}

TAdvCustomMemoStyler* TAdvCustomMemo::ActiveStyler() const {
  // A source without a styler yields null; there is no fallback to the memo's own styler, so
  // callers have to test the result.
  return FMemoSource ? FMemoSource->SyntaxStyler() : FSyntaxStyles;
}

TAdvUndoList* TAdvCustomMemo::ActiveUndoList() const {
  return FMemoSource ? FMemoSource->UndoList() : FUndoList.get();
}

void TAdvCustomMemo::SetLines(TStrings* value) {
  TAdvMemoStrings* lines = ActiveLines();
  // Lines enter as they stand: through the raw list operations, without
  // tab expansion and without one change event per line.
  TAdvCustomMemo* memo = lines->Memo();
  // The present back pointer was saved just above and is put back on both ways out, since a shared
  // store need not belong to this memo.
  lines->SetMemo(nullptr);
  lines->BeginUpdate();
  try {
    lines->Clear();
    // A null list is accepted and leaves the store cleared. Each line is copied together with its
    // attached object.
    if (value)
      for (int i = 0; i < value->Count(); ++i) lines->AddObject(value->Strings(i), value->Objects(i));
  } catch (...) {
    // The failure path undoes the update lock and the detached memo before passing the exception
    // on; otherwise the store would stay locked and cut off from its memo.
    lines->EndUpdate();
    lines->SetMemo(memo);
    throw;
  }
  // The update ends before the memo is set back, so whatever the store does on leaving it still
  // runs in the detached state.
  lines->EndUpdate();
  lines->SetMemo(memo);
  DropTopState();
  // The store had no memo during the load, so the longest line is worked out anew here, before the
  // scroll bar code below reads it.
  RecomputeLongestLine();
  if (ComponentState().Contains(csDesigning)) {
    UpdateScrollRange();
  } else {
    UpdateScrollBars();
    SelectionChanged();
    Invalidate();
  }
}

void TAdvCustomMemo::SetSyntaxStyles(TAdvCustomMemoStyler* value) {
  // The old styler is released first, but setting the same styler again skips this step and just
  // repeats the hook-up below.
  if (FSyntaxStyles && FSyntaxStyles != value) {
    if (FSyntaxStyles->AllStyles()->Memo() == this) FSyntaxStyles->AllStyles()->SetMemo(nullptr);
    FSyntaxStyles->RemoveFreeNotification(this);
  }
  FSyntaxStyles = value;
  if (value) {
    value->FreeNotification(this);
    value->AllStyles()->SetMemo(this);
  }
  // Cached separators and the remembered state of the top line were worked out with the old
  // styler; -1 marks that state as not known.
  FSeparatorCache.clear();
  FTopStateLine = -1;
  Invalidate();
}

void TAdvCustomMemo::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // A styler or source that is being destroyed announces itself here because of the earlier
  // FreeNotification call. The pointer is dropped without calling into the dying object.
  if (component == FSyntaxStyles) {
    FSyntaxStyles = nullptr;
    FSeparatorCache.clear();
    FTopStateLine = -1;
    Invalidate();
  }
  if (component == FMemoSource) {
    FMemoSource = nullptr;
    FTopStateLine = -1;
    Invalidate();
  }
}

// --- Properties ----------------------------------------------------------------------------

void TAdvCustomMemo::SetAutoCompletion(TAutoCompletion* value) { FAutoCompletion->Assign(value); }

void TAdvCustomMemo::SetAutoCorrect(TAutoCorrect* value) { FAutoCorrect->Assign(value); }

void TAdvCustomMemo::SetAutoHintParameterDelay(int value) {
  FAutoHintParameterDelay = value;
  // A delay of zero or less is stored, but the timer keeps its previous interval.
  if (value > 0) FHintTimer->SetInterval(static_cast<uint32_t>(value));
}

void TAdvCustomMemo::SetAutoHintParameters(TAutoHintParameters value) {
  FAutoHintParameters = value;
  if (FHintForm && FHintForm->Visible()) FHintForm->Hide();
}

void TAdvCustomMemo::SetBkColor(TColor value) {
  if (FBkColor == value) return;
  FBkColor = value;
  Invalidate();
}

void TAdvCustomMemo::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value;
  // The gutter's offset from the control's edge depends on the border style and on the 3D setting,
  // so a change to either one places it again.
  PlaceGutter();
  Invalidate();
}

void TAdvCustomMemo::SetCaseSensitive(bool value) {
  if (FCaseSensitive == value) return;
  FCaseSensitive = value;
  Invalidate();
}

void TAdvCustomMemo::SetCtl3D(bool value) {
  FCtl3D = value;
  PlaceGutter();
  Invalidate();
}

TColor TAdvCustomMemo::GutterColor() const { return FGutter->Color(); }

void TAdvCustomMemo::SetGutterColor(TColor value) {
  if (FGutter->Color() == value) return;
  FGutter->SetColor(value);
  FGutter->Invalidate();
}

TColor TAdvCustomMemo::GutterColorTo() const { return FGutter->ColorTo(); }

void TAdvCustomMemo::SetGutterColorTo(TColor value) {
  FGutter->SetColorTo(value);
  Invalidate();
}

void TAdvCustomMemo::SetGutterWidth(int value) {
  FGutterWidth = value;
  // PlaceGutter is virtual and may write the width again: TAdvMemo makes it two pixels wider when
  // there is no single border.
  FGutter->SetInt(2, value);
  PlaceGutter();
  // While the control is being loaded the scroll range is left alone; TAdvMemo::Loaded brings the
  // bars up to date at the end.
  if (!ComponentState().Contains(csLoading)) UpdateScrollRange();
}

void TAdvCustomMemo::SetHiddenCaret(bool value) {
  // The flag has to be stored before ShowCaret is called, because ShowCaret(true) tests it and
  // returns early while it is set.
  FHiddenCaret = value;
  if (!HandleAllocated() || GetFocus() != Handle()) return;
  if (value)
    ShowCaret(false);
  else
    ShowCaret(true);
}

void TAdvCustomMemo::SetLineNumbers(bool value) {
  FLineNumbers = value;
  Invalidate();
}

void TAdvCustomMemo::SetLineNumberStart(int value) {
  // Negative start numbers are ignored, while zero is accepted.
  if (value == FLineNumberStart || value < 0) return;
  FLineNumberStart = value;
  Invalidate();
}

void TAdvCustomMemo::SetPrintOptions(TPrintOptions* value) { FPrintOptions->Assign(value); }

void TAdvCustomMemo::SetRightMargin(int value) {
  if (FRightMargin == value) return;
  FRightMargin = value;
  Invalidate();
}

void TAdvCustomMemo::SetRightMarginColor(TColor value) {
  if (FRightMarginColor == value) return;
  FRightMarginColor = value;
  Invalidate();
}

void TAdvCustomMemo::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  UpdateScrollRange();
  Invalidate();
}

void TAdvCustomMemo::SetSelColor(TColor value) {
  if (FSelColor == value) return;
  FSelColor = value;
  Invalidate();
}

void TAdvCustomMemo::SetSelBkColor(TColor value) {
  if (FSelBkColor == value) return;
  FSelBkColor = value;
  Invalidate();
}

void TAdvCustomMemo::SetUndoLimit(int value) {
  if (value == FUndoLimit) return;
  // The limit is held between 1 and 100: a value of 0 becomes 1 and 500 becomes 100. The clamped
  // value, not the argument, goes to the active undo list.
  FUndoLimit = std::clamp(value, 1, 100);
  ActiveUndoList()->SetLimit(FUndoLimit);
}

void TAdvCustomMemo::SetUrlAware(bool value) {
  if (FUrlAware == value) return;
  FUrlAware = value;
  // The remembered state for the top line was reached under the old URL rule, so it is dropped and
  // has to be worked out again.
  FTopStateLine = -1;
  Invalidate();
}

void TAdvCustomMemo::SetUrlStyle(TCharStyle* value) { FUrlStyle->Assign(value); }

// --- Font rule -----------------------------------------------------------------------------

namespace {
// Compares one wide and one narrow letter. Equal widths are taken as proof of a fixed pitch, on
// which all column arithmetic here rests.
bool IsMonospace(TCanvas* canvas) { return canvas->TextWidth("W") == canvas->TextWidth("i"); }
} // namespace

// The new font is tried on the measuring canvas first, so a proportional font is turned down
// before the control's own font has been touched.
void TAdvCustomMemo::SetFont(TFont* value) {
  // Measured on the line bitmap, which has a device context with or
  // without a window.
  TCanvas* canvas = FLineBitmap->Canvas();
  std::string name = canvas->Font()->Name();
  canvas->Font()->Assign(value);
  if (!IsMonospace(canvas)) {
    // The canvas goes back to the font it had before the trial, and the refusal is raised as
    // EAbort, which by VCL custom ends the operation without an error box.
    canvas->Font()->Assign(Font());
    canvas->Font()->SetName(name);
    throw EAbort(kMonospaceRequired);
  }
  TControl::SetFont(value);
  ApplyFont(Font(), false);
}

// Runs when the font object itself was altered, for example by setting its name or size, and not
// replaced through SetFont.
void TAdvCustomMemo::FontObjectChangedMessage(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  if (!HandleAllocated()) {
    FLineBitmap->Canvas()->SetFont(Font());
    // Zero means not measured. ColumnRowAt, PositionAt and WMSetFocus test for it and call
    // MeasureFont, so several font changes before the window exists cost no measuring.
    FCharWidth = FCharHeight = 0;
    return;
  }
  ApplyFont(Font(), true);
}

// Common end of both font paths: check the pitch, measure the cell, rebuild the caret, repaint.
// The scroll bars are updated here only when the font object changed in place.
void TAdvCustomMemo::ApplyFont(TFont* font, bool objectChanged) {
  TCanvas* canvas = FLineBitmap->Canvas();
  std::string name = canvas->Font()->Name();
  canvas->SetFont(font);
  if (!IsMonospace(canvas)) {
    canvas->Font()->SetName(name);
    throw EAbort(kMonospaceRequired);
  }
  MeasureFont();
  // The caret's height is derived from the character height, so a caret on display has to be
  // created again at the new size.
  if (FCaretShown) {
    FCaret.Hide();
    CreateCaret();
    FCaret.Show();
  }
  if (objectChanged) UpdateScrollBars();
  Invalidate();
}

// One letter is enough, since the font has a fixed pitch: column n starts n times FCharWidth
// pixels from the left edge of the text.
void TAdvCustomMemo::MeasureFont() {
  TCanvas* canvas = FLineBitmap->Canvas();
  canvas->SetFont(Font());
  TSize size = canvas->TextExtent("W");
  FCharWidth = size.cx;
  FCharHeight = size.cy;
}

void TAdvCustomMemo::CreateCaret() {
  // The caret is two pixels wide and two shorter than the row, so a 16 pixel row gets a caret of
  // 14. The lower bound of 1 covers very small or unmeasured fonts.
  FCaret.Create(2, std::max(FCharHeight - 2, 1));
  // Forgetting the last position makes the next ShowCaret move the new caret, even if the caret's
  // column and row are unchanged.
  FLastCaretX = FLastCaretY = -1;
}

// --- Geometry ------------------------------------------------------------------------------

TRect TAdvCustomMemo::TextRect() {
  // Pending bar updates have to come first, because the visibility of the bars decides how much
  // room is left on the right and at the bottom.
  FlushScrollBars();
  TRect r;
  r.Left = (FGutterWidth < 3 ? 2 : FGutterWidth + 2) + FTextGap;
  r.Top = 2;
  r.Right = Width() - 2;
  if ((FScrollBars == ssVertical || FScrollBars == ssBoth) && FVertScrollBar && FVertScrollBar->Visible())
    r.Right -= FVertScrollBar->Width();
  r.Bottom = Height() - 2;
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && FHorzScrollBar && FHorzScrollBar->Visible())
    r.Bottom -= FHorzScrollBar->Height();
  // The margins above assume a 3D edge two pixels thick. A flat border gives back one pixel on
  // each side and no border gives back two: with a 45 pixel gutter and a flat border the text
  // starts at 46 plus FTextGap.
  int grow = FBorderStyle == bsNone ? 2 : (!FCtl3D ? 1 : 0);
  r.Left -= grow;
  r.Top -= grow;
  r.Right += grow;
  r.Bottom += grow;
  return r;
}

// Gives the cell under a pixel relative to the top left visible cell, counted from zero. Points
// left of or above the text give negative values, and an unmeasurable font gives 0, 0.
TPoint TAdvCustomMemo::ColumnRowAt(int x, int y) {
  if (FCharHeight == 0) MeasureFont();
  if (FCharWidth == 0 || FCharHeight == 0) return TPoint{0, 0};
  TRect r = TextRect();
  // Plain integer division rounds towards zero and would put a point just outside the text into
  // cell 0. With a cell of 8 pixels, -1 gives -1, -8 gives -1 and -9 gives -2.
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return TPoint{floorDiv(x - r.Left, FCharWidth), floorDiv(y - r.Top, FCharHeight)};
}

TPoint TAdvCustomMemo::PositionAt(int x, int y) {
  if (FCharHeight == 0) MeasureFont();
  if (FCharWidth == 0 || FCharHeight == 0) return TPoint{1, 1};
  TPoint p = ColumnRowAt(x, y);
  // Adding the scroll offsets turns the visible cell into a column and line of the text, both
  // counted from zero. The result is not limited to lines that exist.
  return TPoint{p.X + FLeftColumn, p.Y + FTopLine};
}

// Returns the index of the cell that holds the last pixel, which equals the number of whole
// columns if the last one is cut off: 803 pixels at 8 per cell give 100. With exactly 800 pixels
// it gives 99.
int TAdvCustomMemo::VisibleColumns() {
  TRect r = TextRect();
  return ColumnRowAt(r.Right - 1, r.Bottom - 1).X;
}

int TAdvCustomMemo::VisibleRows() {
  TRect r = TextRect();
  return ColumnRowAt(r.Right - 1, r.Bottom - 1).Y;
}

// Moves the view until the caret lies inside it. In strict mode, in a direction that has no scroll
// bar, the caret is pulled back at the far edge instead.
void TAdvCustomMemo::MakeCaretVisible() {
  TRect r = TextRect();
  TPoint last = PositionAt(r.Right - 1, r.Bottom - 1);
  // The last cell may be cut off, so the one before it counts as the last usable column; the same
  // holds for the lines below.
  int lastColumn = last.X - 1;
  int lastLine = last.Y - 1;
  bool changed = false;
  bool noHorz = FScrollBars == ssNone || FScrollBars == ssVertical;
  bool noVert = FScrollBars == ssNone || FScrollBars == ssHorizontal;
  if (FCaretColumn < FLeftColumn) {
    // Leaves two columns of context to the left of the caret: a caret at column 10 gives a left
    // column of 8.
    FLeftColumn = std::max(FCaretColumn - 2, 0);
    changed = true;
  }
  if (FCaretColumn > lastColumn) {
    if (noHorz && FScrollMode == smStrict) {
      FCaretColumn = std::max(lastColumn, 0);
    } else {
      // Leaves two columns to the right of the caret. With left column 0, last column 99 and the
      // caret at 120, the left column becomes 23 and the last column 122.
      FLeftColumn = std::max(FLeftColumn + FCaretColumn - lastColumn + 2, 0);
    }
    changed = true;
  }
  if (FCaretLine < FTopLine) {
    FTopLine = std::max(FCaretLine, 0);
    changed = true;
  }
  if (FCaretLine > lastLine) {
    if (noVert && FScrollMode == smStrict)
      FCaretLine = std::max(lastLine, 0);
    else
      FTopLine += FCaretLine - lastLine;
    changed = true;
  }
  if (changed) {
    // The bars follow the new view before anything is painted.
    FScrollBarsPending = true;
    Invalidate();
  }
}

void TAdvCustomMemo::RecomputeLongestLine() { FLongestLine = ActiveLines()->MaxLineLength(); }

// One round of placing and sizing the bars. It reports whether a wanted bar appeared or went,
// since the text rectangle used in this round is then out of date.
void TAdvCustomMemo::UpdateScrollBarsOnce(bool& visibilityChanged) {
  visibilityChanged = false;
  bool wantVert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  bool wantHorz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  if (!wantVert) FVertScrollBar->SetVisible(false);
  if (!wantHorz) FHorzScrollBar->SetVisible(false);
  // With change notices switched off the bars keep their old range, and the false result ends the
  // caller's loop after this round.
  if (!FNotifyChanges) return;
  int count = ActiveLines()->Count();
  if (wantVert) {
    bool was = FVertScrollBar->Visible();
    TRect r = TextRect();
    // A hidden bar is not yet taken off the text rectangle, so it first lands at the outer edge.
    // The next round moves it in: at width 400 with a flat border from 399 to 383.
    FVertScrollBar->SetBounds(r.Right, 0, kScrollBarSize, r.Height() + 1);
    int rows = VisibleRows();
    if (rows < 1 || count <= rows) {
      FVertScrollBar->SetPageSize(0);
      // When all lines fit there is nothing to scroll, so the view goes back to the first line.
      FTopLine = 0;
      FVertScrollBar->SetVisible(false);
    } else {
      if (FVertScrollBar->Max() != count) {
        // The page is cleared before the range changes, so that an old, larger page never meets a
        // smaller new range.
        FVertScrollBar->SetPageSize(0);
        FVertScrollBar->SetParams(std::min(FTopLine, count), 0, count);
      }
      FVertScrollBar->SetPosition(FTopLine);
      FVertScrollBar->SetPageSize(std::min(rows + 1, count));
      FVertScrollBar->SetVisible(true);
      FVertScrollBar->Invalidate();
    }
    visibilityChanged |= was != FVertScrollBar->Visible();
  }
  if (wantHorz) {
    bool was = FHorzScrollBar->Visible();
    TRect r = TextRect();
    int width = Width() - 2 - 2;
    if (wantVert && FVertScrollBar->Visible()) width -= FVertScrollBar->Width();
    FHorzScrollBar->SetBounds(2, r.Bottom, std::max(width, 0), kScrollBarSize);
    int columns = VisibleColumns();
    if (columns > 0 && columns < FLongestLine) {
      if (FHorzScrollBar->Max() != FLongestLine) {
        FHorzScrollBar->SetPageSize(0);
        FHorzScrollBar->SetParams(std::min(FLeftColumn, FLongestLine), 0, FLongestLine);
      }
      FHorzScrollBar->SetPageSize(std::min(columns + 1, FLongestLine));
      FHorzScrollBar->SetPosition(FLeftColumn);
      FHorzScrollBar->SetVisible(true);
      FHorzScrollBar->Invalidate();
    } else {
      FLeftColumn = 0;
      // The caret may stand beyond the longest line. While it is at or past the visible width, the
      // bar is not hidden even though the text itself would fit.
      if (FCaretColumn < columns) {
        FHorzScrollBar->SetVisible(false);
        FHorzScrollBar->SetPageSize(0);
      }
    }
    visibilityChanged |= was != FHorzScrollBar->Visible();
  }
}

void TAdvCustomMemo::UpdateScrollBars() {
  // Setting the bars fires their change events, and measuring flushes pending updates. The flag
  // stops a nested run, and ScrollBarChange also obeys it.
  if (FInUpdateScrollBars) return;
  FInUpdateScrollBars = true;
  // Cleared before the work starts, because TextRect flushes pending updates during the rounds.
  // With notices off the flag stays as it is, so a waiting update is not lost.
  if (FNotifyChanges) FScrollBarsPending = false;
  try {
    // A bar that appears or goes changes the text rectangle; a few rounds
    // settle it.
    bool changed = true;
    // The vertical bar narrows the text, which can call for the horizontal bar, which in turn
    // takes away rows. The limit of four ends the loop even if the two keep changing each other.
    for (int round = 0; round < 4 && changed; ++round) UpdateScrollBarsOnce(changed);
  } catch (...) {
    FInUpdateScrollBars = false;
    throw;
  }
  FInUpdateScrollBars = false;
  if (!FNotifyChanges) return;
  FGutter->Invalidate();
  if (HandleAllocated()) {
    TRect r = TextRect();
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rc, FALSE);
  }
  // The bars may have settled on other positions than those asked for, so the view takes its
  // offsets from them at the end.
  SyncFromBar(FVertScrollBar);
  SyncFromBar(FHorzScrollBar);
}

// Copies a bar's position into the matching view offset. A hidden bar is skipped and leaves the
// offset as it was.
void TAdvCustomMemo::SyncFromBar(TScrollBar* bar) {
  if (!bar || !bar->Visible()) return;
  int page = bar->PageSize();
  if (bar == FVertScrollBar) {
    // Holds the top line at the last full page: 100 lines with a page of 31 allow at most 70.
    if (page > 0 && bar->Position() > bar->Max() - page + 1) bar->SetPosition(bar->Max() - page + 1);
    FTopLine = bar->Position();
  } else {
    if (bar->Position() > bar->Max() - page + 1) bar->SetPosition(bar->Max() - page + 2);
    FLeftColumn = bar->Position();
  }
}

void TAdvCustomMemo::UpdateScrollRange() {
  UpdateScrollBars();
  // The gutter takes its height from the text rectangle, so this has to wait until the horizontal
  // bar is shown or hidden.
  FGutter->SetInt(3, TextRect().Height());
  MakeCaretVisible();
  Invalidate();
}

void TAdvCustomMemo::ScrollBarScroll(TObject* sender, TScrollCode code, int& pos) {
  // A click on a bar can take the focus from the memo, so it is brought back before scrolling in
  // order that typing goes on in the text.
  if (HandleAllocated() && GetFocus() != Handle() && CanFocus()) SetFocus();
  TScrollBar* bar = static_cast<TScrollBar*>(sender);
  if (bar == FVertScrollBar) {
    // Paging the vertical bar goes by the rows that are visible now and replaces the position the
    // bar proposed.
    if (code == scPageUp) pos = bar->Position() - VisibleRows();
    if (code == scPageDown) pos = bar->Position() + VisibleRows();
  }
  int& field = bar == FVertScrollBar ? FTopLine : FLeftColumn;
  int moved = std::clamp(field + (pos - bar->Position()), 0, bar->Max());
  if (moved == field) return;
  field = moved;
  Invalidate();
  ShowCaret(FLeftColumn < FCaretColumn);
}

void TAdvCustomMemo::ScrollBarChange(TObject* sender) {
  if (FInUpdateScrollBars) return;
  SyncFromBar(static_cast<TScrollBar*>(sender));
}

// Negative lines are ignored. A line that leaves more text below the window is taken as it is;
// otherwise the view goes to a fixed place near the end.
void TAdvCustomMemo::SetTopLine(int value) {
  if (value < 0) return;
  int count = ActiveLines()->Count();
  int rows = VisibleRows();
  if (value + rows < count)
    FTopLine = value;
  else
    FTopLine = std::max(count - rows / 2, 0);
  // Half a window is left below the last line: with 100 lines and 30 rows, 69 is kept, while 70 or
  // more gives 85. A text shorter than half a window gives 0.
  if (FVertScrollBar->Visible() && FTopLine <= FVertScrollBar->Max()) {
    // The bar follows the top line here, not the other way round: past the
    // end the last line may stand in the middle of the window.
    bool updating = FInUpdateScrollBars;
    FInUpdateScrollBars = true;
    FVertScrollBar->SetPosition(FTopLine);
    // The earlier value is put back rather than false, so a call made during a running scroll bar
    // update does not lift that update's guard.
    FInUpdateScrollBars = updating;
  }
  Invalidate();
}

void TAdvCustomMemo::SetLeftColumn(int value) {
  FLeftColumn = std::max(value, 0);
  Invalidate();
}

bool TAdvCustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  // The inherited handler goes first, and if it deals with the wheel the view stays put.
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (wheelDelta < 0) {
    // Scrolling down stops once the last line is in view; without this test a further turn would
    // make SetTopLine jump to its place near the end. One message moves four lines, whatever the
    // size of the delta.
    if (FTopLine + VisibleRows() < ActiveLines()->Count()) SetTopLine(FTopLine + 4);
  } else if (wheelDelta > 0) {
    SetTopLine(std::max(FTopLine - 4, 0));
  }
  return true;
}

void TAdvCustomMemo::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  // Without a window no WM_SIZE arrives, so the range is brought up to date here; with a window
  // WMSize does it.
  if (!HandleAllocated() && FVertScrollBar) {
    try {
      UpdateScrollRange();
    } catch (const std::exception&) {
      // A size change never fails the caller.
    }
  }
}

void TAdvCustomMemo::Invalidate() {
  // Tested before the pending flag is set: a flag raised without a window would have no paint to
  // clear it and would block later requests.
  if (!HandleAllocated()) return;
  // Every paint clears the flag, and a window that was hidden is painted
  // whole when it shows.
  if (FPaintPending) return;
  FPaintPending = true;
  TCustomControl::Invalidate();
}

// --- TextChanged ---------------------------------------------------------------------------

void TAdvCustomMemo::TextChanged(TObject*) {
  // The caret's padding stays known while the caret's line still ends in
  // it: the lines also report changes that are none of the text (cached
  // colouring states), and padding taken for typed blanks would make the
  // trim of the line an undo step that changes nothing the user typed.
  TAdvMemoStrings* lines = ActiveLines();
  // Padding belongs to the caret's line alone, so it is forgotten once the caret is on another
  // line or the line no longer exists.
  if (FPadLine != FCaretLine || FPadLine < 0 || FPadLine >= lines->Count()) {
    FPadLine = -1;
  } else {
    std::string line = lines->Strings(FPadLine);
    // FPadFrom counts characters, while the search needs a byte offset, hence the conversion. With
    // padding from 2, "ab   " still counts as padded, but "ab  x" or a line shorter than two
    // characters does not.
    size_t at = memocolumns::ByteOf(line, FPadFrom);
    if (memocolumns::Count(line) < FPadFrom || line.find_first_not_of(' ', at) != std::string::npos) FPadLine = -1;
  }
  // Everything up to here runs even while notices are off, so the padding record stays right
  // during silent changes.
  if (!FNotifyChanges) return;
  if (OnChange) OnChange(this);
  // The stored lengths can lag behind the lines in the middle of a change. The longest line is
  // read only when both counts agree and otherwise keeps its old value.
  if (static_cast<int>(lines->LineLengths().size()) == lines->Count()) FLongestLine = lines->MaxLineLength();
  // The bars are only marked here and updated when next needed, so a run of many changes does not
  // lay them out each time.
  FScrollBarsPending = true;
  Invalidate();
}

// --- Caret display -------------------------------------------------------------------------

void TAdvCustomMemo::ShowCaret(bool show) {
  // Hiding needs neither focus nor window and keeps the caret object, so it can be shown again
  // without creating it anew.
  if (!show) {
    if (FCaretShown) FCaret.Hide();
    FCaretShown = false;
    return;
  }
  if (!HandleAllocated() || GetFocus() != Handle() || FHiddenCaret) return;
  if (!FCaret.Exists()) CreateCaret();
  TRect r = TextRect();
  int x = (FCaretColumn - FLeftColumn) * FCharWidth + r.Left;
  // The extra pixel centres the caret in its row: a 14 pixel caret in a 16 pixel row leaves one
  // free above and one below. A caret at column 12 with left column 10 and 8 pixel cells stands 16
  // pixels into the text.
  int y = (FCaretLine - FTopLine) * FCharHeight + r.Top + 1;
  if (x != FLastCaretX || y + 1 != FLastCaretY) {
    FCaret.MoveTo(x, y);
    FLastCaretX = x;
    FLastCaretY = y + 1;
  }
  if (!FCaret.Visible()) FCaret.Show();
  FCaretShown = true;
}

// --- Window messages -----------------------------------------------------------------------

void TAdvCustomMemo::WMGetDlgCode(TMessage& m) { m.Result = FWantTab ? 131 : 129; }

void TAdvCustomMemo::WMSysChar(TMessage& m) {
  // Swallows Alt+Backspace, which would otherwise go on to the default handling. Bit 29 of the key
  // data is set when Alt was down as the message was made, so it also counts if Alt has been
  // released since.
  if (m.WParam == VK_BACK && (GetKeyState(VK_MENU) < 0 || (m.LParam & (1 << 29)))) return;
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

void TAdvCustomMemo::WMSetCursor(TMessage& m) {
  POINT pt;
  GetCursorPos(&pt);
  ::ScreenToClient(Handle(), &pt);
  TRect r = TextRect();
  // Over the text the inherited handler sets the control's cursor. The gutter, the margins and the
  // non-client parts get the arrow instead.
  if (pt.x >= r.Left && pt.x < r.Right && pt.y >= r.Top && pt.y < r.Bottom && LOWORD(m.LParam) == HTCLIENT) {
    DispatchFrom(&TCustomControl::StaticClass(), m);
    return;
  }
  ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // A nonzero result tells Windows that the cursor has been set and stops further handling.
  m.Result = 1;
}

void TAdvCustomMemo::WMSetFocus(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  // The caret's size comes from the character height, so the font must be measured before
  // CreateCaret runs. Windows expects a caret to be created on gaining the focus and destroyed on
  // losing it.
  if (FCharHeight == 0) MeasureFont();
  CreateCaret();
  ShowCaret(true);
  FSavedBlinkTime = Service<TCaretService>().GetBlinkTime();
  Invalidate();
}

void TAdvCustomMemo::WMKillFocus(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  FHintTimer->SetEnabled(true);
  if (!FHintShowing && FHintForm->Visible()) FHintForm->Hide();
  HWND to = reinterpret_cast<HWND>(m.WParam);
  // WParam holds the window that gets the focus and may be null. HandleAllocated is tested first,
  // so a bar without a window is not asked for its handle.
  bool toOwnBar = to && ((FVertScrollBar->HandleAllocated() && to == FVertScrollBar->Handle()) ||
                         (FHorzScrollBar->HandleAllocated() && to == FHorzScrollBar->Handle()));
  // Focus that moves to one of the memo's own bars does not count as leaving: the caret stays, and
  // ScrollBarScroll takes the focus back.
  if (toOwnBar) return;
  if (!FBlinkSaved) {
    Service<TCaretService>().SetBlinkTime(FSavedBlinkTime);
    FBlinkSaved = true;
  }
  FCaret.Destroy();
  FCaretShown = false;
  Invalidate();
}

// Reports the background as already erased, so Windows does not fill it before each paint, which
// would flicker.
void TAdvCustomMemo::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

void TAdvCustomMemo::CMCursorChanged(TMessage& m) {
  // The cursor to go back to after a URL follows every setting but the
  // memo's own switch to the hand.
  if (!FShowingHand) FSavedCursor = Cursor();
  DispatchFrom(&TCustomControl::StaticClass(), m);
}

void TAdvCustomMemo::WMSize(TMessage& m) {
  DispatchFrom(&TCustomControl::StaticClass(), m);
  try {
    UpdateScrollRange();
  } catch (const std::exception&) {
    // A size change never fails the window procedure.
  }
}

void TAdvCustomMemo::KeyUp(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  // While the flag is false, the blink time noted on gaining the focus still has to be put back.
  // Releasing a key or losing the focus does so, whichever comes first.
  if (!FBlinkSaved) {
    Service<TCaretService>().SetBlinkTime(FSavedBlinkTime);
    FBlinkSaved = true;
  }
  if (!FHiddenCaret) ShowCaret(true);
}

// --- Virtual operations --------------------------------------------------------------------

void TAdvCustomMemo::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TAdvCustomMemo::StatusChanged() {
  if (OnStatusChange) OnStatusChange(this);
}

// Only the plain space counts here, not the tab; TAdvMemo widens the rule with the separators of
// its styler.
bool TAdvCustomMemo::IsWhiteSpace(char32_t c) const { return c == ' '; }

bool TAdvCustomMemo::IsDelimiter(char32_t c) const {
  switch (c) {
  case ' ': case '"': case '\'': case '(': case ')': case ',': case '.': case ':': case ';': case '=':
  case '[': case ']':
    return true;
  default:
    return false;
  }
}

void TAdvCustomMemo::CursorChanged() {
  if (OnCursorChange) OnCursorChange(this);
}

bool TAdvCustomMemo::CanEdit() { return true; }

// One byte for each part, the major number on top: 1, 4, 0, 1 pack to 0x01040001. VersionText
// takes the parts out again with the same shifts.
uint32_t TAdvCustomMemo::VersionNumber() const { return (1u << 24) | (4u << 16) | (0u << 8) | 1u; }

std::string TAdvCustomMemo::VersionText() const {
  uint32_t v = VersionNumber();
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF) + " August, 2003";
}

// --- Undo forwarding -----------------------------------------------------------------------

void TAdvCustomMemo::Undo() { ActiveUndoList()->Undo(); }

void TAdvCustomMemo::Redo() { ActiveUndoList()->Redo(); }

void TAdvCustomMemo::ClearUndo() { ActiveUndoList()->Clear(); }

bool TAdvCustomMemo::HasUndoEntries() const { return ActiveUndoList()->Count() > 0; }

void TAdvCustomMemo::UndoChanged() {
  TAdvUndoList* list = ActiveUndoList();
  // The first flag is true while entries lie at or after the list's position, the second while
  // some lie before it. With three entries and position 1 both are true; an empty list at position
  // 0 gives false twice.
  if (OnUndoChange) OnUndoChange(this, list->Pos() < list->Count(), list->Pos() > 0);
}

// The entry goes to the undo list of the attached source if there is one, so that the history
// stays with the text it belongs to.
void TAdvCustomMemo::RecordUndo(TUndo* entry) { ActiveUndoList()->Add(entry); }

// --- Memo source ---------------------------------------------------------------------------

void TAdvCustomMemo::SetMemoSource(TAdvMemoSource* value) {
  // Setting the same source again must not detach and attach it, so this returns before anything
  // changes.
  if (value == FMemoSource) return;
  if (FMemoSource) {
    FMemoSource->Attach(nullptr);
    FMemoSource->RemoveFreeNotification(this);
  }
  FMemoSource = value;
  FTopStateLine = -1;
  if (value) {
    value->FreeNotification(this);
    // During loading the source may not be complete yet, so TAdvMemo::Loaded attaches it later. In
    // the designer it is remembered but not attached.
    if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning)) value->Attach(this);
  }
  Invalidate();
}

// --- TAdvMemo ------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAdvMemo) {
  // In VCL streaming a default does not set a value; it marks the one that need not be stored.
  // Each default therefore has to match what a new object holds, or a form saved with that value
  // would load differently.
  p.Property("AutoCompletion", &TAdvMemo::AutoCompletion, &TAdvMemo::SetAutoCompletion);
  p.Property("AutoCorrect", &TAdvMemo::AutoCorrect, &TAdvMemo::SetAutoCorrect);
  p.Property("AutoHintParameterDelay", &TAdvMemo::AutoHintParameterDelay, &TAdvMemo::SetAutoHintParameterDelay)
      .Default(2500);
  p.Property("AutoHintParameters", &TAdvMemo::AutoHintParameters, &TAdvMemo::SetAutoHintParameters)
      .Default(hpAuto);
  p.Property("AutoHintParameterPosition", &TAdvMemo::AutoHintParameterPosition,
             &TAdvMemo::SetAutoHintParameterPosition)
      .Default(hpBelowCode);
  p.Property("AutoIndent", &TAdvMemo::AutoIndent, &TAdvMemo::SetAutoIndent).Default(true);
  p.Property("BlockShow", &TAdvMemo::BlockShow, &TAdvMemo::SetBlockShow).Default(true);
  p.Property("BlockLineColor", &TAdvMemo::BlockLineColor, &TAdvMemo::SetBlockLineColor).Default(clGray).Idents(ColorIdentifiers());
  p.Property("BkColor", &TAdvMemo::BkColor, &TAdvMemo::SetBkColor).Default(clWhite).Idents(ColorIdentifiers());
  p.Property("BorderStyle", &TAdvMemo::BorderStyle, &TAdvMemo::SetBorderStyle).Default(bsSingle);
  p.Property("CaseSensitive", &TAdvMemo::CaseSensitive, &TAdvMemo::SetCaseSensitive).Default(false);
  p.Property("Ctl3D", &TAdvMemo::Ctl3D, &TAdvMemo::SetCtl3D).Default(false);
  p.Property("DelErase", &TAdvMemo::DelErase, &TAdvMemo::SetDelErase).Default(true);
  p.Property("GutterColor", &TAdvMemo::GutterColor, &TAdvMemo::SetGutterColor).Default(clBtnFace).Idents(ColorIdentifiers());
  p.Property("GutterColorTo", &TAdvMemo::GutterColorTo, &TAdvMemo::SetGutterColorTo).Default(clNone).Idents(ColorIdentifiers());
  p.Property("GutterWidth", &TAdvMemo::GutterWidth, &TAdvMemo::SetGutterWidth).Default(45);
  p.Property("HiddenCaret", &TAdvMemo::HiddenCaret, &TAdvMemo::SetHiddenCaret).Default(false);
  p.Property("LineNumbers", &TAdvMemo::LineNumbers, &TAdvMemo::SetLineNumbers).Default(true);
  p.Property("LineNumberStart", &TAdvMemo::LineNumberStart, &TAdvMemo::SetLineNumberStart).Default(1);
  p.Property("Lines", &TAdvMemo::Lines, &TAdvMemo::SetLinesProperty);
  p.Property("MemoSource", &TAdvMemo::MemoSource, &TAdvMemo::SetMemoSource);
  p.Property("PrintOptions", &TAdvMemo::PrintOptions, &TAdvMemo::SetPrintOptions);
  p.Property("ReadOnly", &TAdvMemo::ReadOnly, &TAdvMemo::SetReadOnly).Default(false);
  p.Property("RightMargin", &TAdvMemo::RightMargin, &TAdvMemo::SetRightMargin).Default(80);
  p.Property("RightMarginColor", &TAdvMemo::RightMarginColor, &TAdvMemo::SetRightMarginColor).Default(0xE2E2E2).Idents(ColorIdentifiers());
  p.Property("ScrollBars", &TAdvMemo::ScrollBars, &TAdvMemo::SetScrollBars).Default(ssBoth);
  p.Property("ScrollMode", &TAdvMemo::ScrollMode, &TAdvMemo::SetScrollMode).Default(smAuto);
  p.Property("SelColor", &TAdvMemo::SelColor, &TAdvMemo::SetSelColor).Default(clWhite).Idents(ColorIdentifiers());
  p.Property("SelBkColor", &TAdvMemo::SelBkColor, &TAdvMemo::SetSelBkColor).Default(clNavy).Idents(ColorIdentifiers());
  p.Property("SyntaxStyles", &TAdvMemo::SyntaxStyles, &TAdvMemo::SetSyntaxStyles);
  p.Property("TabSize", &TAdvMemo::TabSize, &TAdvMemo::SetTabSize).Default(4);
  p.Property("UndoLimit", &TAdvMemo::UndoLimit, &TAdvMemo::SetUndoLimit).Default(100);
  p.Property("UrlAware", &TAdvMemo::UrlAware, &TAdvMemo::SetUrlAware).Default(true);
  p.Property("UrlStyle", &TAdvMemo::UrlStyle, &TAdvMemo::SetUrlStyle);
  p.Property("WantTab", &TAdvMemo::WantTab, &TAdvMemo::SetWantTab).Default(true);
  p.Event("OnAutoCompletion", &TAdvMemo::OnAutoCompletion);
  p.Event("OnBeforeAutoCompletion", &TAdvMemo::OnBeforeAutoCompletion);
  // Stored forms refer to properties and events by these exact names, so a changed spelling would
  // break the link to forms saved earlier.
  p.Event("OnCanceltAutoCompletion", &TAdvMemo::OnCanceltAutoCompletion);
  p.Event("OnGetAutoCompletionList", &TAdvMemo::OnGetAutoCompletionList);
  p.Event("OnInsertAutoCompletionEntry", &TAdvMemo::OnInsertAutoCompletionEntry);
  p.Event("OnSortAutoCompletionList", &TAdvMemo::OnSortAutoCompletionList);
  p.Event("OnStartAutoCompletion", &TAdvMemo::OnStartAutoCompletion);
  p.Event("OnGetParameterHint", &TAdvMemo::OnGetParameterHint);
  p.Event("OnCursorChange", &TAdvMemo::OnCursorChange);
  p.Event("OnSelectionChange", &TAdvMemo::OnSelectionChange);
  p.Event("OnStatusChange", &TAdvMemo::OnStatusChange);
  p.Event("OnChange", &TAdvMemo::OnChange);
  p.Event("OnOverwriteToggle", &TAdvMemo::OnOverwriteToggle);
  p.Event("OnWordComplete", &TAdvMemo::OnWordComplete);
  p.Event("OnURLClick", &TAdvMemo::OnURLClick);
  p.Event("OnFind", &TAdvMemo::OnFind);
  p.Event("OnReplace", &TAdvMemo::OnReplace);
  p.Event("OnHintForWord", &TAdvMemo::OnHintForWord);
  p.Event("OnHintForToken", &TAdvMemo::OnHintForToken);
  p.Event("OnGutterClick", &TAdvMemo::OnGutterClick);
  p.Event("OnGutterRightClick", &TAdvMemo::OnGutterRightClick);
  p.Event("OnGutterDraw", &TAdvMemo::OnGutterDraw);
  p.Event("OnUndoChange", &TAdvMemo::OnUndoChange);
}

// Sets the starting look on top of the base constructor. There is no window yet, so the font
// changes just reach the measuring canvas and zero the metrics.
TAdvMemo::TAdvMemo(TComponent* owner) : TAdvCustomMemo(owner) {
  SetBounds(0, 0, 250, 350);
  SetDoubleBuffered(true);
  Font()->SetName("COURIER NEW");
  Font()->SetCharset(1);
  Font()->SetColor(clBlack);
  Font()->SetHeight(-13);
  Font()->SetStyle({});
  // Cuts the link to the parent's font, so a proportional font set on the parent is not handed
  // down to the memo.
  SetParentFont(false);
  // These are starting handlers held in the public events. A program that assigns its own handler
  // replaces them, and then has to move the caret or draw the gutter rows itself.
  OnGutterClick = [this](TObject*, int lineNo) { SetCaretLine(lineNo); };
  OnGutterDraw = [this](TObject* sender, TCanvas* canvas, int lineNo, TRect rct) {
    DrawGutterRow(sender, canvas, lineNo, rct);
  };
  OnChange = [this](TObject*) { Invalidate(); };
  // The base constructor does not place the gutter, so its first position and width are set here.
  PlaceGutter();
}

bool TAdvMemo::IsWhiteSpace(char32_t c) const {
  if (TAdvCustomMemo::IsWhiteSpace(c)) return true;
  TAdvCustomMemoStyler* styler = ActiveStyler();
  // Word limits follow the active styler, including that of an attached source; without a styler
  // the space alone counts.
  return styler && styler->IsStyleSeparator(c);
}

// With a single border the gutter starts inside the edge, 2 pixels in for 3D and 1 for flat.
// Without a border it starts at 0 and is 2 pixels wider, so a width of 45 becomes 47.
void TAdvMemo::PlaceGutter() {
  if (FBorderStyle == bsSingle) {
    int edge = FCtl3D ? 2 : 1;
    Gutter()->SetInt(0, edge);
    Gutter()->SetInt(1, edge);
    Gutter()->SetInt(2, FGutterWidth);
  } else {
    Gutter()->SetInt(0, 0);
    Gutter()->SetInt(1, 0);
    Gutter()->SetInt(2, FGutterWidth + 2);
  }
}

void TAdvMemo::Loaded() {
  TAdvCustomMemo::Loaded();
  // The attachment that SetMemoSource put off during loading is made now. It comes before the
  // measuring below, which reads the lines through the source.
  if (MemoSource() && !ComponentState().Contains(csDesigning)) MemoSource()->Attach(this);
  RecomputeLongestLine();
  UpdateScrollBars();
}

void TAdvMemo::SetLinesProperty(TAdvMemoStrings* value) { SetLines(value); }

const TModuleStep& MemoModule() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and every caller gets the same step.
  static const TModuleStep step{"memo", &RegisterMemoClasses, nullptr};
  return step;
}

void RegisterMemoClasses() {
  // The styler classes are registered first, then the memo and its source, so one call makes the
  // whole set known.
  RegisterMemoStylerClasses();
  RegisterClasses({&TAdvMemo::StaticClass(), &TAdvMemoSource::StaticClass()});
}

}  // namespace tarnel::memo
