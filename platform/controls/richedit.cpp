// TCustomRichEdit, TRichEdit and their text and paragraph attributes.
#include "platform/controls/richedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/nativecontrol_internal.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"

#include <commdlg.h>
#include <richedit.h>
#include <richole.h>
#undef FindText

// Wraps the system's rich edit window as a memo whose text carries character and paragraph
// formats. The attribute objects keep no formats of their own: each getter and setter sends a
// message to the editor's window, for the current selection or the default format. Whole contents
// travel as RTF through StreamIn and StreamOut, which serve loading, saving and carrying the text
// over when the window is destroyed and made again. Text positions count a paragraph break as one
// character while a window exists. Printing first asks the control to format pages and falls back
// to drawing paragraph by paragraph.
IMPLEMENT_ENUM_INFO(TNumberingStyle, "nsNone", "nsBullet")

namespace {

// Shared by the rich edits of the process; null until LoadRichEditLibrary succeeds and again after
// FreeRichEditLibrary.
HMODULE richEditLibrary = nullptr;

// A std::string read or written by the rich edit's streaming.
struct TStreamCookie {
  // Borrowed: the string must outlive the streaming message that uses the cookie.
  std::string* Data;
  size_t Position;
};

// Called repeatedly by the control until it reports 0 bytes, which happens once Position reaches
// the end of Data. With 10 bytes of data and a buffer of 4 the calls hand over 4, 4, 2 and then 0.
DWORD CALLBACK ReadCookie(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* c = reinterpret_cast<TStreamCookie*>(cookie);
  size_t n = std::min(static_cast<size_t>(size), c->Data->size() - c->Position);
  std::memcpy(buffer, c->Data->data() + c->Position, n);
  c->Position += n;
  *done = static_cast<LONG>(n);
  // Zero means success to the control; any other value would stop the streaming and land in
  // dwError.
  return 0;
}

// Appends each chunk, so Position plays no part when writing.
DWORD CALLBACK WriteCookie(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* c = reinterpret_cast<TStreamCookie*>(cookie);
  c->Data->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  *done = size;
  return 0;
}

// A point is 20 twips. Fractions are dropped: 250 twips, or 12.5 points, reads as 12.
int PointsOf(LONG twips) { return static_cast<int>(twips / 20); }

} // namespace

bool LoadRichEditLibrary() {
  if (richEditLibrary) return true;
  // Keeps Windows from putting up its own message box when the library is missing; the caller gets
  // false instead.
  UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  richEditLibrary = LoadLibraryW(L"RICHED20.DLL");
  // Taken at once and put back after SetErrorMode, so that CreateParams can raise the error of the
  // load itself.
  DWORD error = GetLastError();
  SetErrorMode(mode);
  SetLastError(error);
  return richEditLibrary != nullptr;
}

const wchar_t* RichEditClassName() { return L"RichEdit20W"; }

bool IsRichEditPlainText(HWND window) {
  return (SendMessageW(window, EM_GETTEXTMODE, 0, 0) & TM_PLAINTEXT) != 0;
}

