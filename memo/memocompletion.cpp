// Auto-completion and parameter hints: the settings, the popup list and
// the hint window, and the memo's operations that open, filter, insert and
// close them.
#include "memo/memocompletion.h"

#include <algorithm>

#include "memo/memo.h"
#include "memo/memocolumns.h"
#include "memo/memostyler.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/strings.h"
#include "platform/win32.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// --- TAutoCompletion ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAutoCompletion) {
  p.Property("Active", &TAutoCompletion::Active, &TAutoCompletion::SetActive).Default(true);
  p.Property("Color", &TAutoCompletion::Color, &TAutoCompletion::SetColor).Default(clWindow).Idents(ColorIdentifiers());
  p.Property("Delay", &TAutoCompletion::Delay, &TAutoCompletion::SetDelay).Default(500);
  p.Property("Font", &TAutoCompletion::Font, &TAutoCompletion::SetFont);
  p.Property("ColorVar", &TAutoCompletion::ColorVar, &TAutoCompletion::SetColorVar).Default(clBlue).Idents(ColorIdentifiers());
  p.Property("ColorProp", &TAutoCompletion::ColorProp, &TAutoCompletion::SetColorProp).Default(clTeal).Idents(ColorIdentifiers());
  p.Property("ColorMethod", &TAutoCompletion::ColorMethod, &TAutoCompletion::SetColorMethod).Default(clNavy).Idents(ColorIdentifiers());
  p.Property("ColorFunc", &TAutoCompletion::ColorFunc, &TAutoCompletion::SetColorFunc).Default(clNavy).Idents(ColorIdentifiers());
  p.Property("ColorProc", &TAutoCompletion::ColorProc, &TAutoCompletion::SetColorProc).Default(clNavy).Idents(ColorIdentifiers());
  p.Property("ColorEvent", &TAutoCompletion::ColorEvent, &TAutoCompletion::SetColorEvent).Default(clRed).Idents(ColorIdentifiers());
  p.Property("ColorIdentifier", &TAutoCompletion::ColorIdentifier, &TAutoCompletion::SetColorIdentifier)
      .Default(clTeal).Idents(ColorIdentifiers());
  p.Property("Height", &TAutoCompletion::Height, &TAutoCompletion::SetHeight).Default(100);
  p.Property("ShowImages", &TAutoCompletion::ShowImages, &TAutoCompletion::SetShowImages).Default(false);
  p.Property("SizeDropDown", &TAutoCompletion::SizeDropDown, &TAutoCompletion::SetSizeDropDown).Default(true);
  p.Property("Width", &TAutoCompletion::Width, &TAutoCompletion::SetWidth).Default(200);
}

TAutoCompletion::TAutoCompletion(TAdvCustomMemo* memo) : FMemo(memo), FFont(std::make_unique<TFont>()) {}

TAutoCompletion::~TAutoCompletion() = default;

void TAutoCompletion::Assign(TPersistent* source) {
  // A source of another class is left to the base class.
  auto* s = dynamic_cast<TAutoCompletion*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FActive = s->FActive;
  // Colour, delay and font go through their setters, which also update the live list and timer.
  // The other settings are plain fields that ShowCompletion reads each time the list opens.
  SetColor(s->FColor);
  SetDelay(s->FDelay);
  SetFont(s->FFont.get());
  FColorVar = s->FColorVar;
  FColorProp = s->FColorProp;
  FColorMethod = s->FColorMethod;
  FColorFunc = s->FColorFunc;
  FColorProc = s->FColorProc;
  FColorEvent = s->FColorEvent;
  FColorIdentifier = s->FColorIdentifier;
  FHeight = s->FHeight;
  FShowImages = s->FShowImages;
  FSizeDropDown = s->FSizeDropDown;
  FWidth = s->FWidth;
}

void TAutoCompletion::SetColor(TColor value) {
  FColor = value;
  // Passed on at once, because ShowCompletion copies the entry colours but not this one. Without a
  // memo or a list the value is just stored.
  if (FMemo && FMemo->CompletionList()) FMemo->CompletionList()->SetColor(value);
}

