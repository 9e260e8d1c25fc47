// The memo editor, its inner memo and its scroll bars.
#include "editors/memo/memo.h"

#include <algorithm>

#include "editors/core/editdatabinding.h"
#include "editors/viewinfo/editviewinfo.h"
#include "lookandfeel/containers/containerhelpers.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "lookandfeel/popups/innerlistbox.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"
#include "editors/namespace.h"

namespace tarnel::editors {

namespace {

// Line breaks as the platform's memo keeps them: a CR LF pair stays as it
// is; a lone CR or LF (an LF CR pair is two of them) becomes a pair of its
// own, so that every break the text had is one line break in the memo.
std::wstring NormaliseBreaks(std::wstring_view text) {
  std::wstring result;
  // The extra eighth leaves room for lone breaks, which grow from one character to two. It is only
  // an estimate: a text with more of them still works and merely reallocates.
  result.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The pair is looked for before the lone characters, and its LF is skipped; otherwise one
    // break would come out as two. LF CR does not match here, so "a\n\rb" becomes "a\r\n\r\nb".
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      result += L"\r\n";
      ++i;
    } else if (c == L'\r' || c == L'\n') {
      result += L"\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

} // namespace

// --- TcxCustomInnerMemo -----------------------------------------------------------------------

IMPLEMENT_CLASS(TcxCustomInnerMemo)

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* owner) : TMemo(owner) {
  // While this is set SetBounds does nothing, so none of the property changes below can move or
  // size the control.
  FCreatingInner = true;
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
  SetTabStop(false);
  SetBorderStyle(bsNone);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  // In the designer the ordinary cursor stays.
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  FCreatingInner = false;
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() {
  // The handler is dropped before anything is torn down, so a late change no longer calls out of a
  // half-destroyed control.
  OnChange = nullptr;
  FHelper.reset();
}

// Gives null when the owner is not a memo editor, which is why most callers test the result before
// using it.
TcxCustomMemo* TcxCustomInnerMemo::Container() const { return dynamic_cast<TcxCustomMemo*>(Owner()); }

// Locks are counted, so they may be nested; an unlock without a lock is ignored and does not make
// the count negative.
void TcxCustomInnerMemo::LockBounds(bool lock) {
  if (lock)
    ++FBoundsLock;
  else if (FBoundsLock > 0)
    --FBoundsLock;
}

void TcxCustomInnerMemo::SetBounds(int left, int top, int width, int height) {
  // Bounds given while locked or under construction are dropped, not kept for later, so whoever
  // holds the lock has to set them again afterwards.
  if (FCreatingInner || FBoundsLock > 0) return;
  TcxInnerEditLink::MoveInside(Container(), [&] { TMemo::SetBounds(left, top, width, height); });
}

// The container decides, so the inner window cannot take the focus while the editor around it may
// not have it.
bool TcxCustomInnerMemo::CanFocus() {
  TcxCustomMemo* memo = Container();
  return memo ? memo->CanFocus() : TMemo::CanFocus();
}

void TcxCustomInnerMemo::Click() {
  TMemo::Click();
  if (TcxCustomMemo* memo = Container()) memo->Click();
}

void TcxCustomInnerMemo::DblClick() {
  TMemo::DblClick();
  if (TcxCustomMemo* memo = Container()) memo->DblClick();
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& params) {
  TMemo::CreateParams(params);
  // All native frame styles are removed, so the client area is not narrowed by a border of the
  // inner window's own.
  params.Style &= ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  params.ExStyle &= ~WS_EX_CLIENTEDGE;
  params.ClassStyle &= ~CS_VREDRAW;
  // Lines that do not wrap keep their breaks when the width changes, so the full repaint is left
  // out. With wrapping CS_HREDRAW stays, because a new width can break every line elsewhere.
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth || !WordWrap()) params.ClassStyle &= ~CS_HREDRAW;
}

void TcxCustomInnerMemo::CreateWnd() {
  TMemo::CreateWnd();
  Lines()->SetText(GetText());
  // The bars copy the state of the native window, so they are brought up to date only now that it
  // exists and has its text.
  if (TcxCustomMemo* memo = Container()) memo->UpdateScrollBarsFromInner();
}

void TcxCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  if (FAutoSelect) SelectAll();
}