// Keeps the text and the modified flag but loses formatting and undo history. Does nothing when
// the window is in plain text mode already.
void SetRichEditPlainText(HWND window) {
  if (IsRichEditPlainText(window)) return;
  int length = GetWindowTextLengthW(window);
  // One character more than the text, for the terminating null that GetWindowTextW writes; the
  // resize then cuts it off.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  bool modified = SendMessageW(window, EM_GETMODIFY, 0, 0) != 0;
  // The control changes its text mode only while it holds no text and no undo steps, so both are
  // emptied first.
  SetWindowTextW(window, L"");
  SendMessageW(window, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(window, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
  // Asked now but acted on at the end, so that a window that refuses the mode still gets its text
  // back before the exception.
  bool plain = IsRichEditPlainText(window);
  SetWindowTextW(window, text.c_str());
  // Has to follow SetWindowTextW, which changes the flag itself.
  SendMessageW(window, EM_SETMODIFY, modified, 0);
  if (!plain) throw EInvalidOperation("Window " + std::to_string(reinterpret_cast<uintptr_t>(window)) +
                                      " does not take the rich edit plain text mode");
}

// Clearing the handle lets a later LoadRichEditLibrary load the library afresh and makes a second
// call here harmless.
void FreeRichEditLibrary() {
  if (richEditLibrary) FreeLibrary(richEditLibrary);
  richEditLibrary = nullptr;
}

// --- TTextAttributes -------------------------------------------------------------------------

IMPLEMENT_CLASS(TTextAttributes)

TTextAttributes::TTextAttributes(TCustomRichEdit* editor, TAttributeType type) : FEditor(editor), FType(type) {}

// Expects format to point to a CHARFORMAT2W and overwrites all of it, so callers may pass it
// uninitialised. Handle() is used for the query, so the attributes are those of the window and not
// of a stored copy.
void TTextAttributes::Get(void* format, unsigned mask) {
  auto* cf = static_cast<CHARFORMAT2W*>(format);
  *cf = CHARFORMAT2W{};
  cf->cbSize = sizeof(CHARFORMAT2W);
  cf->dwMask = mask;
  SendMessageW(FEditor->Handle(), EM_GETCHARFORMAT, FType == atSelected ? SCF_SELECTION : SCF_DEFAULT,
               reinterpret_cast<LPARAM>(cf));
}

// The control changes only the attributes named in dwMask; each setter therefore starts from a
// zeroed structure and sets just its own bits.
void TTextAttributes::Set(void* format) {
  SendMessageW(FEditor->Handle(), EM_SETCHARFORMAT, FType == atSelected ? SCF_SELECTION : SCF_DEFAULT,
               reinterpret_cast<LPARAM>(format));
}

TColor TTextAttributes::Color() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_COLOR);
  // The automatic colour has no value of its own in crTextColor, so it is reported as the window
  // text colour.
  return (cf.dwEffects & CFE_AUTOCOLOR) ? clWindowText : static_cast<TColor>(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor value) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  // Sent as the automatic colour rather than as a fixed RGB value, so the text goes on following
  // the system setting and Color() reads back clWindowText.
  if (value == clWindowText)
    cf.dwEffects = CFE_AUTOCOLOR;
  else
    cf.crTextColor = static_cast<COLORREF>(ColorToRGB(value));
  Set(&cf);
}

std::string TTextAttributes::Name() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_FACE);
  return WideToUtf8(std::wstring_view(cf.szFaceName));
}

void TTextAttributes::SetName(const std::string& value) {
  std::wstring wide = Utf8ToWide(value);
  // The face name field holds LF_FACESIZE characters including the null, so 31 is the longest name
  // that fits. The count is in UTF-16 units, taken after conversion.
  if (wide.size() >= LF_FACESIZE)
    throw EInvalidOperation("Font name '" + value + "' of rich edit '" + FEditor->Name() + "' is longer than " +
                            std::to_string(LF_FACESIZE - 1) + " characters");
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE;
  // No null is copied; the zeroed structure supplies it.
  std::copy(wide.begin(), wide.end(), cf.szFaceName);
  Set(&cf);
}

int TTextAttributes::Size() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_SIZE);
  return PointsOf(cf.yHeight);
}

void TTextAttributes::SetSize(int value) {
  if (value <= 0)
    throw EInvalidOperation("Font size " + std::to_string(value) + " of rich edit '" + FEditor->Name() +
                            "' is not positive");
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_SIZE;
  // Points to twips: 12 becomes 240.
  cf.yHeight = value * 20;
  Set(&cf);
}

// Points to pixels at the screen's resolution: 12 points at 96 pixels per inch give 16.
int TTextAttributes::Height() { return MulDiv(Size(), ScreenPixelsPerInch(), 72); }

// Takes the sign off first, as font heights are often given as negative numbers: -16 at 96 pixels
// per inch becomes 12 points. A height of 0 ends in SetSize's exception.
void TTextAttributes::SetHeight(int value) { SetSize(MulDiv(value < 0 ? -value : value, 72, ScreenPixelsPerInch())); }

TFontStyles TTextAttributes::Style() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
  TFontStyles style;
  if (cf.dwEffects & CFE_BOLD) style += fsBold;
  if (cf.dwEffects & CFE_ITALIC) style += fsItalic;
  if (cf.dwEffects & CFE_UNDERLINE) style += fsUnderline;
  if (cf.dwEffects & CFE_STRIKEOUT) style += fsStrikeOut;
  return style;
}