void TAutoCompletion::SetDelay(int value) {
  FDelay = value;
  // A delay of zero or less is stored, but the timer keeps its former interval.
  if (FMemo && FMemo->CompletionTimer() && value > 0)
    FMemo->CompletionTimer()->SetInterval(static_cast<uint32_t>(value));
}

void TAutoCompletion::SetFont(TFont* value) {
  // The contents are copied into the owned font, so the caller keeps its own object.
  FFont->Assign(value);
  if (FMemo && FMemo->CompletionList()) FMemo->CompletionList()->Font()->Assign(value);
}

// Cuts an entry into kind, name and rest: "procedure Foo(a: Integer)" gives "procedure " with its
// space, "Foo" and "(a: Integer)". DrawEntry and MeasureCompletionWidth both rely on this cut, so
// what is measured is what is drawn.
TCompletionEntryParts SplitCompletionEntry(const std::string& entry) {
  TCompletionEntryParts parts;
  std::string rest = entry;
  size_t space = rest.find(' ');
  size_t paren = rest.find('(');
  // A space behind the parenthesis belongs to the parameters, so "Foo(a, b)" has no kind.
  if (space != std::string::npos && (paren == std::string::npos || space < paren)) {
    parts.Kind = rest.substr(0, space + 1);
    rest.erase(0, space + 1);
  }
  size_t end = rest.find_first_of("( ;");
  parts.Name = rest.substr(0, end);
  if (end != std::string::npos) {
    // Whatever stands between the name and a later parenthesis is dropped: "function Foo (a)" has
    // the rest "(a)". Without a parenthesis the rest starts right at the separator.
    size_t open = rest.find('(', end);
    parts.Rest = open == std::string::npos ? rest.substr(end) : rest.substr(open);
  }
  return parts;
}

namespace {
// The name part used to filter and sort: the text after the first space.
std::string FilterName(const std::string& entry) {
  size_t space = entry.find(' ');
  // Upper-cased because StartsWith compares exactly and the tokens it is given are upper-cased
  // too.
  return AnsiUpperCase(space == std::string::npos ? entry : entry.substr(space + 1));
}

// Cuts off the kind and the parameters, so that entries are ordered by name alone: "procedure
// Foo(a)" sorts as "Foo".
std::string SortName(const std::string& entry) {
  std::string rest = entry;
  size_t space = rest.find(' ');
  if (space != std::string::npos) rest.erase(0, space + 1);
  return rest.substr(0, rest.find_first_of(" (;"));
}

// An empty prefix matches every entry, and an entry shorter than the prefix matches none.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
} // namespace

// --- TAutoCompletionListBox -----------------------------------------------------------------

IMPLEMENT_CLASS(TAutoCompletionListBox)

TAutoCompletionListBox::TAutoCompletionListBox(TComponent* owner) : TListBox(owner) {
  // KindImage refers to these by position, so the order must not change without it.
  static const char* const kImages[] = {"ZOV_VAR", "ZOV_PROP", "ZOV_EVENT", "ZOV_PROC", "ZOV_METHOD"};
  for (int i = 0; i < 5; ++i) {
    Images[i] = std::make_unique<TBitmap>();
    try {
      Images[i]->LoadFromResourceName(GetModuleHandleW(nullptr), kImages[i]);
    } catch (const Exception&) {
      // A resource that fails to load leaves an empty bitmap, which DrawEntry skips, so the list
      // still works without pictures.
      Images[i] = std::make_unique<TBitmap>();
    }
  }
  SetCursor(crArrow);
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawFixed);
  OnDrawItem = [this](TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
    DrawEntry(index, rect, state.Contains(odSelected));
  };
}

TAutoCompletionListBox::~TAutoCompletionListBox() = default;

// The kind is the number stored with each entry; one outside 1 to 6 gets the identifier colour.
TColor TAutoCompletionListBox::KindColor(int kind) const {
  switch (kind) {
  case 1: return ColorVar;
  case 2: return ColorProp;
  case 3: return ColorEvent;
  case 4: return ColorMethod;
  case 5: return ColorFunc;
  case 6: return ColorProc;
  default: return ColorIdentifier;
  }
}