void TcxCustomInnerMemo::KeyDown(uint16_t& key, TShiftState shift) {
  FKeyEaten = false;
  // The container sees the key first. If it sets the key to 0, the memo never gets it, and
  // FKeyEaten tells the WM_KEYDOWN branch of WndProc, inside which this runs, that the key was
  // used.
  TcxInnerEditLink::KeyDown(Container(), key, shift);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  TMemo::KeyDown(key, shift);
}

void TcxCustomInnerMemo::KeyPress(wchar_t& key) {
  FKeyEaten = false;
  TcxCustomMemo* memo = Container();
  if (key == L'\t' && !(memo && memo->ActiveProperties()->WantTabs())) key = 0;
  // Ctrl+Enter types a line feed: a break only where it is the line-break key.
  if (key == L'\n' && memo && !memo->IsLineBreakKey(VK_RETURN, {ssCtrl})) key = 0;
  // Plain Enter arrives as a CR. With the check above, one of the two breaks is let through: with
  // WantReturns on the CR stays and the LF of Ctrl+Enter is dropped, with it off the other way
  // round.
  if (key == L'\r' && memo && !memo->IsLineBreakKey(VK_RETURN, {})) key = 0;
  TcxInnerEditLink::KeyPress(memo, key);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  TMemo::KeyPress(key);
}

void TcxCustomInnerMemo::KeyUp(uint16_t& key, TShiftState shift) {
  FKeyEaten = false;
  TcxCustomMemo* memo = Container();
  if (key == VK_TAB && !(memo && memo->ActiveProperties()->WantTabs())) key = 0;
  TcxInnerEditLink::KeyUp(memo, key, shift);
  if (key == 0) {
    FKeyEaten = true;
    return;
  }
  TMemo::KeyUp(key, shift);
}

void TcxCustomInnerMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TMemo::MouseDown(button, shift, x, y);
  TcxInnerEditLink::MouseDown(Container(), this, button, shift, x, y);
}

void TcxCustomInnerMemo::MouseMove(TShiftState shift, int x, int y) {
  TMemo::MouseMove(shift, x, y);
  TcxInnerEditLink::MouseMove(Container(), this, shift, x, y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TMemo::MouseUp(button, shift, x, y);
  TcxInnerEditLink::MouseUp(Container(), this, button, shift, x, y);
}

void TcxCustomInnerMemo::EraseBelowLines(HDC dc) {
  TcxCustomMemo* memo = Container();
  RECT client;
  ::GetClientRect(Handle(), &client);
  int lineHeight = 0;
  if (memo) {
    memo->Canvas()->SetFont(memo->Font());
    lineHeight = memo->Canvas()->TextHeight("Zg");
  }
  int shown = lineHeight > 0 ? (client.bottom - client.top) / lineHeight : 0;
  int lines = static_cast<int>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0));
  shown = std::min(shown, lines);
  RECT below{client.left, client.top + shown * lineHeight, client.right, client.bottom};
  if (below.top >= below.bottom) return;
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
  FillRect(dc, &below, brush);
  DeleteObject(brush);
}

