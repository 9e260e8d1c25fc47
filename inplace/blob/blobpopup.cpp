// The blob popup: its memo window, the modified flag, closing and saving,
// keys, the picture commands and the context menu.
#include "inplace/blob/blobpopup.h"

#include <algorithm>
#include <richedit.h>
#include <richole.h>

#include "inplace/core/inplaceedit.h"
#include "inplace/graphic/pictureblob.h"
#include "inplace/resources/editorresources.h"
#include "platform/controls/application.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/controls/richedit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/resstrings.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Runs the drop-down window in which a memo or a picture is edited, and decides when its owner is
// asked to save. A memo's text and modified flag live in a rich edit window while one exists and
// in fields otherwise, so destroying and recreating the window carries both across. Most style
// settings store a field and rebuild the window, because the styles are read only at creation.
// Keys, buttons and menu items end in the clipboard, picture or closing methods. Closing copies
// the text out first, then may raise the save request, which a latch limits to one per showing.
IMPLEMENT_ENUM_INFO(TdxBlobEditKind, "bekMemo", "bekPict", "bekOle", "bekBlob")

IMPLEMENT_CLASS(TCustomdxBlobPopup)

namespace {
// Lies far above the tags 0 to 5 that the commands carry, so a separator cannot be taken for a
// command by its tag.
constexpr int kSeparatorTag = 2147483647;

// Returns the text unchanged for any case other than upper or lower, which lets ApplyCharCase
// detect "nothing to do" by comparing the result with its input.
std::string Recased(const std::string& s, TEditCharCase charCase) {
  switch (charCase) {
  case ecUpperCase: return AnsiUpperCase(s);
  case ecLowerCase: return AnsiLowerCase(s);
  default: return s;
  }
}
} // namespace

// The clipboard format has no default in the class, so it must be set here. The window starts
// hidden, and ShowPopup brings it up.
TCustomdxBlobPopup::TCustomdxBlobPopup(TComponent* owner)
    : TdxInplacePopupControl(owner), FClipboardFormat(CF_PICTURE()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents});
  SetBounds(Left(), Top(), 185, 89);
  SetTabStop(true);
  SetParentColor(false);
  SetVisible(false);
  SetIsPopup(true);
  SetDrawFrame(false);
}

TCustomdxBlobPopup::~TCustomdxBlobPopup() {
  // The picture is a member and is destroyed after this body. Unhooking it first keeps a late
  // change notice from calling into a popup that is already being torn down.
  if (FPicture) FPicture->OnChange = nullptr;
}

// --- Window ---------------------------------------------------------------------------------

void TCustomdxBlobPopup::RecreateIfAllocated() {
  // Without a window there is nothing to rebuild: the changed field simply waits for CreateParams.
  // With one, DestroyWnd and CreateWnd carry the memo's text and modified flag over to the new
  // window.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxBlobPopup::CreateParams(TCreateParams& params) {
  // The library registers the rich edit window class, so it has to be loaded before CreateSubClass
  // can build on that class.
  if (IsMemo()) LoadRichEditLibrary();
  TdxInplacePopupControl::CreateParams(params);
  if (IsMemo()) {
    CreateSubClass(params, RichEditClassName());
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    if (FReadOnly) params.Style |= ES_READONLY;
    if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
    if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
    if (FOEMConvert) params.Style |= ES_OEMCONVERT;
    // The two low bits are independent: 1 gives the horizontal bar, 2 the vertical one, and 3
    // passes both tests.
    if (FScrollBars & 1) params.Style |= WS_HSCROLL;
    if (FScrollBars & 2) params.Style |= WS_VSCROLL;
    if (FSelectionBar) params.Style |= ES_SELECTIONBAR;
    if (!FHideScrollBars) params.Style |= ES_DISABLENOSCROLL;
    // A multi-line edit wraps at its width only when it does not scroll sideways by itself, so
    // word wrap takes back the style set above.
    if (FWordWrap) params.Style &= ~static_cast<uint32_t>(ES_AUTOHSCROLL);
  }
  // Applied to both kinds after the base class and memo styles are in, so neither can leave the
  // window a child or give it a system border.
  params.Style = (params.Style & ~static_cast<uint32_t>(WS_CHILD | WS_BORDER)) | WS_POPUP;
  params.ClassStyle |= CS_SAVEBITS;
}