TBitmap* TAutoCompletionListBox::KindImage(int kind) const {
  switch (kind) {
  case 1: return Images[0].get();
  case 2: return Images[1].get();
  case 3: return Images[2].get();
  // The positions follow the name table of the constructor, not the kind numbers: the method
  // picture is last, and kinds 5 and 6 share the one at position 3.
  case 4: return Images[4].get();
  case 5:
  case 6: return Images[3].get();
  default: return nullptr;
  }
}

void TAutoCompletionListBox::DrawEntry(int index, const TRect& rect, bool selected) {
  TCanvas* canvas = Canvas();
  canvas->FillRect(rect);
  std::string entry = Items()->Strings(index);
  // The object slot of an item carries the kind as a plain number, not an address, so it must
  // never be dereferenced.
  int kind = static_cast<int>(reinterpret_cast<intptr_t>(Items()->Objects(index)));
  int x = rect.Left;
  if (ShowImages) {
    TBitmap* image = KindImage(kind);
    if (image && !image->Empty()) {
      image->SetTransparentColor(clLime);
      image->SetTransparent(true);
      canvas->Draw(rect.Left, rect.Top, image);
    }
    // The same 20 pixels are added in MeasureCompletionWidth. Entries without a picture are
    // indented too, so the texts stay aligned.
    x += 20;
  }
  TCompletionEntryParts parts = SplitCompletionEntry(entry);
  TColor textColor = Font()->Color();
  canvas->Brush()->SetStyle(bsClear);
  if (!parts.Kind.empty()) {
    // A selected row keeps the text colour the canvas already has, here and for the name below.
    if (!selected) canvas->Font()->SetColor(KindColor(kind));
    canvas->TextOut(x, rect.Top, parts.Kind);
    // Moves on by the widest kind rather than by this one, so that the names form a column.
    x += KindWidth;
  }
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  if (!selected) canvas->Font()->SetColor(textColor);
  canvas->TextOut(x, rect.Top, parts.Name);
  // Measured while the font is still bold, as the name was drawn; measuring after the switch would
  // put the rest at the wrong place.
  x += canvas->TextWidth(parts.Name);
  canvas->Font()->SetStyle({});
  canvas->TextOut(x, rect.Top, parts.Rest);
  // The next row's FillRect needs a solid brush to paint its background.
  canvas->Brush()->SetStyle(bsSolid);
}

// --- TAdvAutoform and TAdvHintForm ----------------------------------------------------------

IMPLEMENT_CLASS(TAdvAutoform)

TAdvAutoform::TAdvAutoform(TComponent* owner) : TForm(owner, TCreateNew{}) {
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetVisible(false);
}

void TAdvAutoform::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // The style is replaced, not extended, which leaves a popup with a sizing frame and none of the
  // base form's other style bits.
  params.Style = WS_POPUP | WS_THICKFRAME;
  params.ExStyle = (params.ExStyle | WS_EX_TOOLWINDOW) & ~static_cast<uint32_t>(WS_EX_CLIENTEDGE);
}

IMPLEMENT_PUBLISHED_CLASS(TAdvHintForm) { p.Message<&TAdvHintForm::WMPaint>(WM_PAINT); }

TAdvHintForm::TAdvHintForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetVisible(false);
}

void TAdvHintForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // Replacing the style drops every frame and caption bit; WMPaint draws the border itself.
  params.Style = WS_POPUP;
  params.ExStyle |= WS_EX_TOOLWINDOW;
  params.ClassStyle |= CS_DROPSHADOW;
}