void TcxCustomInnerMemo::WndProc(TMessage& message) {
  TcxCustomMemo* memo = Container();
  // Set while the container's ClearSelection sends WM_CLEAR, so the link can tell the container's
  // own clearing from one that came from outside.
  bool clearing = memo && memo->ClearingSelection();
  if (TcxInnerEditLink::HandleMessage(memo, this, message, clearing, [this](TMessage& m) { TMemo::WndProc(m); }))
    return;
  bool destroying = TcxInnerEditLink::IsDestroying(memo, this);
  switch (message.Msg) {
  case WM_ERASEBKGND:
    if (!DoubleBuffered() && HandleAllocated()) EraseBelowLines(reinterpret_cast<HDC>(message.WParam));
    // Tells Windows the background is done, also when nothing was painted here, so the default
    // erasing does not cover the text.
    message.Result = 1;
    return;
  case WM_NCPAINT: {
    if (!cxCanGetScrollBarInfo() || !HandleAllocated()) break;
    // The family's bars cover the native ones: the frame is painted
    // without them so that they never flash.
    LONG style = GetWindowLongW(Handle(), GWL_STYLE);
    // Changing the style bits alone does not make Windows lay the frame out again, so the bars
    // keep their space and are merely not painted by the call below. The saved style must go back
    // right after it, or the memo would lose its bars.
    SetWindowLongW(Handle(), GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
    TMemo::WndProc(message);
    SetWindowLongW(Handle(), GWL_STYLE, style);
    if (ScrollBars() == ssBoth) {
      RECT window;
      GetWindowRect(Handle(), &window);
      // The square where the two bars meet belongs to neither, so it is painted here. The
      // rectangle counts from the window's own corner, as the device context covers the whole
      // window and not just the client area.
      int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
      int w = window.right - window.left, h = window.bottom - window.top;
      RECT corner{w - cx, h - cy, w, h};
      HDC dc = GetWindowDC(Handle());
      FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
      ReleaseDC(Handle(), dc);
    }
    return;
  }
  case WM_SETFONT:
    TMemo::WndProc(message);
    // Comes after the base has handled the font; a zero parameter removes both the left and the
    // right margin.
    if (!destroying && memo->IsInplace()) SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    if (!destroying) memo->PostUpdateScrollBars();
    return;
  case WM_KEYDOWN: {
    if (destroying) break;
    uint16_t key = static_cast<uint16_t>(message.WParam);
    TShiftState shift = KeyDataToShiftState(message.LParam);
    // Text and selection are noted before the key is handled and compared afterwards. A key that
    // changed neither, such as Left at the start of the text, is passed on through DoAfterKeyDown.
    std::string text = GetText();
    int start = SelStart(), length = SelLength();
    TMemo::WndProc(message);
    if (cxIsDestroying(memo)) return;
    // A key the container acted on may have taken the editor away (Enter
    // or Tab closing it in place): its window is gone with its parent, and
    // asking it for its text or selection would create it again without one.
    if (!HandleAllocated()) return;
    memo->PostUpdateScrollBars();
    bool same = text == GetText() && start == SelStart() && length == SelLength();
    // A line break is the memo's own even when it arrives as a character.
    if (!FKeyEaten && same && key != 0 && key != VK_UP && key != VK_DOWN && !memo->IsLineBreakKey(key, shift))
      memo->DoAfterKeyDown(key, shift);
    return;
  }
  case WM_SETTEXT:
    TMemo::WndProc(message);
    if (!destroying && !FSettingText) {
      // SetEditValue may write the text back to this window, which would arrive here as another
      // WM_SETTEXT; the flag ends that circle. It is cleared on an exception too, since otherwise
      // later texts would no longer reach the value.
      FSettingText = true;
      try {
        memo->SetEditValue(Variant(GetText()));
      } catch (...) {
        FSettingText = false;
        throw;
      }
      FSettingText = false;
    }
    return;
  case EM_REPLACESEL: {
    std::wstring text =
        message.LParam ? NormaliseBreaks(reinterpret_cast<const wchar_t*>(message.LParam)) : std::wstring();
    // The message now points into the local string, which lives only until this branch ends. The
    // pointer is therefore cleared after the call, so nobody reads it later. A null text counts as
    // empty and just removes the selection.
    message.LParam = reinterpret_cast<intptr_t>(text.c_str());
    TMemo::WndProc(message);
    message.LParam = 0;
    // Read back from the memo after the replacement, so the value is the whole text and not just
    // the inserted part.
    if (!destroying) memo->SetEditValueField(Variant(Lines()->Text()));
    return;
  }
  case CN_COMMAND:
    TMemo::WndProc(message);
    if (!destroying && (HIWORD(message.WParam) == EN_VSCROLL || HIWORD(message.WParam) == EN_HSCROLL ||
                        HIWORD(message.WParam) == EN_CHANGE))
      memo->PostUpdateScrollBars();
    return;
  default: break;
  }
  TMemo::WndProc(message);
  // Runs after the base has processed the move, so the bars are measured against the new size.
  if (message.Msg == WM_WINDOWPOSCHANGED && !destroying) memo->UpdateScrollBarsFromInner();
}

// --- TcxCustomMemo ----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxCustomMemo) { p.Message<&TcxCustomMemo::CMUpdateScrollBars>(CM_UPDATESCROLLBARS); }

TcxCustomMemo::TcxCustomMemo(TComponent* owner) : TcxCustomTextEdit(owner, false) {
  // Both bars are created without an owner, so the destructor has to delete them.
  for (TcxScrollBar** bar : {&FHScrollBar, &FVScrollBar}) {
    *bar = new TcxScrollBar(nullptr);
    (*bar)->SetSmallChange(1);
    (*bar)->SetVisible(false);
    (*bar)->SetParent(this);
    // The handler captures the bar itself; the loop variable points to the member and is gone when
    // the handler runs.
    TcxScrollBar* self = *bar;
    self->OnScroll = [this, self](TObject*, TScrollCode code, int& position) { BarScroll(self, code, position); };
  }
  FVScrollBar->SetKind(sbVertical);
  // Called only after both bars exist, because code such as UpdateScrollBarsFromInner uses them
  // without testing for null.
  Construct();
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
}

TcxCustomMemo::~TcxCustomMemo() {
  // Comes first because it marks the control as being destroyed; the scroll-bar updates and
  // PropertiesChanged test that mark and stay away while the bars are deleted.
  Destroying();
  delete FHScrollBar;
  delete FVScrollBar;
  FHScrollBar = FVScrollBar = nullptr;
}

TClass TcxCustomMemo::GetPropertiesClass() const { return &TcxCustomMemoProperties::StaticClass(); }

TClass TcxCustomMemo::GetInnerEditClass() const { return &TcxCustomInnerMemo::StaticClass(); }

// Null as long as there is no inner editor. The static cast relies on GetInnerEditClass naming
// TcxCustomInnerMemo, so an override has to return that class or one derived from it.
TcxCustomInnerMemo* TcxCustomMemo::InnerMemo() const {
  return InnerTextEdit() ? static_cast<TcxCustomInnerMemo*>(InnerTextEdit()->GetControl()) : nullptr;
}

// Needs an existing inner memo; code that may run earlier, such as ReadState, tests InnerMemo
// first.
TStrings* TcxCustomMemo::Lines() const { return InnerMemo()->Lines(); }

void TcxCustomMemo::SetLines(TStrings* value) {
  // One text for the window rather than a change per line.
  InnerMemo()->Lines()->SetText(value->Text());
}

bool TcxCustomMemo::IsLineBreakKey(uint16_t key, TShiftState shift) {
  if (key != VK_RETURN) return false;
  // Ctrl reverses the meaning of Enter: with WantReturns on plain Enter breaks the line and
  // Ctrl+Enter does not, with it off only Ctrl+Enter does.
  return shift.Contains(ssCtrl) != ActiveProperties()->WantReturns();
}

void TcxCustomMemo::GetSizeProperties(TcxEditSizeProperties& properties) {
  properties.MaxLineCount = 0;
  properties.Width = Width();
}

void TcxCustomMemo::AdjustInnerEditPosition() {
  TcxCustomInnerMemo* inner = InnerMemo();
  if (!inner) return;
  TRect r = EditViewInfo()->ClientRect;
  // Leaves one pixel free on each side. The maximum keeps the size from going negative: a client
  // area from 0 to 1 gives a left and right edge of 1, which is a width of 0.
  r = {r.Left + 1, r.Top + 1, std::max(r.Left + 1, r.Right - 1), std::max(r.Top + 1, r.Bottom - 1)};
  if (inner->BoundsRect() != r) inner->SetBoundsRect(r);
  if (!inner->Visible()) inner->SetVisible(true);
}

void TcxCustomMemo::AdjustInnerControlBounds() {
  TcxCustomTextEdit::AdjustInnerControlBounds();
  UpdateScrollBarsFromInner();
}

void TcxCustomMemo::FontChanged() {
  TcxCustomTextEdit::FontChanged();
  UpdateScrollBarsFromInner();
}

void TcxCustomMemo::PropertiesChanged(TObject* sender) {
  if (ComponentState().Contains(csDestroying)) return;
  TcxCustomMemoProperties* properties = ActiveProperties();
  if (TcxCustomInnerMemo* inner = InnerMemo()) {
    // Compared with the style last applied, so the costly rebuilding of the windows happens only
    // when the bars really changed and not on every property change.
    if (properties->ScrollBars() != FScrollBars) {
      FScrollBars = properties->ScrollBars();
      // Both windows' class styles follow the bars, so both are made
      // again; the text survives in the controls, the selection and the
      // focus are carried over here.
      bool hadWindow = inner->HandleAllocated();
      // Focus and selection are read before SetScrollBars and RecreateWnd, because they belong to
      // the window that is about to go.
      bool innerFocused = hadWindow && inner->Focused();
      int selStart = hadWindow ? inner->SelStart() : 0;
      int selLength = hadWindow ? inner->SelLength() : 0;
      inner->SetScrollBars(FScrollBars);
      RecreateWnd();
      if (hadWindow && inner->HandleAllocated()) {
        inner->SetSelStart(selStart);
        inner->SetSelLength(selLength);
        if (innerFocused) inner->SetFocus();
      }
    }
    inner->SetWantReturns(properties->WantReturns());
    inner->SetWantTabs(properties->WantTabs());
    inner->SetWordWrap(properties->WordWrap());
  }
  TcxCustomTextEdit::PropertiesChanged(sender);
  PostUpdateScrollBars();
}

bool TcxCustomMemo::CanKeyDownModifyEdit(uint16_t key, TShiftState shift) {
  if (TcxCustomTextEdit::CanKeyDownModifyEdit(key, shift)) return true;
  TcxCustomMemoProperties* properties = ActiveProperties();
  // Enter can change the text when WantReturns is on or Ctrl is held, Tab only with WantTabs.
  if (key == VK_RETURN) return properties->WantReturns() || shift.Contains(ssCtrl);
  return key == VK_TAB && properties->WantTabs();
}

void TcxCustomMemo::KeyDown(uint16_t& key, TShiftState shift) {
  if (IsInplace() && key == VK_RETURN) {
    // A line break stays in the memo; the other Enter is the grid's.
    if (IsLineBreakKey(key, shift)) {
      DoEditKeyDown(key, shift);
      return;
    }
  }
  TcxCustomTextEdit::KeyDown(key, shift);
}

void TcxCustomMemo::DoEditKeyDown(uint16_t& key, TShiftState shift) {
  TcxCustomTextEdit::DoEditKeyDown(key, shift);
  // Alt is excluded because AltGr arrives as Ctrl+Alt and may be typing a character.
  // DoAfterKeyDown is called before the key is cleared: a key of 0 counts as eaten in the inner
  // memo, which then does not make that call itself.
  if (key == 'A' && shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && Lines()->Count() > 0) {
    SelectAll();
    DoAfterKeyDown(key, shift);
    key = 0;
  }
}

void TcxCustomMemo::ClearSelection() {
  TcxCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated() || inner->SelLength() == 0) return;
  // A user's deletion needs the permission of DoEditing; one made by the program is not asked for.
  if (IsUserAction() && !DoEditing()) return;
  FClearing = true;
  try {
    SendMessageW(inner->Handle(), WM_CLEAR, 0, 0);
  } catch (...) {
    FClearing = false;
    throw;
  }
  FClearing = false;
  // For a user action the work ends here. A change made by the program brings the edit value in
  // line with the text at once and does not leave the editor marked as modified.
  if (IsUserAction()) return;
  ResetFindSelection();
  UpdateEditValue();
  SetModified(false);
}