// For a memo the steps are ordered: plain mode, size, text rectangle, text, limit, event mask,
// letter case. FCreating stays set throughout and is cleared by the scope guard even if a step
// throws. A picture needs only the base window.
void TCustomdxBlobPopup::CreateWnd() {
  if (IsMemo()) {
    const std::string text = FKeptText;
    const TRect bounds = BoundsRect();
    {
      TScopeExit done([this] { FCreating = false; });
      FCreating = true;
      TdxInplacePopupControl::CreateWnd();
      HWND window = Handle();
      // A rich edit accepts a change of text mode only while it is empty, so the caption text put
      // in by creation is cleared first.
      SetWindowTextW(window, L"");
      SetRichEditPlainText(window);
      Perform(CM_COLORCHANGED);
      // The window takes its size and text rectangle before the text: the
      // control lays a long text out once, not again at each change of
      // its width.
      SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
      RECT r;
      ::GetClientRect(window, &r);
      // Leaves one pixel of air around the text, and eight more on the left beside the selection
      // bar. A client area of 100 by 50 gives (1, 1, 99, 49), then a left edge of 9.
      InflateRect(&r, -1, -1);
      if (FSelectionBar) r.left += 8;
      SendMessageW(window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
      SetWindowTextW(window, Utf8ToWide(text).c_str());
      // Done again for each new window, since the limit belongs to the window and not to this
      // object.
      ApplyMaxLength(FMaxLength);
      // A drop, which the control takes in by itself, keeps MaxLength too.
      IRichEditOleCallback* imports = NewRichEditImportLimit(
          [this] { return LimitedWindow(); }, [this] { return IsMemo() && HandleAllocated() ? FMaxLength : 0; });
      SendMessageW(window, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(imports));
      // The control takes its own reference when the callback is set, so the one held here is
      // given up and the callback lives as long as the control needs it.
      imports->Release();
      // Change notices are asked for only now, so filling in the kept text above does not look
      // like an edit by the user.
      SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_DRAGDROPDONE | ENM_SELCHANGE);
      ApplyCharCase();
    }
  } else {
    TdxInplacePopupControl::CreateWnd();
  }
  // Setting the text cleared the control's modified flag. This puts back the value DestroyWnd
  // saved, so a rebuild in the middle of editing does not lose the fact that something changed.
  SetModified(FModified);
  UpdateScrollBars();
}

void TCustomdxBlobPopup::DestroyWnd() {
  // Both values are read from the live window, so this must come before the base class destroys
  // it. CreateWnd reads them back.
  FModified = GetModified();
  if (IsMemo() && HandleAllocated()) FKeptText = GetText();
  TdxInplacePopupControl::DestroyWnd();
}

// Gives the character limit the first look at the messages it governs. A message it handles ends
// here; others go on to the window's normal handling.
void TCustomdxBlobPopup::DefaultHandler(TMessage& message) {
  // A picture paints itself; its background needs no erasing.
  if (message.Msg == WM_ERASEBKGND && !IsMemo()) {
    message.Result = 1;
    return;
  }
  const int limit = IsMemo() && HandleAllocated() ? FMaxLength : 0;
  // With no limit in force, state gathered for an earlier one is dropped, so it cannot affect
  // messages once a limit is set again.
  if (limit <= 0) FCharLimit.Reset();
  else if (TEditCharLimit::Limits(message.Msg) && FCharLimit.Handle(LimitedWindow(), limit, message)) return;
  TdxInplacePopupControl::DefaultHandler(message);
}