void TAdvHintForm::WMPaint(TMessage& m) {
  PAINTSTRUCT ps;
  // A device context passed in WParam belongs to the sender, so BeginPaint, and EndPaint below,
  // run only without one.
  HDC dc = m.WParam ? reinterpret_cast<HDC>(m.WParam) : BeginPaint(Handle(), &ps);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.SetFont(Font());
  canvas.Brush()->SetColor(Color());
  canvas.Pen()->SetColor(clGray);
  canvas.Rectangle(0, 0, Width(), Height());
  canvas.Brush()->SetStyle(bsClear);
  int x = 2;
  const std::string* parts[3] = {&HintPart1, &HintPart2, &HintPart3};
  for (int i = 0; i < 3; ++i) {
    // BoldPart counts from 1. Each part is measured in the style it is drawn in, and
    // ShowParameterHint must measure the same way for the window to fit.
    canvas.Font()->SetStyle(BoldPart == i + 1 ? TFontStyles{fsBold} : TFontStyles{});
    canvas.TextOut(x, 2, *parts[i]);
    x += canvas.TextWidth(*parts[i]);
  }
  // The canvas lets go of the context before EndPaint releases it.
  canvas.SetHandle(nullptr);
  if (!m.WParam) EndPaint(Handle(), &ps);
  m.Result = 0;
}

void TAdvHintForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TForm::MouseDown(button, shift, x, y);
  // A click on the hint gives the focus back to the memo, so that typing can go on.
  if (Memo && Memo->CanFocus()) {
    Memo->SetFocus();
    Memo->ShowCaret(true);
  }
}

// --- Completion ------------------------------------------------------------------------------

void TAdvCustomMemo::CompletionTimerFired(TObject*) {
  // Makes the timer fire once per start.
  FCompletionTimer->SetEnabled(false);
  if (!FAutoCompletion->Active()) return;
  std::string word = CaretWord();
  if (word.empty() || word == ".") return;
  // In member mode the list is filled by the event handler alone, and the caret position stored
  // here is where the typed part begins.
  FMemberMode = true;
  FMemberStart = TMemoPos{FCaretColumn, FCaretLine};
  ShowCompletion();
}

void TAdvCustomMemo::ShowCompletion() {
  TAdvCustomMemoStyler* styler = ActiveStyler();
  // Nothing opens for a read-only memo or for a styler with an empty completion list, and this
  // holds in member mode too.
  if (!FAutoCompletion->Active() || FReadOnly || !styler || styler->AutoCompletion()->Count() == 0) return;
  std::string token = AnsiUpperCase(CaretWord());
  bool show = true;
  if (OnBeforeAutoCompletion) OnBeforeAutoCompletion(this, token, show);
  if (!show) return;
  FCandidates->Clear();
  // Outside member mode the styler's entries whose name starts with the word at the caret are the
  // candidates; the event below may add more.
  if (!FMemberMode) {
    TStringList* source = styler->AutoCompletion();
    for (int i = 0; i < source->Count(); ++i) {
      std::string entry = source->Strings(i);
      if (token.empty() || StartsWith(FilterName(entry), token)) FCandidates->AddObject(entry, source->Objects(i));
    }
  }
  if (OnGetAutoCompletionList) OnGetAutoCompletionList(this, token, FCandidates.get());
  if (FCandidates->Count() == 0) return;
  if (OnSortAutoCompletionList) {
    FCandidates->CustomSort([this](TStringList* list, int a, int b) { return OnSortAutoCompletionList(this, list, a, b); });
  } else {
    FCandidates->CustomSort([](TStringList* list, int a, int b) {
      // Compares without regard to case, on the names alone.
      return AnsiCompareText(SortName(list->Strings(a)), SortName(list->Strings(b)));
    });
  }
  TPoint origin = HandleAllocated() ? ClientOrigin() : TPoint{0, 0};
  // Screen position of the caret cell: column 10 with 2 columns scrolled away, 8 pixels each and a
  // gutter of 30 gives 8 * 8 + 30 = 94 plus the origin.
  int left = (FCaretColumn - FLeftColumn) * FCharWidth + FGutter->Width() + origin.X;
  // The extra row puts the list under the caret line instead of over it.
  int top = (FCaretLine - FTopLine + 1) * FCharHeight + origin.Y;
  FCompletionList->Items()->Assign(FCandidates.get());
  // The font has to be set before the width is measured, since MeasureCompletionWidth takes it
  // from the list.
  FCompletionList->Font()->Assign(FAutoCompletion->Font());
  FCompletionList->ShowImages = FAutoCompletion->ShowImages();
  FCompletionList->ColorVar = FAutoCompletion->ColorVar();
  FCompletionList->ColorProp = FAutoCompletion->ColorProp();
  FCompletionList->ColorIdentifier = FAutoCompletion->ColorIdentifier();
  FCompletionList->ColorFunc = FAutoCompletion->ColorFunc();
  FCompletionList->ColorEvent = FAutoCompletion->ColorEvent();
  FCompletionList->ColorProc = FAutoCompletion->ColorProc();
  FCompletionList->ColorMethod = FAutoCompletion->ColorMethod();
  int width = FAutoCompletion->SizeDropDown() ? MeasureCompletionWidth() : FAutoCompletion->Width();
  FCompletionForm->SetBounds(left, top, width, FAutoCompletion->Height());
  // The handlers are attached at every opening, because InsertCompletion takes some of them off
  // again.
  FCompletionForm->OnDeactivate = [this](TObject*) {
    if (OnCanceltAutoCompletion) OnCanceltAutoCompletion(this);
    CloseCompletion();
  };
  FCompletionList->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { CompletionKey(key, shift); };
  FCompletionList->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { InsertCompletion(false); };
  FCompletionList->OnExit = [this](TObject*) {
    // Once the form is hidden, losing the focus is part of closing and must not report a cancel.
    if (!FCompletionForm->Visible()) return;
    if (OnCanceltAutoCompletion) OnCanceltAutoCompletion(this);
    CloseCompletion();
  };
  if (OnStartAutoCompletion) OnStartAutoCompletion(this);
  FCompletionForm->Show();
  if (FCompletionList->CanFocus()) FCompletionList->SetFocus();
  std::string member = FMemberMode ? WordAt(FMemberStart.Col, FMemberStart.Line, &TAdvCustomMemo::IsDelimiter) : "";
  // Text already standing at the member start narrows the list at once; otherwise the first entry
  // is selected so that Enter has something to insert.
  if (FMemberMode && !member.empty())
    FilterCompletion(AnsiUpperCase(member));
  else if (FCompletionList->Items()->Count() > 0)
    FCompletionList->SetItemIndex(0);
}