void TcxCustomMemo::CutToClipboard() {
  TcxCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated() || inner->SelLength() == 0) return;
  // Copied first, since clearing removes the selection. If DoEditing then refuses, the text stays
  // but the clipboard already holds the copy.
  CopyToClipboard();
  ClearSelection();
}

void TcxCustomMemo::InsertText(const std::string& text) {
  TcxCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated()) return;
  std::string inserted = text;
  int maxLength = ActiveProperties()->MaxLength();
  if (IsUserAction() && maxLength > 0) {
    int before = inner->SelStart();
    // The limit holds for user actions only. With MaxLength 10 and the caret at 7 there is room
    // for 3, so "abcdef" is cut to "abc". Lengths are counted in characters and turned into a byte
    // index, so a multi-byte character is not split.
    int room = maxLength - before;
    if (static_cast<int>(Utf8Length(text)) > room)
      inserted = room > 0 ? text.substr(0, Utf8ByteIndex(text, static_cast<size_t>(room))) : std::string();
  }
  // Through the helper: the replacement is the editor's own, asked for above.
  if (!inserted.empty() && (!IsUserAction() || DoEditing())) InnerTextEdit()->SetSelText(inserted);
  if (IsUserAction()) return;
  ResetFindSelection();
  UpdateEditValue();
  SetModified(false);
}