void TTextAttributes::SetStyle(TFontStyles value) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  // Naming all four bits makes the call replace the whole style: a style missing from value is
  // switched off, not left alone.
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (value.Contains(fsBold)) cf.dwEffects |= CFE_BOLD;
  if (value.Contains(fsItalic)) cf.dwEffects |= CFE_ITALIC;
  if (value.Contains(fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
  if (value.Contains(fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
  Set(&cf);
}

TFontPitch TTextAttributes::Pitch() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_FACE);
  // The low two bits hold the pitch and the rest the font family.
  switch (cf.bPitchAndFamily & 3) {
  case VARIABLE_PITCH: return fpVariable;
  case FIXED_PITCH: return fpFixed;
  default: return fpDefault;
  }
}

void TTextAttributes::SetPitch(TFontPitch value) {
  CHARFORMAT2W cf;
  // The pitch travels with the face name under CFM_FACE, so the current name is read first and
  // sent back with it; a zeroed structure would wipe the name.
  Get(&cf, CFM_FACE);
  // Set again because the control rewrites the mask when it answers the query.
  cf.dwMask = CFM_FACE;
  cf.bPitchAndFamily = static_cast<BYTE>((cf.bPitchAndFamily & ~3) |
                                         (value == fpVariable ? VARIABLE_PITCH : value == fpFixed ? FIXED_PITCH : DEFAULT_PITCH));
  Set(&cf);
}

TFontCharset TTextAttributes::Charset() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_CHARSET);
  return cf.bCharSet;
}

void TTextAttributes::SetCharset(TFontCharset value) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_CHARSET;
  cf.bCharSet = value;
  Set(&cf);
}

bool TTextAttributes::Protected() {
  CHARFORMAT2W cf;
  Get(&cf, CFM_PROTECTED);
  return (cf.dwEffects & CFE_PROTECTED) != 0;
}

void TTextAttributes::SetProtected(bool value) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_PROTECTED;
  cf.dwEffects = value ? CFE_PROTECTED : 0;
  Set(&cf);
}

// Takes a font or another set of attributes; other sources go to the inherited Assign. Protection
// is not copied in either case.
void TTextAttributes::Assign(TPersistent* source) {
  if (auto* font = dynamic_cast<TFont*>(source)) {
    SetColor(font->Color());
    SetName(font->Name());
    SetCharset(font->Charset());
    // SetSize raises for sizes that are not positive, so a font without such a size gets 8 points.
    SetSize(font->Size() > 0 ? font->Size() : 8);
    SetStyle(font->Style());
    // Stays after SetName: it reads the face back to resend it, while SetName sends an empty
    // pitch.
    SetPitch(font->Pitch());
    return;
  }
  if (auto* attributes = dynamic_cast<TTextAttributes*>(source)) {
    SetColor(attributes->Color());
    SetName(attributes->Name());
    SetCharset(attributes->Charset());
    SetSize(attributes->Size());
    SetStyle(attributes->Style());
    SetPitch(attributes->Pitch());
    return;
  }
  TPersistent::Assign(source);
}

// The way back to a font, so that a TFont can take over the format of the selection or the
// default.
void TTextAttributes::AssignTo(TPersistent* dest) {
  if (auto* font = dynamic_cast<TFont*>(dest)) {
    font->SetColor(Color());
    font->SetName(Name());
    font->SetCharset(Charset());
    font->SetSize(Size());
    font->SetStyle(Style());
    font->SetPitch(Pitch());
    return;
  }
  TPersistent::AssignTo(dest);
}

// --- TParaAttributes -------------------------------------------------------------------------

IMPLEMENT_CLASS(TParaAttributes)

TParaAttributes::TParaAttributes(TCustomRichEdit* editor) : FEditor(editor) {}

// Fills a PARAFORMAT2 for the paragraphs of the selection, clearing it first so that callers may
// pass it uninitialised. Paragraph formats have no default variant here, unlike the character
// formats.
void TParaAttributes::Get(void* format) {
  auto* pf = static_cast<PARAFORMAT2*>(format);
  *pf = PARAFORMAT2{};
  pf->cbSize = sizeof(PARAFORMAT2);
  SendMessageW(FEditor->Handle(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(pf));
}

void TParaAttributes::Set(void* format) {
  SendMessageW(FEditor->Handle(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(format));
}

TAlignment TParaAttributes::Alignment() {
  PARAFORMAT2 pf;
  Get(&pf);
  switch (pf.wAlignment) {
  case PFA_RIGHT: return taRightJustify;
  case PFA_CENTER: return taCenter;
  // Left, and any alignment TAlignment cannot express, such as justified text.
  default: return taLeftJustify;
  }
}

void TParaAttributes::SetAlignment(TAlignment value) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = value == taRightJustify ? PFA_RIGHT : value == taCenter ? PFA_CENTER : PFA_LEFT;
  Set(&pf);
}

int TParaAttributes::FirstIndent() {
  PARAFORMAT2 pf;
  Get(&pf);
  // Measured from the left margin to the first line of the paragraph.
  return PointsOf(pf.dxStartIndent);
}

void TParaAttributes::SetFirstIndent(int value) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_STARTINDENT;
  pf.dxStartIndent = value * 20;
  Set(&pf);
}