// Returns the width of the drop-down and, on the way, sets the kind column and the row height that
// drawing uses. It works on the candidates, so they must be complete.
int TAdvCustomMemo::MeasureCompletionWidth() {
  TCanvas* canvas = FLineBitmap->Canvas();
  canvas->SetFont(FCompletionList->Font());
  int kindWidth = 0;
  for (int i = 0; i < FCandidates->Count(); ++i)
    kindWidth = std::max(kindWidth, canvas->TextWidth(SplitCompletionEntry(FCandidates->Strings(i)).Kind));
  FCompletionList->KindWidth = kindWidth;
  int widest = 0;
  for (int i = 0; i < FCandidates->Count(); ++i) {
    TCompletionEntryParts parts = SplitCompletionEntry(FCandidates->Strings(i));
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    // An entry with a kind is charged the widest kind, as DrawEntry moves on by that much. With
    // kinds of 60 and 30 pixels, both names start at 60.
    int w = (parts.Kind.empty() ? 0 : kindWidth) + canvas->TextWidth(parts.Name);
    canvas->Font()->SetStyle({});
    w += canvas->TextWidth(parts.Rest);
    widest = std::max(widest, w);
  }
  FCompletionList->SetItemHeight(std::max(canvas->TextHeight("h_"), 16));
  // The line bitmap is shared, so the memo's own font is put back.
  canvas->SetFont(Font());
  // Leaves room for the picture column, the scroll bar and a small margin.
  return widest + (FAutoCompletion->ShowImages() ? 20 : 0) + GetSystemMetrics(SM_CXVSCROLL) + 8;
}