// Builds the callbacks through which the limit reaches this window. They capture this object, so
// the result must not outlive the popup.
TEditCharLimit::TWindow TCustomdxBlobPopup::LimitedWindow() {
  TEditCharLimit::TWindow window;
  window.Handle = Handle();
  // Calls the base handler directly. Going through this class's own DefaultHandler would send the
  // message back to the limit and recurse.
  window.CallDefault = [this](TMessage& m) { TdxInplacePopupControl::DefaultHandler(m); };
  window.PositionText = [this] { return WindowText(); };
  window.SetWindowLimit = [this](int units) {
    // 0 would mean the control's small default, not no limit.
    SendMessageW(Handle(), EM_EXLIMITTEXT, 0, units > 0 ? units : 0x7FFFFFFE);
  };
  // The control keeps a line break as one '\r'; the memo's value, and so
  // its MaxLength, holds it as a pair.
  window.ReturnCountsTwo = true;
  window.BreakOnKeyDown = true;
  return window;
}

// Returns the text with each line break as a single unit, so an index into it equals a position in
// the control. Two letters, a break and one more letter give 4 units, although the memo's value
// holds 5.
std::wstring TCustomdxBlobPopup::WindowText() {
  GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto length = SendMessageW(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
  if (length <= 0) return {};
  // The extra unit leaves room for the terminating null, and the size passed below is in bytes.
  // For 4 units the buffer has 5, or 10 bytes; the resize then drops the null.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX get{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
  const auto copied =
      SendMessageW(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

// --- Modified, changes and saving ------------------------------------------------------------

bool TCustomdxBlobPopup::GetModified() {
  // The control keeps its own flag as the user types, so FModified may be out of date while a memo
  // window exists.
  if (IsMemo() && HandleAllocated()) return SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

// Writes the window's flag, the field and the OK state together, but repaints nothing. A caller
// that wants the button panel redrawn must do that itself.
void TCustomdxBlobPopup::SetModified(bool value) {
  if (IsMemo() && HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, value, 0);
  FModified = value;
  FOKEnabled = value;
}

void TCustomdxBlobPopup::DoChange() {
  // The handler runs before the flag is read, so a modified state it sets is already reflected in
  // the OK button.
  if (OnChange) OnChange(this);
  const bool enabled = GetModified();
  if (enabled == FOKEnabled) return;
  FOKEnabled = enabled;
  // The button panel is in the non-client area; the value 1 asks for the whole frame to be
  // painted. It is sent only when the OK state flips, not at each keystroke.
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

// Replaces the whole text, so it saves and restores what the replacement would lose: the selection
// and the modified flag. Text already in the right case is left alone, which avoids a new layout.
// FCharCaseChanging marks the time in which change notices come from here.
void TCustomdxBlobPopup::ApplyCharCase() {
  if (!IsMemo() || !HandleAllocated() || FCharCase == ecNormal) return;
  const std::string text = GetText();
  const std::string recased = Recased(text, FCharCase);
  if (recased == text) return;
  TScopeExit done([this] { FCharCaseChanging = false; });
  FCharCaseChanging = true;
  CHARRANGE range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  const bool modified = GetModified();
  SetWindowTextW(Handle(), Utf8ToWide(recased).c_str());
  SendMessageW(Handle(), EM_SETMODIFY, modified, 0);
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TCustomdxBlobPopup::StoreSize() {
  if (OnStoreSize) OnStoreSize(this);
}

// The latch is set even when nothing was modified or no handler is installed, so a later call in
// the same showing does nothing. ShowPopup releases it.
void TCustomdxBlobPopup::SaveText() {
  if (!FTextSaved && GetModified() && OnSaveRequest) OnSaveRequest(this);
  FTextSaved = true;
}

void TCustomdxBlobPopup::CloseByButton(int button) {
  // Setting the latch before closing makes the SaveText call in ClosePopup do nothing, which is
  // how Cancel and Close drop the value even with AlwaysSaveText on.
  if (button == dxBlobButton::Cancel || button == dxBlobButton::Close) FTextSaved = true;
  ClosePopup(false);
  // With AlwaysSaveText on, ClosePopup has already saved and this call finds the latch set; with
  // it off, this is the call that saves.
  if (button == dxBlobButton::OK) SaveText();
}

// The text is copied out before the window closes and before SaveText, so a save handler that
// reads KeptText gets the current value. The size is reported only from a visible window, so
// closing a hidden popup does not report one.
void TCustomdxBlobPopup::ClosePopup(bool accept) {
  if (HandleAllocated()) {
    if (IsMemo()) FKeptText = GetText();
    if (IsWindowVisible(Handle())) StoreSize();
  }
  TdxInplacePopupControl::ClosePopup(accept);
  if (FAlwaysSaveText) SaveText();
}

void TCustomdxBlobPopup::ShowPopup() {
  TdxInplacePopupControl::ShowPopup();
  FTextSaved = false;
}

// --- Text operations --------------------------------------------------------------------------

void TCustomdxBlobPopup::ApplyMaxLength(int) {
  // MaxLength is kept in characters as the user types and pastes
  // (DefaultHandler): the control's own limit counts UTF-16 units and would
  // split a character, so it is lifted.
  if (HandleAllocated() && IsMemo()) TEditCharLimit::LiftWindowLimit(LimitedWindow());
}

// The control counts UTF-16 units; positions a user sees count characters,
// a character outside the basic plane being one.
void TCustomdxBlobPopup::GetSelection(int& start, int& stop) {
  start = stop = 0;
  if (!HandleAllocated() || !IsMemo()) return;
  CHARRANGE range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  const std::wstring text = WindowText();
  const LONG size = static_cast<LONG>(text.size());
  // The selection may reach one past the text, because the control counts its final paragraph
  // mark, hence the clamp. With one letter, a two-unit character and another letter, the position
  // after the second character is unit 3 and becomes 2.
  start = EditUnitsToChars(text, std::clamp<LONG>(range.cpMin, 0, size));
  stop = EditUnitsToChars(text, std::clamp<LONG>(range.cpMax, 0, size));
}

// Takes character positions and raises negative ones to 0. It does not check for a memo window, so
// its callers must.
void TCustomdxBlobPopup::SetSelection(int start, int stop) {
  const std::wstring text = WindowText();
  CHARRANGE range{EditCharsToUnits(text, std::max(start, 0)), EditCharsToUnits(text, std::max(stop, 0))};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

int TCustomdxBlobPopup::GetSelStart() {
  int start, stop;
  GetSelection(start, stop);
  return start;
}

int TCustomdxBlobPopup::GetSelLength() {
  int start, stop;
  GetSelection(start, stop);
  return stop - start;
}

void TCustomdxBlobPopup::GetSelText(std::string& s) {
  s.clear();
  if (!HandleAllocated() || !IsMemo()) return;
  CHARRANGE range{};
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // This stays in the control's own units, as it sizes a UTF-16 buffer; GetSelLength would come
  // out too small for characters that take two units.
  const LONG length = range.cpMax - range.cpMin;
  if (length <= 0) return;
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(Handle(), EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
  s = WideToUtf8(buffer);
}

void TCustomdxBlobPopup::SetSelLength(int value) {
  if (!HandleAllocated() || !IsMemo()) return;
  const int start = GetSelStart();
  // The start is read in characters and so can be added to the length directly; the start stays
  // put and the end moves.
  SetSelection(start, start + value);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TCustomdxBlobPopup::SetSelStart(int value) {
  if (!HandleAllocated() || !IsMemo()) return;
  SetSelection(value, value);
}

// --- Settings --------------------------------------------------------------------------------

void TCustomdxBlobPopup::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetBlobEditKind(TdxBlobEditKind value) {
  if (value == FBlobEditKind) return;
  // Text and flag are read while the old kind still applies, since both reads depend on it. When a
  // memo becomes a picture, DestroyWnd no longer treats the window as a memo and leaves these
  // saved values as they are.
  if (HandleAllocated() && IsMemo()) FKeptText = GetText();
  FModified = GetModified();
  FBlobEditKind = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetCharCase(TEditCharCase value) {
  if (value == FCharCase) return;
  FCharCase = value;
  // Recases the present text in place. Going back to normal case leaves the text as it stands; the
  // earlier letters are not kept.
  ApplyCharCase();
}

void TCustomdxBlobPopup::SetGraphicTransparency(TdxGraphicEditTransparency value) {
  if (value == FGraphicTransparency) return;
  FGraphicTransparency = value;
  TScopeExit done([this, saved = FInternalChanging] { FInternalChanging = saved; });
  // A new way of drawing is not an edit: while this is set, PictureChanged repaints but leaves the
  // modified flag alone. The previous value is restored afterwards, so nested use works.
  FInternalChanging = true;
  if (FPicture) PictureChanged(this);
}

void TCustomdxBlobPopup::SetHideScrollBars(bool value) {
  if (value == FHideScrollBars) return;
  FHideScrollBars = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetMaxLength(int value) {
  // The field is stored first because the message handler and the drop callback read it when they
  // run, not when they are set up.
  FMaxLength = value;
  ApplyMaxLength(value);
}

void TCustomdxBlobPopup::SetOEMConvert(bool value) {
  if (value == FOEMConvert) return;
  FOEMConvert = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetReadOnly(bool value) {
  // The button set follows from the read-only state: Close alone, or OK with Cancel.
  const uint8_t buttons = value ? dxBlobButton::CloseBit : dxBlobButton::OKBit | dxBlobButton::CancelBit;
  // Set at every drop-down: the window, with a long memo laid out in it,
  // is made again only for a change.
  if (value == FReadOnly && buttons == FButtons) return;
  FReadOnly = value;
  FButtons = buttons;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetScrollBars(uint8_t value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetSelectionBar(bool value) {
  if (value == FSelectionBar) return;
  FSelectionBar = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetSizeable(bool value) {
  if (value == FSizeable) return;
  FSizeable = value;
  RecreateIfAllocated();
}

void TCustomdxBlobPopup::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  RecreateIfAllocated();
}

// --- Picture and commands ----------------------------------------------------------------------

TPicture* TCustomdxBlobPopup::GetPicture() {
  // Made on first use, so a null FPicture means no picture was ever asked for. The change hook is
  // attached at once, so later loads and pastes reach PictureChanged.
  if (!FPicture) {
    FPicture = std::make_unique<TPicture>();
    FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
  }
  return FPicture.get();
}

void TCustomdxBlobPopup::PictureChanged(TObject*) {
  // Without a window the change is taken as the value being filled in, not as an edit, so the
  // modified flag is not touched.
  if (!HandleAllocated() || IsMemo()) return;
  if (FGraphicTransparency != gtDefault && !dxIsPictureEmpty(FPicture.get())) {
    auto onChange = FPicture->OnChange;
    // Changing the graphic's transparency can itself raise a change notice, which would enter this
    // method again; the hook is off until the scope ends.
    FPicture->OnChange = nullptr;
    TScopeExit restore([&] { FPicture->OnChange = onChange; });
    FPicture->Graphic()->SetTransparent(FGraphicTransparency == gtTransparent);
  }
  if (!FInternalChanging) {
    SetModified(true);
    // SetModified has already brought the OK state up to date, so DoChange only notifies here. The
    // panel is redrawn by RepaintAll below.
    DoChange();
  }
  UpdateScrollBars();
  RepaintAll();
}

void TCustomdxBlobPopup::RepaintAll() {
  // RDW_FRAME includes the non-client area, where the buttons and the grip are drawn.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

// A popup without an owning editor has no one to ask and counts as modifiable.
bool TCustomdxBlobPopup::EditorCanModify() { return !OwnerEdit() || OwnerEdit()->CanModify(); }

void TCustomdxBlobPopup::CopyToClipboard() {
  if (!HandleAllocated()) return;
  if (IsMemo()) SendMessageW(Handle(), WM_COPY, 0, 0);
  else if (FPicture && FPicture->Graphic()) Clipboard()->Assign(FPicture.get());
}

void TCustomdxBlobPopup::CutToClipboard() {
  if (!HandleAllocated()) return;
  if (IsMemo()) {
    SendMessageW(Handle(), WM_CUT, 0, 0);
    return;
  }
  if (!FPicture || !FPicture->Graphic()) return;
  // The copy is made even for a read-only picture; only the removal depends on the right to change
  // it.
  CopyToClipboard();
  if (!FReadOnly && EditorCanModify()) ClearPicture();
}

void TCustomdxBlobPopup::ClearPicture() {
  if (!HandleAllocated() || IsMemo() || FReadOnly || !FPicture || !FPicture->Graphic()) return;
  FPicture->SetGraphic(nullptr);
  SetModified(true);
  RepaintAll();
}

void TCustomdxBlobPopup::PasteFromClipboard() {
  if (!HandleAllocated() || FReadOnly) return;
  if (IsMemo()) {
    // Sent as a message so that it passes through DefaultHandler, where the character limit trims
    // it.
    SendMessageW(Handle(), WM_PASTE, 0, 0);
    return;
  }
  if (!Clipboard()->HasFormat(FClipboardFormat)) return;
  try {
    if (EditorCanModify()) GetPicture()->Assign(Clipboard());
  } catch (...) {
    // A clipboard that cannot be read closes the popup; the error goes on.
    ClosePopup(false);
    throw;
  }
  SetModified(true);
  RepaintAll();
}

void TCustomdxBlobPopup::LoadPicture() {
  if (!HandleAllocated() || FReadOnly || IsMemo()) return;
  TOpenPictureDialog dialog(nullptr);
  if (!FPictureFilter.empty()) dialog.SetFilter(FPictureFilter);
  if (dialog.Execute() && EditorCanModify()) {
    try {
      GetPicture()->LoadFromFile(dialog.FileName());
    } catch (...) {
      ClosePopup(false);
      throw;
    }
    SetModified(true);
    RepaintAll();
  }
  // Brings the popup back after the dialog, also when it was cancelled. ShowPopup releases the
  // save latch too, so a loaded picture can still be saved if the popup closed while the dialog
  // was up.
  ShowPopup();
}

void TCustomdxBlobPopup::SavePicture() {
  if (!HandleAllocated() || IsMemo() || !FPicture || !FPicture->Graphic()) return;
  TSavePictureDialog dialog(Application);
  const TGraphicClass graphicClass = FPicture->Graphic()->ClassType();
  // Without a filter of its own, the dialog offers the types that fit the class of the current
  // graphic, and the default extension comes from the same class.
  dialog.SetFilter(!FPictureFilter.empty() ? FPictureFilter : GraphicFilter(graphicClass));
  dialog.SetDefaultExt(GraphicExtension(graphicClass));
  if (dialog.Execute()) FPicture->SaveToFile(dialog.FileName());
  ShowPopup();
}

// --- Keys --------------------------------------------------------------------------------------

bool TCustomdxBlobPopup::AcceleratorOf(int button, uint16_t key) {
  const std::string caption = dxBlobPanelCaption(button);
  const size_t amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size()) return false;
  // Letter keys have the code of their capital letter. For "&Cancel" the mark is at 0, the next
  // letter is C, and key 67 matches. A caption with no mark, or with one at its very end, matches
  // nothing.
  return std::toupper(static_cast<unsigned char>(caption[amp + 1])) == key;
}

// The popup's own keys are tested before the base class sees them, and setting the key to 0 tells
// callers it was used. The picture's clipboard keys come after the base class, and only if it left
// the key alone.
void TCustomdxBlobPopup::KeyDown(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt), ctrl = shift.Contains(ssCtrl);
  TdxInplaceEdit* editor = OwnerEdit();
  if (key == VK_TAB && !FWantTabs && editor && editor->GetContainer()) {
    ClosePopup(false);
    editor->MoveToAdjacentColumn(shift.Contains(ssShift));
    key = 0;
    // The Tab press may already have queued its character; left there, it would arrive after the
    // focus has moved on.
    if (HandleAllocated()) dxRemovePendingMessage(Handle(), WM_CHAR);
    return;
  }
  if (((key == VK_UP || key == VK_DOWN) && alt) || key == VK_F4) {
    // Closing comes before the flag is cleared, so with AlwaysSaveText a modified value is saved.
    // Escape below clears the flag first, and nothing is saved.
    ClosePopup(false);
    SetModified(false);
    key = 0;
    return;
  }
  const bool cancelAccel = alt && ((FButtons & dxBlobButton::CancelBit && AcceleratorOf(dxBlobButton::Cancel, key)) ||
                                   (FButtons & dxBlobButton::CloseBit && AcceleratorOf(dxBlobButton::Close, key)));
  if (key == VK_ESCAPE || cancelAccel) {
    SetModified(false);
    CloseByButton(dxBlobButton::Cancel);
    key = 0;
    // Rebuilt at the next drop-down.
    if (cancelAccel && HandleAllocated()) DestroyHandle();
    return;
  }
  const bool okAccel = alt && (FButtons & dxBlobButton::OKBit) && AcceleratorOf(dxBlobButton::OK, key);
  // Plain Enter confirms a picture; in a memo that wants returns it starts a new line, and
  // Ctrl+Enter confirms instead.
  if ((key == VK_RETURN && (ctrl || !FWantReturns || !IsMemo())) || okAccel) {
    CloseByButton(dxBlobButton::OK);
    key = 0;
    if (okAccel && HandleAllocated()) DestroyHandle();
    return;
  }
  // The rich edit pastes on its paste keys by itself, past WM_PASTE and so
  // past the character limit kept there.
  const bool onlyShiftKey = shift.Contains(ssShift) && !ctrl && !alt;
  if (IsMemo() && ((key == 'V' && ctrl && !alt && !shift.Contains(ssShift)) || (key == VK_INSERT && onlyShiftKey))) {
    PasteFromClipboard();
    key = 0;
    return;
  }
  TdxInplacePopupControl::KeyDown(key, shift);
  // A memo's remaining keys belong to the control, and 0 means the base class used the key. Only a
  // picture gets the Insert and Delete shortcuts below.
  if (IsMemo() || key == 0) return;
  const bool onlyShift = shift.Contains(ssShift) && !ctrl && !alt;
  if (key == VK_INSERT && onlyShift) PasteFromClipboard();
  else if (key == VK_INSERT && ctrl && !alt) CopyToClipboard();
  else if (key == VK_DELETE && onlyShift) CutToClipboard();
}

void TCustomdxBlobPopup::KeyPress(wchar_t& key) {
  // Ctrl+Enter arrives here as a line feed after KeyDown has used it to confirm, so it is
  // swallowed.
  if (key == L'\n' && (FButtons & dxBlobButton::OKBit)) key = 0;
  // The memo pasted on the key's press (KeyDown).
  if (key == 22 && IsMemo()) key = 0;
  if (key == L'\t' && !FWantTabs) key = 0;
  TdxInplacePopupControl::KeyPress(key);
  if (IsMemo()) return;
  // A picture has no control to act on these, so the control characters of Ctrl+C, Ctrl+V and
  // Ctrl+X are carried out here.
  switch (key) {
  case 3: CopyToClipboard(); break;
  case 22: PasteFromClipboard(); break;
  case 24: CutToClipboard(); break;
  default: break;
  }
}

// --- Context menu ------------------------------------------------------------------------------

TPopupMenu* TCustomdxBlobPopup::BuildEditPopupMenu() {
  // One menu is made, owned by the popup, and refilled at each call. Captions and enabled states
  // are a snapshot, so it must be built anew each time it is shown.
  if (!FEditPopupMenu) FEditPopupMenu = new TPopupMenu(this);
  TMenuItem* items = FEditPopupMenu->Items();
  while (items->Count() > 0) delete items->Items(items->Count() - 1);
  auto add = [&](const std::string& caption, int tag, bool enabled, std::function<void()> action) {
    auto* item = new TMenuItem(FEditPopupMenu);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->SetEnabled(enabled);
    if (action) item->OnClick = [action](TObject*) { action(); };
    items->Add(item);
  };
  auto separator = [&] { add("-", kSeparatorTag, true, nullptr); };
  FEditPopupMenu->SetImages(IsMemo() ? nullptr : dxMenuToolImages());
  if (!IsMemo()) {
    const bool graphic = FPicture && FPicture->Graphic();
    const bool canPaste = !FReadOnly && Clipboard()->HasFormat(FClipboardFormat);
    add(dxToolCommandText(0).Caption, 0, graphic && !FReadOnly, [this] { CutToClipboard(); });
    add(dxToolCommandText(1).Caption, 1, graphic, [this] { CopyToClipboard(); });
    add(dxToolCommandText(2).Caption, 2, canPaste, [this] { PasteFromClipboard(); });
    add(dxToolCommandText(3).Caption, 3, graphic && !FReadOnly, [this] { ClearPicture(); });
    separator();
    if (FShowExPopupItems) {
      add(dxToolCommandText(4).Caption, 4, !FReadOnly, [this] { LoadPicture(); });
      add(dxToolCommandText(5).Caption, 5, graphic, [this] { SavePicture(); });
    }
    return FEditPopupMenu;
  }
  HWND h = Handle();
  const int selection = GetSelLength();
  GETTEXTLENGTHEX lengthOf{GTL_DEFAULT, 1200};
  const auto length = SendMessageW(h, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0);
  // The window handle is captured by value, so these actions hold only for the present window;
  // after a rebuild the menu has to be filled again.
  auto send = [h](UINT msg, WPARAM w, LPARAM l) { return [=] { SendMessageW(h, msg, w, l); }; };
  add(LoadStr(38949), 0, SendMessageW(h, EM_CANUNDO, 0, 0) != 0, send(EM_UNDO, 0, 0));
  add(LoadStr(38950), 0, SendMessageW(h, EM_CANREDO, 0, 0) != 0, send(EM_REDO, 0, 0));
  separator();
  add(dxToolCommandText(0).Caption, 0, selection > 0 && !FReadOnly, send(WM_CUT, 0, 0));
  add(dxToolCommandText(1).Caption, 1, selection > 0, send(WM_COPY, 0, 0));
  add(dxToolCommandText(2).Caption, 2, !FReadOnly && SendMessageW(h, EM_CANPASTE, 0, 0) != 0, send(WM_PASTE, 0, 0));
  add(dxToolCommandText(3).Caption, 3, selection > 0 && !FReadOnly, send(WM_CLEAR, 0, 0));
  separator();
  add(LoadStr(38956), 0, selection != length, [this, h] {
    // A range from 0 to -1 is the control's way of saying the whole text, so no length is needed.
    CHARRANGE all{0, -1};
    SendMessageW(h, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  });
  return FEditPopupMenu;
}

}  // namespace tarnel::inplace