int TParaAttributes::LeftIndent() {
  PARAFORMAT2 pf;
  Get(&pf);
  // The offset of the second and later lines from the first one, not from the margin. With a
  // FirstIndent of 10 and a LeftIndent of 20 the later lines start at 30 points; a negative value
  // sets the first line in deeper.
  return PointsOf(pf.dxOffset);
}

void TParaAttributes::SetLeftIndent(int value) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_OFFSET;
  pf.dxOffset = value * 20;
  Set(&pf);
}

int TParaAttributes::RightIndent() {
  PARAFORMAT2 pf;
  Get(&pf);
  return PointsOf(pf.dxRightIndent);
}

void TParaAttributes::SetRightIndent(int value) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_RIGHTINDENT;
  pf.dxRightIndent = value * 20;
  Set(&pf);
}

TNumberingStyle TParaAttributes::Numbering() {
  PARAFORMAT2 pf;
  Get(&pf);
  // Other numberings that RTF may bring in, such as digits, read as nsNone.
  return pf.wNumbering == PFN_BULLET ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle value) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_NUMBERING;
  pf.wNumbering = value == nsBullet ? PFN_BULLET : 0;
  Set(&pf);
}

// Copies property by property through the window, so the source's editor and this one may differ.
// The indents pass through whole points and lose any fraction.
void TParaAttributes::Assign(TPersistent* source) {
  auto* para = dynamic_cast<TParaAttributes*>(source);
  if (!para) {
    TPersistent::Assign(source);
    return;
  }
  SetAlignment(para->Alignment());
  SetFirstIndent(para->FirstIndent());
  SetLeftIndent(para->LeftIndent());
  SetRightIndent(para->RightIndent());
  SetNumbering(para->Numbering());
}

// --- TCustomRichEdit -----------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TCustomRichEdit) {
  // Only the messages that the memo's handling does not suit are listed.
  p.Message<&TCustomRichEdit::CNNotify>(CN_NOTIFY);
  p.Message<&TCustomRichEdit::WMPaint>(WM_PAINT);
  p.Message<&TCustomRichEdit::CMColorChanged>(CM_COLORCHANGED);
  p.Message<&TCustomRichEdit::CMFontChanged>(CM_FONTCHANGED);
  p.Message<&TCustomRichEdit::CMTextChanged>(CM_TEXTCHANGED);
}

IMPLEMENT_PUBLISHED_CLASS(TRichEdit) {
  using R = TRichEdit;
  p.Property("Alignment", &R::Alignment, &R::SetAlignment).Default(taLeftJustify);
  p.Property("BorderStyle", &R::BorderStyle, &R::SetBorderStyle).Default(bsSingle);
  p.Property("HideScrollBars", &R::HideScrollBars, &R::SetHideScrollBars).Default(true);
  p.Property("HideSelection", &R::HideSelection, &R::SetHideSelection).Default(true);
  p.Property("Lines", &R::Lines, &R::SetLines);
  p.Property("MaxLength", &R::MaxLength, &R::SetMaxLength).Default(0);
  p.Property("PlainText", &R::PlainText, &R::SetPlainText).Default(false);
  p.Property("ReadOnly", &R::ReadOnly, &R::SetReadOnly).Default(false);
  p.Property("ScrollBars", &R::ScrollBars, &R::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &R::WantReturns, &R::SetWantReturns).Default(true);
  p.Property("WantTabs", &R::WantTabs, &R::SetWantTabs).Default(false);
  p.Property("WordWrap", &R::WordWrap, &R::SetWordWrap).Default(true);
  p.Redeclare("ParentColor").Default(false);
  p.Redeclare("TabStop").Default(true);
  // The event may be declared in a base class, which would give the member pointer that class's
  // type; the cast makes it one of TRichEdit.
  p.Event("OnChange", static_cast<TNotifyEvent R::*>(&R::OnChange));
  p.Event("OnSelectionChange", static_cast<TNotifyEvent R::*>(&R::OnSelectionChange));
}

// The attribute objects get a pointer to an editor still under construction. They only store it,
// and ask for its window when first used.
TCustomRichEdit::TCustomRichEdit(TComponent* owner)
    : TCustomMemo(owner),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this)) {}

TCustomRichEdit::~TCustomRichEdit() = default;