// Rebuilds the list from the full candidate set rather than from the visible rows, so entries come
// back when the token gets shorter. The token must be upper case.
void TAdvCustomMemo::FilterCompletion(const std::string& token) {
  TStrings* items = FCompletionList->Items();
  items->BeginUpdate();
  items->Clear();
  int first = -1;
  for (int i = 0; i < FCandidates->Count(); ++i) {
    std::string entry = FCandidates->Strings(i);
    if (token.empty() || StartsWith(FilterName(entry), token)) {
      int index = items->AddObject(entry, FCandidates->Objects(i));
      if (first < 0) first = index;
    }
  }
  items->EndUpdate();
  if (items->Count() > 0) FCompletionList->SetItemIndex(first >= 0 ? first : 0);
}

void TAdvCustomMemo::CloseCompletion() {
  // The deactivate and exit handlers of the list end up here as well, so a call after the form is
  // hidden has to do nothing.
  if (!FCompletionForm->Visible()) return;
  FCompletionForm->Hide();
  if (CanFocus() && HandleAllocated()) SetFocus();
}

void TAdvCustomMemo::CompletionKey(uint16_t& key, TShiftState shift) {
  // Evaluated after the key has changed the text, so the filter sees the word as it now stands.
  auto token = [this] {
    std::string word = FMemberMode ? WordAt(FMemberStart.Col, FMemberStart.Line, &TAdvCustomMemo::IsWhiteSpace)
                                   : CaretWord();
    return AnsiUpperCase(word);
  };
  switch (key) {
  case VK_BACK:
    if (!FReadOnly) BackspaceChar();
    // Deleting the full stop leaves nothing to choose a member of, so the list closes.
    if (FMemberMode && CaretWord().find('.') == std::string::npos)
      CloseCompletion();
    else
      FilterCompletion(token());
    break;
  case VK_TAB:
  case VK_ESCAPE:
    CloseCompletion();
    ShowCaret(true);
    break;
  case VK_RETURN:
  case VK_SPACE:
  case 53:
    InsertCompletion(true);
    break;
  case 16: case 17: case 18: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40:
  case 160: case 161: case 164: case 165:
    // Returns with the key still set, so that the list box can act on it; the other cases clear it
    // at the end.
    return;
  case VK_DELETE:
    if (!FReadOnly) DeleteChar(-1, -1);
    break;
  default:
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
      char32_t letter = key;
      // Letter keys arrive as capitals whatever the shift state, so without shift 65 becomes 97.
      if (!shift.Contains(ssShift) && letter >= 'A' && letter <= 'Z') letter += 32;
      // The list has the focus while open, so letters have to be put into the memo by hand.
      InsertChar(letter);
      FilterCompletion(token());
    } else {
      if (OnCanceltAutoCompletion) OnCanceltAutoCompletion(this);
      CloseCompletion();
      ShowCaret(true);
    }
    break;
  }
  key = 0;
}

void TAdvCustomMemo::InsertCompletion(bool withParentheses) {
  int index = FCompletionList->ItemIndex();
  // With no row selected nothing is inserted and the list stays open.
  if (index < 0) return;
  std::string entry = FCompletionList->Items()->Strings(index);
  std::string original = entry;
  if (OnInsertAutoCompletionEntry) OnInsertAutoCompletionEntry(this, entry);
  std::string text = entry;
  bool parentheses = false;
  // Text changed by the handler is inserted as it is. An unchanged entry is cut to its name, so
  // "procedure Foo(a)" gives "Foo()" when parentheses are wanted and "Foo" otherwise.
  if (entry == original) {
    TCompletionEntryParts parts = SplitCompletionEntry(entry);
    text = parts.Name;
    if (withParentheses && parts.Rest.find('(') != std::string::npos) {
      text += "()";
      parentheses = true;
    }
  }
  TAdvMemoStrings* lines = ActiveLines();
  // The caret may stand below the last line, which then counts as empty.
  std::string line = FCaretLine < lines->Count() ? lines->Strings(FCaretLine) : std::string();
  int start, end;
  if (FMemberMode) {
    start = FMemberStart.Col;
    end = start + memocolumns::Count(text);
  } else {
    int n = memocolumns::Count(line);
    // The range grows from the caret to the nearest spaces: in "x := fo bar" with the caret at
    // column 7 it covers 5 to 7, the typed "fo". A caret beyond the end of the line is first drawn
    // back to it.
    start = std::min(FCaretColumn, n);
    while (start > 0 && memocolumns::At(line, start - 1) != ' ') --start;
    end = std::min(FCaretColumn, n);
    while (end < n && memocolumns::At(line, end) != ' ') ++end;
  }
  FSelStart = TMemoPos{start, FCaretLine};
  FSelEnd = TMemoPos{end, FCaretLine};
  // The event runs with the selection already set and the text not yet inserted.
  if (OnAutoCompletion) OnAutoCompletion(this);
  InsertText(text);
  if (parentheses) {
    // One column back lies between the new parentheses, where FindParameterHint, searching to the
    // left, meets the opening one at once.
    SetCaretColumn(FCaretColumn - 1);
    ShowParameterHint();
  }
  // Taken off before closing, so that an accepted entry is not reported as cancelled when the form
  // hides.
  FCompletionForm->OnDeactivate = nullptr;
  FCompletionList->OnKeyDown = nullptr;
  FCompletionList->OnExit = nullptr;
  CloseCompletion();
  ShowCaret(true);
}