void TcxCustomMemo::ReadState(TReader& reader) {
  TcxCustomTextEdit::ReadState(reader);
  // Loading fills the lines of the inner memo, so the edit value is taken from them afterwards.
  // With no lines it is left as it was read.
  if (InnerMemo() && Lines()->Count() > 0) SetEditValue(Variant(Lines()->Text()));
}

void TcxCustomMemo::CreateParams(TCreateParams& params) {
  TcxCustomTextEdit::CreateParams(params);
  params.ClassStyle &= ~CS_VREDRAW;
  TcxCustomMemoProperties* properties = ActiveProperties();
  TScrollStyle bars = properties->ScrollBars();
  // Same rule as in the inner memo's CreateParams, which is why PropertiesChanged rebuilds both
  // windows when the bars change.
  if (bars == ssHorizontal || bars == ssBoth || !properties->WordWrap()) params.ClassStyle &= ~CS_HREDRAW;
}

void TcxCustomMemo::DestroyWnd() {
  TcxCustomTextEdit::DestroyWnd();
  // A posted update died with the window (the last messages of the dying
  // window may have posted one); the next window must post its own.
  FUpdatePosted = false;
}

void TcxCustomMemo::WndProc(TMessage& message) {
  TcxCustomTextEdit::WndProc(message);
  switch (message.Msg) {
  case WM_WINDOWPOSCHANGED:
  case WM_NCCALCSIZE:
  case WM_SETTINGCHANGE: PostUpdateScrollBars(); break;
  default: break;
  }
}