// Copies the formats into the editor's own object; the caller keeps value.
void TCustomRichEdit::SetSelAttributes(TTextAttributes* value) { FSelAttributes->Assign(value); }
void TCustomRichEdit::SetDefAttributes(TTextAttributes* value) { FDefAttributes->Assign(value); }

void TCustomRichEdit::SetHideScrollBars(bool value) {
  if (FHideScrollBars == value) return;
  FHideScrollBars = value;
  // The setting becomes a window style in CreateParams, so it needs a new window.
  RecreateWnd();
}

void TCustomRichEdit::SetAlignment(TAlignment value) {
  if (value == Alignment()) return;
  TCustomMemo::SetAlignment(value);
  // Runs after the inherited setter because it reads Alignment() back. Without a window there is
  // nothing to format yet; CreateWnd applies the alignment later.
  if (HandleAllocated()) ApplyAlignmentToAll();
}

void TCustomRichEdit::SetWindowLimit(int units) {
  // 0 would mean the control's small default, not no limit.
  if (HandleAllocated()) SendMessageW(Handle(), EM_EXLIMITTEXT, 0, units > 0 ? units : 0x7FFFFFF0);
}

TEditCharLimit::TWindow TCustomRichEdit::LimitedWindow() {
  TEditCharLimit::TWindow window = TCustomMemo::LimitedWindow();
  // The window keeps a paragraph break as one '\r' and puts it in on the
  // Enter key's press; the text, and so MaxLength, holds it as a pair.
  window.ReturnCountsTwo = true;
  window.BreakOnKeyDown = true;
  return window;
}

void TCustomRichEdit::CreateParams(TCreateParams& params) {
  // The library registers the window class when it loads, so this must come before CreateSubClass
  // looks the class up.
  if (!LoadRichEditLibrary()) RaiseLastOSError("LoadLibraryW 'RICHED20.DLL' for the rich edit control");
  TCustomMemo::CreateParams(params);
  CreateSubClass(params, RichEditClassName());
  // With this style, scroll bars that are not needed are shown disabled instead of disappearing.
  if (!FHideScrollBars) params.Style |= ES_DISABLENOSCROLL;
}

// The order matters: contents come first, then the callback that limits imports, and the event
// mask last. Restoring text with the mask already set would fire change events for something the
// user never did.
void TCustomRichEdit::CreateWnd() {
  TCustomMemo::CreateWnd();
  HWND window = Handle();
  SendMessageW(window, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  // A line width of 0 wraps at the window's edge; 1 turns wrapping off.
  SendMessageW(window, EM_SETTARGETDEVICE, 0, WordWrap() ? 0 : 1);
  // Filled by DestroyWnd when an earlier window went away. The RTF brings its own formats, so the
  // control's font is applied only when there is none.
  if (!FSavedRtf.empty()) {
    StreamIn(FSavedRtf, SF_RTF);
    // Emptied only after StreamIn has succeeded; if it throws, the text is still held.
    FSavedRtf.clear();
  } else {
    ApplyDefaultsFromFont();
  }
  ApplyAlignmentToAll();
  SendMessageW(window, EM_SETMODIFY, FALSE, 0);
  // A drop, which the control takes in by itself, keeps MaxLength too.
  IRichEditOleCallback* imports =
      NewRichEditImportLimit([this] { return LimitedWindow(); }, [this] { return HandleAllocated() ? CharLimit() : 0; });
  SendMessageW(window, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(imports));
  // The control has taken its own reference in EM_SETOLECALLBACK, so the one from creation is
  // given up here.
  imports->Release();
  // Changes are reported only from here on: making the window is none.
  SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED);
}

void TCustomRichEdit::DestroyWnd() {
  // Must come before the inherited call, after which there is no window left to read from.
  // CreateWnd puts the text back.
  if (HandleAllocated()) FSavedRtf = StreamOut(SF_RTF);
  TCustomMemo::DestroyWnd();
}

void TCustomRichEdit::ApplyDefaultsFromFont() {
  if (!HandleAllocated()) return;
  FDefAttributes->Assign(Font());
  // Text already there takes the font as well.
  CHARRANGE saved;
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  // A temporary object aimed at the selection, which covers the whole text while it is used.
  TTextAttributes all(this, atSelected);
  // The range from 0 to -1 selects everything, the final paragraph mark included.
  CHARRANGE everything{0, -1};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&everything));
  all.Assign(Font());
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
}

// Paragraph formats can be set only through the selection, so it is widened to the whole text and
// then put back. Needs a window: callers check, or have just made it.
void TCustomRichEdit::ApplyAlignmentToAll() {
  CHARRANGE saved;
  SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  CHARRANGE everything{0, -1};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&everything));
  FParagraph->SetAlignment(Alignment());
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
}