// --- Parameter hints ---------------------------------------------------------------------------

void TAdvCustomMemo::HintTimerFired(TObject*) {
  // The hint timer runs once; FindParameterHint starts it afresh for each hint found.
  FHintTimer->SetEnabled(false);
  if (FHintForm->Visible()) FHintForm->Hide();
}

// Finds the call around the caret and fills the three text parts of the hint window. It does not
// show the window: ShowParameterHint does that on true, and hides it on false.
bool TAdvCustomMemo::FindParameterHint() {
  TAdvCustomMemoStyler* styler = ActiveStyler();
  TAdvMemoStrings* lines = ActiveLines();
  if (!styler || FCaretLine >= lines->Count()) return false;
  THintParameter* settings = styler->HintParameter();
  auto hide = [this] {
    if (FHintForm->Visible()) FHintForm->Hide();
    return false;
  };
  std::string line = lines->Strings(FCaretLine);
  // Without case sensitivity the line and the entries below are both upper-cased, so the name
  // handed to the event is upper case too.
  if (!FCaseSensitive) line = AnsiUpperCase(line);
  std::string before(memocolumns::Before(line, FCaretColumn));
  int arguments = 0, spaces = 0;
  size_t pos = before.size();
  bool found = false;
  // Walks left from the caret to the opening character and counts the delimiters passed, which
  // gives the argument the caret is in: after "Foo(a, b" the count is 1, the second argument.
  while (pos > 0) {
    char c = before[--pos];
    if (c == settings->HintCharWriteDelimiter()) ++arguments;
    // A closing character met first ends the search, as after a finished call like "Foo(a)".
    if (c == settings->HintCharEnd()) return hide();
    if (c == settings->HintCharStart()) {
      found = true;
      break;
    }
    spaces = c == ' ' ? spaces + 1 : 0;
    // Five spaces in a row give up the search; any other character starts the count again.
    if (spaces >= 5) return false;
  }
  if (!found) return false;
  size_t nameEnd = pos;
  size_t nameStart = nameEnd;
  while (nameStart > 0) {
    char c = before[nameStart - 1];
    // The name reaches back to a space or a bracket, so a qualified "obj.Foo" is looked up with
    // its prefix.
    if (c == ' ' || c == settings->HintCharStart() || c == settings->HintCharEnd()) break;
    --nameStart;
  }
  std::string name = Trim(before.substr(nameStart, nameEnd - nameStart));
  if (name.empty()) return false;
  bool handled = false;
  std::string hint;
  if (OnGetParameterHint) OnGetParameterHint(this, name, hint, handled);
  if (!handled) {
    TStringList* entries = settings->Parameters();
    for (int i = 0; i < entries->Count(); ++i) {
      std::string entry = entries->Strings(i);
      std::string compared = FCaseSensitive ? entry : AnsiUpperCase(entry);
      // The name may occur anywhere in an entry and the first such entry wins, so the order of the
      // entries matters.
      if (compared.find(name) != std::string::npos) {
        hint = entry;
        break;
      }
    }
  }
  if (hint.empty()) return hide();
  size_t open = hint.find(settings->HintCharStart());
  // Keeps what stands between the brackets: "Foo(a; b)" becomes "a; b". An entry without brackets
  // is used whole.
  if (open != std::string::npos) hint.erase(0, open + 1);
  size_t close = hint.find(settings->HintCharEnd());
  if (close != std::string::npos) hint.erase(close);
  size_t start = 0;
  int delimiters = 0;
  if (arguments > 0) {
    // If the hint has fewer parameters than the call has arguments, start stays at the end and the
    // middle part comes out empty.
    start = hint.size();
    for (size_t i = 0; i < hint.size(); ++i) {
      char c = hint[i];
      if (c == settings->HintCharWriteDelimiter() || c == settings->HintCharDelimiter()) {
        if (++delimiters == arguments) {
          start = i + 1;
          break;
        }
      }
    }
  }
  // The current parameter runs through its delimiter or, for the last one, to the end. With ';' as
  // delimiter and one argument passed, "a; b; c" splits into "a;", " b;" and " c".
  size_t end = hint.size();
  for (size_t i = start; i < hint.size(); ++i) {
    char c = hint[i];
    if (c == settings->HintCharWriteDelimiter() || c == settings->HintCharDelimiter()) {
      end = i + 1;
      break;
    }
  }
  FHintForm->HintPart1 = hint.substr(0, start);
  FHintForm->HintPart2 = hint.substr(start, end - start);
  FHintForm->HintPart3 = hint.substr(end);
  // With an empty middle part the first part, then the whole hint, is drawn bold.
  FHintForm->BoldPart = FHintForm->HintPart2.empty() ? 1 : 2;
  // Switching the timer off and on starts its interval anew, so the hint stays up for the full
  // time after each update.
  FHintTimer->SetEnabled(false);
  FHintTimer->SetEnabled(true);
  return true;
}