void TcxCustomMemo::PostUpdateScrollBars() {
  // At most one update waits in the queue: a burst of keys, scrolls and changes ends in a single
  // refresh.
  if (FUpdatePosted || ComponentState().Contains(csDestroying) || !InnerMemo() || !HandleAllocated()) return;
  // The flag is set only if the message was really posted; otherwise a failed post would block all
  // later updates.
  if (PostMessageW(Handle(), CM_UPDATESCROLLBARS, 0, 0)) FUpdatePosted = true;
}

void TcxCustomMemo::CMUpdateScrollBars(TMessage&) {
  // Cleared before the update, so a change that happens during it can post the next one.
  FUpdatePosted = false;
  UpdateScrollBarsFromInner();
}

void TcxCustomMemo::UpdateScrollBarsFromInner() {
  TcxCustomInnerMemo* inner = InnerMemo();
  // Moving or showing a bar can send messages that lead back here; the flag stops that recursion.
  // The native bars can be read only from an existing window.
  if (FUpdatingScrollBars || !inner || !inner->HandleAllocated() || ComponentState().Contains(csDestroying) ||
      !cxCanGetScrollBarInfo())
    return;
  FUpdatingScrollBars = true;
  try {
    for (TcxScrollBar* bar : {FHScrollBar, FVScrollBar}) bar->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
    cxUpdateScrollBarFromNative(FHScrollBar, inner->Handle(), true, this);
    cxUpdateScrollBarFromNative(FVScrollBar, inner->Handle(), false, this);
  } catch (...) {
    FUpdatingScrollBars = false;
    throw;
  }
  FUpdatingScrollBars = false;
}

void TcxCustomMemo::BarScroll(TcxScrollBar* bar, TScrollCode code, int& position) {
  TcxCustomInnerMemo* inner = InnerMemo();
  if (!inner || !inner->HandleAllocated()) return;
  bool horizontal = bar == FHScrollBar;
  if (!horizontal && (code == scLineUp || code == scLineDown)) {
    // Scrolls by exactly one line, up for a negative count and down for a positive one.
    SendMessageW(inner->Handle(), EM_LINESCROLL, 0, code == scLineUp ? -1 : 1);
  } else {
    // Goes straight to the native window procedure, past this class's own WndProc. The position
    // travels in the high word, so only its lower 16 bits arrive.
    CallWindowProcW(reinterpret_cast<WNDPROC>(inner->DefWndProc()), inner->Handle(),
                    horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, position), 0);
  }
  // The memo may stop elsewhere than asked, for instance at the end of the text, so the bar is
  // given the position the native bar now reports.
  position = GetScrollPos(inner->Handle(), horizontal ? SB_HORZ : SB_VERT);
  UpdateScrollBarsFromInner();
}

// --- TcxMemo ----------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxMemo) {
  p.Property("Lines", &TcxMemo::Lines, &TcxMemo::SetLines);
  p.Property("Properties", &TcxMemo::Properties, &TcxMemo::SetProperties);
  p.Property("Style", &TcxMemo::Style, &TcxMemo::SetStyle);
  p.Event("OnEditing", &TcxMemo::OnEditing);
}

TClass TcxMemo::GetPropertiesClass() const { return &TcxMemoProperties::StaticClass(); }

}  // namespace tarnel::editors