void TCustomRichEdit::CMColorChanged(TMessage& m) {
  // The inherited handler goes first, then the background is sent separately, since a rich edit
  // keeps its own background colour.
  DispatchFrom(&TCustomMemo::StaticClass(), m);
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TCustomRichEdit::CMFontChanged(TMessage& m) {
  DispatchFrom(&TCustomMemo::StaticClass(), m);
  // Only the default format is sent; unlike ApplyDefaultsFromFont, this does not reformat the text
  // already in the window.
  if (HandleAllocated()) FDefAttributes->Assign(Font());
}

void TCustomRichEdit::CMTextChanged(TMessage& m) {
  // Unlike a multi-line edit, the window reports text set as a whole
  // itself (EN_CHANGE); only text kept without a window is reported here.
  DispatchFrom(&TWinControl::StaticClass(), m);
  if (!HandleAllocated()) Change();
}

// Replaces the whole contents, as the format is passed without the flag for the selection.
// ReadCookie feeds the data during SendMessageW, so the local copy and cookie live long enough.
void TCustomRichEdit::StreamIn(const std::string& data, unsigned format) {
  std::string copy = data;
  TStreamCookie cookie{&copy, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadCookie};
  SendMessageW(Handle(), EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
  // ReadCookie itself reports no errors, so a value here comes from the control, for example when
  // it rejects the data as RTF.
  if (stream.dwError != 0)
    throw EReadError("Rich edit '" + Name() + "' could not read its text (error " + std::to_string(stream.dwError) + ")");
}

// The counterpart of StreamIn: WriteCookie collects the chunks in data before SendMessageW
// returns.
std::string TCustomRichEdit::StreamOut(unsigned format) {
  std::string data;
  TStreamCookie cookie{&data, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, WriteCookie};
  SendMessageW(Handle(), EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
  if (stream.dwError != 0)
    throw EWriteError("Rich edit '" + Name() + "' could not write its text (error " + std::to_string(stream.dwError) + ")");
  return data;
}

bool TCustomRichEdit::LoadLines(TStream& stream) {
  // False tells the caller that nothing was read and the stream has not moved; true means the text
  // is loaded.
  if (FPlainText) return false;
  // Reads from the current position to the end, not the whole stream. A position past the end
  // counts as empty.
  int64_t size = stream.Size() - stream.Position();
  std::string data(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  StreamIn(data, SF_RTF);
  return true;
}

bool TCustomRichEdit::SaveLines(TStream& stream) {
  // False, with nothing written, for plain text, matching LoadLines.
  if (FPlainText) return false;
  std::string data = StreamOut(SF_RTF);
  stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  return true;
}

// With a window, the text comes with a lone '\r' for each paragraph break, so that indexes into it
// match the control's character positions. GetWindowTextW would give pairs and shift every
// position after the first break.
std::wstring TCustomRichEdit::LinesText() {
  if (!HandleAllocated()) return TCustomMemo::LinesText();
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  auto count = SendMessageW(Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
  if (count <= 0) return {};
  // Room for the null as well: for 4 characters the buffer has 5, and its size is passed as 10
  // bytes. Code page 1200 asks for UTF-16.
  std::wstring text(static_cast<size_t>(count) + 1, L'\0');
  GETTEXTEX get{static_cast<DWORD>(text.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
  auto copied = SendMessageW(Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()));
  // Cuts off the null and guards against a count outside what was measured.
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, count)));
  return text;
}

std::wstring TCustomRichEdit::PositionText() { return LinesText(); }

std::wstring TCustomRichEdit::LineBreak() const {
  // The control keeps a paragraph break as one character; the text kept
  // without a window uses the usual pair.
  return HandleAllocated() ? L"\r" : L"\r\n";
}

void TCustomRichEdit::ReplaceRange(int start, int end, const std::wstring& text) {
  if (!HandleAllocated()) {
    TCustomMemo::ReplaceRange(start, end, text);
    return;
  }
  // Read-only refuses the user's typing, not the program's changes.
  bool readOnly = ReadOnly();
  if (readOnly) SendMessageW(Handle(), EM_SETREADONLY, FALSE, 0);
  // Positions count a paragraph break as one character, as in PositionText.
  CHARRANGE range{start, end};
  SendMessageW(Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // FALSE keeps the replacement out of the undo history. An empty text deletes the range.
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  if (readOnly) SendMessageW(Handle(), EM_SETREADONLY, TRUE, 0);
}

// Uses the extended message, whose position is a full 32-bit value; a line here is a line as
// wrapped on screen.
int TCustomRichEdit::LineFromChar(int position) {
  return static_cast<int>(SendMessageW(Handle(), EM_EXLINEFROMCHAR, 0, position));
}

// Returns the position of the first match at or after start, or -1 when there is none. The
// selection does not move.
int TCustomRichEdit::FindText(const std::string& text, int start, int length, bool matchCase, bool wholeWord) {
  std::wstring wide = Utf8ToWide(text);
  FINDTEXTEXW find{};
  find.chrg.cpMin = start;
  // A negative length searches to the end of the text; start 10 with length 5 searches positions
  // 10 to 15.
  find.chrg.cpMax = length < 0 ? -1 : start + length;
  find.lpstrText = wide.c_str();
  // Without FR_DOWN the control would search backwards.
  WPARAM flags = FR_DOWN | (matchCase ? FR_MATCHCASE : 0) | (wholeWord ? FR_WHOLEWORD : 0);
  return static_cast<int>(SendMessageW(Handle(), EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&find)));
}

// Lets the control lay out and draw page after page. Returns false, before any new page is begun,
// if it cannot format, so that Print can use PrintParagraphs on the same page.
bool TCustomRichEdit::PrintFormatted(TPrinter* printer) {
  HWND window = Handle();
  HDC dc = printer->Canvas()->Handle();
  FORMATRANGE range{};
  range.hdc = dc;
  range.hdcTarget = dc;
  // The control measures in twips, 1440 to the inch: 4800 pixels at 600 per inch become 11520.
  range.rcPage = {0, 0, MulDiv(printer->PageWidth(), 1440, printer->PixelsPerInchX()),
                  MulDiv(printer->PageHeight(), 1440, printer->PixelsPerInchY())};
  GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
  auto end = static_cast<LONG>(SendMessageW(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  int oldMap = SetMapMode(dc, MM_TEXT);
  // Drops measurements cached for an earlier device; the same call after the loop frees those made
  // here.
  SendMessageW(window, EM_FORMATRANGE, 0, 0);
  LONG next = 0;
  for (;;) {
    // Reset for each page because the control changes rc to the area it has used.
    range.rc = range.rcPage;
    range.chrg = {next, -1};
    // Returns the position of the first character that did not fit, which is where the next page
    // starts.
    LONG done = static_cast<LONG>(SendMessageW(window, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
    if (next == 0 && done <= 0 && end > 0) {
      // The control formats no pages (some versions leave it unimplemented).
      SendMessageW(window, EM_FORMATRANGE, 0, 0);
      SetMapMode(dc, oldMap);
      return false;
    }
    // A page that takes nothing would come again and again.
    if (done <= next || done >= end) break;
    next = done;
    printer->NewPage();
    // Fetched again after NewPage so that the range does not go on using an earlier handle.
    dc = printer->Canvas()->Handle();
    range.hdc = range.hdcTarget = dc;
  }
  SendMessageW(window, EM_FORMATRANGE, 0, 0);
  SetMapMode(dc, oldMap);
  return true;
}

// Draws each paragraph through the canvas in a single format. It moves the editor's selection to
// query formats and puts it back on both the normal and the failing way out.
void TCustomRichEdit::PrintParagraphs(TPrinter* printer) {
  HWND window = Handle();
  std::wstring text = LinesText();
  CHARRANGE saved;
  SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  // Silences the events while the selection jumps about, or OnSelectionChange would fire for each
  // paragraph. The mask is restored after the selection for the same reason.
  LRESULT mask = SendMessageW(window, EM_SETEVENTMASK, 0, 0);
  int pageWidth = printer->PageWidth(), pageHeight = printer->PageHeight();
  int y = 0;
  try {
    size_t start = 0;
    for (;;) {
      size_t stop = text.find(L'\r', start);
      std::wstring paragraph = text.substr(start, stop == std::wstring::npos ? std::wstring::npos : stop - start);
      // A break at the very end does not open another paragraph: "a\r" prints one. An entirely
      // empty text still passes once, because start is 0.
      if (stop == std::wstring::npos && paragraph.empty() && start > 0) break;
      // The paragraph's look: its first character's format and its alignment.
      CHARRANGE first{static_cast<LONG>(start), static_cast<LONG>(start + (paragraph.empty() ? 0 : 1))};
      SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&first));
      CHARFORMAT2W cf{};
      cf.cbSize = sizeof cf;
      cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
      SendMessageW(window, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
      TCanvas* canvas = printer->Canvas();
      TFont* font = canvas->Font();
      font->SetName(WideToUtf8(std::wstring_view(cf.szFaceName)));
      font->SetCharset(cf.bCharSet);
      // Twips to printer pixels, negative to mean character height without leading: 240 twips at
      // 600 per inch give -100. Anything below 20 twips, or one point, is raised to that.
      font->SetHeight(-MulDiv(std::max<LONG>(cf.yHeight, 20), printer->PixelsPerInchY(), 1440));
      TFontStyles style;
      if (cf.dwEffects & CFE_BOLD) style += fsBold;
      if (cf.dwEffects & CFE_ITALIC) style += fsItalic;
      if (cf.dwEffects & CFE_UNDERLINE) style += fsUnderline;
      if (cf.dwEffects & CFE_STRIKEOUT) style += fsStrikeOut;
      font->SetStyle(style);
      font->SetColor((cf.dwEffects & CFE_AUTOCOLOR) ? clBlack : static_cast<TColor>(cf.crTextColor));
      canvas->Brush()->SetStyle(bsClear);
      // The alignment is read through the selection set above, so it is this paragraph's own.
      // DT_NOPREFIX prints an ampersand as it is instead of underlining the next letter.
      unsigned flags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | AlignmentDrawTextFlag(FParagraph->Alignment());
      std::string utf8 = WideToUtf8(paragraph);
      TRect measure = Rect(0, 0, pageWidth, 0);
      // Only measures, with wrapping at the page width. The blank stands in for an empty
      // paragraph, which would otherwise have no height and vanish.
      int height = canvas->DrawText(utf8.empty() ? " " : utf8, measure, flags | DT_CALCRECT);
      // A paragraph that does not fit in the rest of the page moves to a new one whole. At the top
      // of a page this would gain nothing, so the loop below splits it.
      if (y > 0 && y + height > pageHeight) {
        printer->NewPage();
        y = 0;
        canvas = printer->Canvas();
      }
      // A paragraph longer than a page goes on over the following pages.
      for (int top = y;;) {
        TRect place = Rect(0, top, pageWidth, top + height);
        printer->Canvas()->DrawText(utf8, place, flags);
        if (top + height <= pageHeight) {
          y = top + height;
          break;
        }
        printer->NewPage();
        // Shifts the paragraph up by a page so that its next part shows. For a height of 2500 on
        // pages of 1000, top goes 0, -1000, -2000, and y ends at 500.
        top -= pageHeight;
      }
      if (stop == std::wstring::npos) break;
      start = stop + 1;
    }
  } catch (...) {
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    SendMessageW(window, EM_SETEVENTMASK, 0, mask);
    throw;
  }
  SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  SendMessageW(window, EM_SETEVENTMASK, 0, mask);
}

void TCustomRichEdit::Print(const std::string& caption) {
  TPrinter* printer = Printer();
  HWND window = Handle();
  printer->SetTitle(caption);
  // Outside the try block: if the job fails to start, there is none to abort.
  printer->BeginDoc();
  try {
    if (!PrintFormatted(printer)) PrintParagraphs(printer);
    printer->EndDoc();
  } catch (...) {
    // Frees the formatting cache that an exception in PrintFormatted would leave behind.
    SendMessageW(window, EM_FORMATRANGE, 0, 0);
    // The check covers a failure that comes when the job is no longer open. The exception goes on
    // to the caller either way.
    if (printer->Printing()) printer->Abort();
    throw;
  }
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::CNNotify(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  // Arrives only because CreateWnd asked for ENM_SELCHANGE; other notifications are ignored here.
  if (header->code == EN_SELCHANGE) SelectionChange();
}

void TCustomRichEdit::WMPaint(TMessage& m) {
  // WParam holds a device context when someone wants the control drawn elsewhere; zero is an
  // ordinary paint of the window.
  if (!m.WParam) {
    DispatchFrom(&TCustomMemo::StaticClass(), m);
    return;
  }
  // The control paints only its own window in answer to WM_PAINT; into
  // someone else's context (PaintTo) it draws through WM_PRINTCLIENT.
  controls_internal::PaintNativeControl(this, m, [](TWinControl* control, TMessage& msg) {
    // Passes the foreign context on and asks for client area and background. It is dispatched from
    // TWinControl, past the handlers of the classes between.
    TMessage print{WM_PRINTCLIENT, msg.WParam, PRF_CLIENT | PRF_ERASEBKGND, 0};
    control->DispatchFrom(&TWinControl::StaticClass(), print);
    msg.Result = 0;
  });
}