void TAdvCustomMemo::ShowParameterHint() {
  TAdvCustomMemoStyler* styler = ActiveStyler();
  // With the caret line scrolled out of view there is no place to put the hint.
  if (!styler || FCaretLine < FTopLine || FCaretLine > FTopLine + VisibleRows()) return;
  if (!FindParameterHint()) {
    if (FHintForm->Visible()) FHintForm->Hide();
    return;
  }
  THintParameter* settings = styler->HintParameter();
  TPoint origin = HandleAllocated() ? ClientOrigin() : TPoint{0, 0};
  int x = origin.X + FGutter->Width() + (FCaretColumn - FLeftColumn) * FCharWidth;
  int rows = FAutoHintParameterPosition == hpBelowCode ? FCaretLine - FTopLine + 1 : FCaretLine - FTopLine - 1;
  int y = origin.Y + rows * FCharHeight;
  TCanvas* canvas = FLineBitmap->Canvas();
  canvas->SetFont(Font());
  int height = canvas->TextHeight("h,g_`") + 4;
  // Measures the two plain parts here and the bold one after the style switch, matching what
  // WMPaint draws. BoldPart is 1 or 2 at this point.
  int width = canvas->TextWidth(FHintForm->BoldPart == 1 ? FHintForm->HintPart2 + FHintForm->HintPart3
                                                         : FHintForm->HintPart1 + FHintForm->HintPart3);
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  width += canvas->TextWidth(FHintForm->BoldPart == 1 ? FHintForm->HintPart1 : FHintForm->HintPart2);
  canvas->Font()->SetStyle({});
  // Covers the 2 pixels WMPaint leaves on the left and a margin on the right.
  width += 6;
  FHintForm->SetBounds(x, y, width, height);
  FHintForm->SetColor(settings->BkColor());
  FHintForm->Font()->Assign(Font());
  FHintForm->Font()->SetColor(settings->TextColor());
  FHintShowing = true;
  FHintForm->Show();
  // The window may already be visible with older text, which Show alone need not repaint.
  FHintForm->Invalidate();
  // Keeps the focus in the memo, so typing goes on while the hint is shown.
  if (CanFocus() && HandleAllocated()) SetFocus();
}

}  // namespace tarnel::memo
