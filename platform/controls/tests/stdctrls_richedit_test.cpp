// Rich edits: lines with and without a window, selection by characters,
// character attributes, read-only against typing and code, RTF and plain
// streaming, recreation keeping the formatting, printing, and a control of
// our own over the library's class switched to plain text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/richedit.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/printers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/win32.h"

#include <ole2.h>
#include <richedit.h>
#include <richole.h>

namespace {

class RichEditTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 420, 300);
    Edit = new TRichEdit(Form.get());
    Edit->SetBounds(8, 8, 380, 240);
    Edit->SetParent(Form.get());
    Form->Show();
    PumpMessages();
  }
  TFormPtr<TForm> Form;
  TRichEdit* Edit = nullptr;
};

std::vector<std::string> RichLinesOf(TStrings* lines) {
  std::vector<std::string> result;
  for (int i = 0; i < lines->Count(); ++i) result.push_back(lines->Strings(i));
  return result;
}

} // namespace

TEST_F(RichEditTest, LinesBehaveAlikeWithAndWithoutAWindow) {
  // The same changes on a rich edit without a window (its text kept by the
  // control) and on one with a window give the same lines and text.
  auto change = [](TStrings* lines) {
    lines->Add("перший");
    lines->Add("second");
    lines->Add("третій");
    lines->Insert(1, "вставка");
    lines->Delete(0);
    lines->SetStrings(2, "змінено");
    lines->Add("");
  };
  auto detached = std::make_unique<TRichEdit>(nullptr);
  change(detached->Lines());
  change(Edit->Lines());
  const std::vector<std::string> expected{"вставка", "second", "змінено", ""};
  EXPECT_EQ(RichLinesOf(detached->Lines()), expected);
  EXPECT_EQ(RichLinesOf(Edit->Lines()), expected);
  // The window takes the kept text over when it is made.
  detached->SetParent(Form.get());
  detached->HandleNeeded();
  EXPECT_EQ(RichLinesOf(detached->Lines()), expected);
  EXPECT_EQ(Edit->Lines()->Text(), "вставка\r\nsecond\r\nзмінено\r\n\r\n");
  // Every change is reported once, by code or as a whole.
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  Edit->Lines()->Add("ще");
  Edit->SetText("нове");
  EXPECT_EQ(changes, 2);
  EXPECT_THROW(Edit->Lines()->Delete(9), EStringListError);
}

TEST_F(RichEditTest, SelectionCountsCharactersAndParagraphBreaksAsOne) {
  struct TCase {
    const char* name;
    std::vector<std::string> Lines;
    int Start;
    int Length;
    std::string Selected;
  };
  const TCase cases[] = {
      {"within a line", {"Hello world"}, 6, 5, "world"},
      {"over a paragraph break", {"абв", "где"}, 2, 3, "в\rг"},
      {"in the second paragraph", {"абв", "где"}, 4, 3, "где"},
      {"after a character outside the basic plane", {"\xF0\x9F\x98\x80x"}, 1, 1, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Lines()->Clear();
    for (const auto& line : c.Lines) Edit->Lines()->Add(line);
    Edit->SetSelStart(c.Start);
    Edit->SetSelLength(c.Length);
    EXPECT_EQ(Edit->SelStart(), c.Start);
    EXPECT_EQ(Edit->SelLength(), c.Length);
    EXPECT_EQ(Edit->SelText(), c.Selected);
  }
}

TEST_F(RichEditTest, AttributesApplyToTheSelectionAndSurviveRecreation) {
  Edit->Lines()->Add("plain bold plain");
  Edit->SetSelStart(6);
  Edit->SetSelLength(4);
  Edit->SelAttributes()->SetStyle({fsBold});
  Edit->SelAttributes()->SetColor(clRed);
  Edit->SelAttributes()->SetSize(14);
  auto attributesAt = [&](int start) {
    Edit->SetSelStart(start);
    Edit->SetSelLength(1);
    return std::make_tuple(Edit->SelAttributes()->Style(), Edit->SelAttributes()->Color(), Edit->SelAttributes()->Size());
  };
  EXPECT_EQ(attributesAt(7), std::make_tuple(TFontStyles{fsBold}, clRed, 14));
  EXPECT_EQ(std::get<0>(attributesAt(1)), TFontStyles{});
  // A new window (a style change) keeps the formatted text.
  Edit->SetScrollBars(ssVertical);
  EXPECT_EQ(Edit->Lines()->Strings(0), "plain bold plain");
  EXPECT_EQ(attributesAt(7), std::make_tuple(TFontStyles{fsBold}, clRed, 14));
  EXPECT_THROW(Edit->SelAttributes()->SetSize(0), EInvalidOperation);
}

TEST_F(RichEditTest, ReadOnlyRefusesTypingButNotTheProgram) {
  Edit->Lines()->Add("fixed");
  Edit->SetReadOnly(true);
  Edit->SetFocus();
  PumpMessages();
  Edit->SetSelStart(5);
  TypeText("typed");
  EXPECT_EQ(Edit->Lines()->Text(), "fixed\r\n");
  Edit->Lines()->Add("added");
  EXPECT_EQ(RichLinesOf(Edit->Lines()), (std::vector<std::string>{"fixed", "added"}));
  EXPECT_TRUE(Edit->ReadOnly());
  Edit->SetReadOnly(false);
  Edit->SetSelStart(0);
  TypeText("Я");
  EXPECT_EQ(Edit->Lines()->Strings(0), "Яfixed");
}

// MaxLength counts characters as the text holds them: a line break is a
// pair and needs two places, whichever way it comes in.
TEST_F(RichEditTest, MaxLengthCountsALineBreakAsTwoCharacters) {
  const std::string smile = "\xF0\x9F\x98\x80";
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Text;
    std::function<void()> Input;
    std::string Expected;
  };
  auto paste = [](const std::string& text) {
    return [text] {
      Clipboard()->SetAsText(text);
      SendMessageW(GetFocus(), WM_PASTE, 0, 0);
    };
  };
  const TCase cases[] = {
      {"Enter with one place left", 3, "ab", [] { PressKey(VK_RETURN); }, "ab"},
      {"Enter with no place left", 2, "ab", [] { PressKey(VK_RETURN); }, "ab"},
      {"Enter with two places left", 3, "a",
       [] {
         PressKey(VK_RETURN);
         TypeText("xy");
       },
       "a\r\n"},
      {"typing after a break", 4, "a",
       [] {
         PressKey(VK_RETURN);
         TypeText("xy");
       },
       "a\r\nx"},
      {"a pasted break with one place left", 3, "ab", paste("\r\nc"), "ab"},
      {"a character outside the basic plane typed", 3, "ab", [&] { TypeText(smile + "x"); }, "ab" + smile},
  };
  Edit->SetFocus();
  PumpMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetMaxLength(c.MaxLength);
    Edit->SetText(c.Text);
    Edit->SetSelStart(static_cast<int>(Utf8Length(c.Text)));
    c.Input();
    PumpMessages();
    std::string text = Edit->Text();
    // The control may give a break as a lone '\r'.
    if (text.find("\r\n") == std::string::npos)
      for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 2)) text.insert(i + 1, "\n");
    EXPECT_EQ(text, c.Expected);
  }
}

namespace {

// Data dragged or pasted into a rich edit: text, or an empty object of a
// format that holds none.
class TTestData final : public IDataObject {
public:
  explicit TTestData(const std::wstring* text) : FText(text ? *text : std::wstring()), FHasText(text != nullptr) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const size_t bytes = (FText.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), FText.c_str(), bytes);
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return FHasText && format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
  std::wstring FText;
  bool FHasText;
};

class TLimitedRichEdit : public TRichEdit {
public:
  using TRichEdit::TRichEdit;
  using TRichEdit::CharLimit;
  using TRichEdit::LimitedWindow;
};

} // namespace

// What the control takes in by itself (a drop, or a paste it serves past
// the paste messages) keeps MaxLength as typing and pasting do: a paste is
// cut after the last whole character that fits, a drop goes in whole or not
// at all, and data without text is refused while a limit is kept.
TEST_F(RichEditTest, ADropOrAPasteTheControlTakesInKeepsMaxLength) {
  const std::wstring smile = L"\U0001F600";
  auto* edit = new TLimitedRichEdit(Form.get());
  edit->SetBounds(8, 8, 380, 240);
  edit->SetParent(Form.get());
  edit->SetFocus();
  PumpMessages();
  IRichEditOleCallback* imports =
      NewRichEditImportLimit([edit] { return edit->LimitedWindow(); }, [edit] { return edit->CharLimit(); });
  struct TCase {
    const char* name;
    int MaxLength;
    std::string Text;
    DWORD Reco;
    bool Really;
    std::optional<std::wstring> Data;
    HRESULT Result;
    std::string Expected;
  };
  const TCase cases[] = {
      {"a drop that fits", 5, "ab", RECO_DROP, true, L"cd", S_FALSE, "cdab"},
      {"a drop that does not fit whole", 3, "ab", RECO_DROP, true, L"cd", E_FAIL, "ab"},
      {"a dropped character outside the basic plane", 3, "ab", RECO_DROP, true, smile, S_FALSE, WideToUtf8(smile) + "ab"},
      {"a dropped line break takes two places", 3, "a", RECO_DROP, true, L"\r\n", S_FALSE, "\r\na"},
      {"a dropped line break with one place", 3, "ab", RECO_DROP, true, L"\r\n", E_FAIL, "ab"},
      {"dropped data without text", 9, "ab", RECO_DROP, true, std::nullopt, E_FAIL, "ab"},
      {"a drag over the window with text", 2, "ab", RECO_DROP, false, L"cd", S_OK, "ab"},
      {"a drag over the window without text", 2, "ab", RECO_DROP, false, std::nullopt, E_FAIL, "ab"},
      {"a paste is cut as any other", 3, "a", RECO_PASTE, true, L"x" + smile + L"y", S_FALSE, "ax" + WideToUtf8(smile)},
      {"without a limit the control takes it in", 0, "ab", RECO_DROP, true, L"cd", S_OK, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetMaxLength(c.MaxLength);
    edit->SetText(c.Text);
    edit->SetSelStart(static_cast<int>(Utf8Length(c.Text)));
    // A drop goes where the mouse is: before the first character.
    POINT start{2, 2};
    ClientToScreen(edit->Handle(), &start);
    SetCursorPos(start.x, start.y);
    TTestData data(c.Data ? &*c.Data : nullptr);
    CLIPFORMAT format = 0;
    EXPECT_EQ(imports->QueryAcceptData(&data, &format, c.Reco, c.Really, nullptr), c.Result);
    std::string text = edit->Text();
    // The control may give a break as a lone '\r'.
    if (text.find("\r\n") == std::string::npos)
      for (size_t i = text.find('\r'); i != std::string::npos; i = text.find('\r', i + 2)) text.insert(i + 1, "\n");
    EXPECT_EQ(text, c.Expected);
  }
  imports->Release();
}

// The window's own paste of a chosen format goes through its import, which
// keeps MaxLength as any other paste.
TEST_F(RichEditTest, APasteOfAChosenFormatKeepsMaxLength) {
  const std::wstring text = L"x\U0001F600y";
  ASSERT_TRUE(OpenClipboard(Edit->Handle()));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  Edit->SetMaxLength(3);
  Edit->SetText("a");
  Edit->SetSelStart(1);
  SendMessageW(Edit->Handle(), EM_PASTESPECIAL, CF_UNICODETEXT, 0);
  EXPECT_EQ(Edit->Text(), "ax\xF0\x9F\x98\x80");
}

TEST_F(RichEditTest, LinesStreamAsRichTextUnlessPlain) {
  Edit->Lines()->Add("рядок");
  Edit->SetSelStart(0);
  Edit->SetSelLength(2);
  Edit->SelAttributes()->SetStyle({fsItalic});
  TMemoryStream rich;
  Edit->Lines()->SaveToStream(rich);
  std::string data(static_cast<const char*>(rich.Memory()), static_cast<size_t>(rich.Size()));
  EXPECT_EQ(data.rfind("{\\rtf", 0), 0u);

  auto copy = new TRichEdit(Form.get());
  copy->SetParent(Form.get());
  rich.SetPosition(0);
  copy->Lines()->LoadFromStream(rich);
  EXPECT_EQ(copy->Lines()->Strings(0), "рядок");
  copy->SetSelStart(0);
  copy->SetSelLength(1);
  EXPECT_EQ(copy->SelAttributes()->Style(), TFontStyles{fsItalic});

  Edit->SetPlainText(true);
  TMemoryStream plain;
  Edit->Lines()->SaveToStream(plain);
  EXPECT_EQ(std::string(static_cast<const char*>(plain.Memory()), static_cast<size_t>(plain.Size())), "рядок\r\n");
}

namespace {
// A printer target whose documents fail at their second page.
class TFailingTarget : public TRecordingPrinterTarget {
public:
  TFailingTarget() : TRecordingPrinterTarget({"Jammed"}, 400, 300, 96) {}
  std::unique_ptr<TPrintJob> StartJob(const std::string& printer, const std::string& title,
                                      TPrinterOrientation orientation) override {
    struct TJob : TPrintJob {
      std::unique_ptr<TPrintJob> Inner;
      HDC Handle() override { return Inner->Handle(); }
      TPageInfo Page() override { return Inner->Page(); }
      void NewPage() override { throw EPrinter("paper jam"); }
      void EndDoc() override { Inner->EndDoc(); }
      void Abort() override { Inner->Abort(); }
    };
    auto job = std::make_unique<TJob>();
    job->Inner = TRecordingPrinterTarget::StartJob(printer, title, orientation);
    return job;
  }
};
} // namespace

TEST_F(RichEditTest, PrintsItsTextPageByPageThroughThePrinter) {
  TRecordingPrinterTarget target({"Recorder"}, 400, 300, 96);
  {
    TServiceOverride<TPrinterTarget> use(target);
    Edit->Lines()->Add("Друкувати ?");
    Edit->Print("Перегляд функції..");
    for (int i = 0; i < 60; ++i) Edit->Lines()->Add("рядок " + std::to_string(i));
    Edit->Print("long");
  }
  ASSERT_EQ(target.Documents.size(), 2u);
  const auto& one = *target.Documents[0];
  EXPECT_EQ(one.Title, "Перегляд функції..");
  EXPECT_TRUE(one.Ended);
  ASSERT_EQ(one.Pages.size(), 1u);
  EXPECT_LT(CountPixels(*one.Pages[0], clWhite), 400 * 300);
  const auto& long_ = *target.Documents[1];
  EXPECT_TRUE(long_.Ended);
  EXPECT_GT(long_.Pages.size(), 1u);
  for (const auto& page : long_.Pages) EXPECT_LT(CountPixels(*page, clWhite), 400 * 300);

  TFailingTarget failing;
  TServiceOverride<TPrinterTarget> use(failing);
  EXPECT_THROW(Edit->Print("jam"), EPrinter);
  ASSERT_EQ(failing.Documents.size(), 1u);
  EXPECT_TRUE(failing.Documents[0]->Aborted);
  EXPECT_FALSE(Printer()->Printing());
}

namespace {

// A control over the library's class directly, as editors of their own make
// one: the library loaded first, then the class subclassed.
class TBareRichControl : public TWinControl {
  DECLARE_CLASS(TBareRichControl, TWinControl)
public:
  using TWinControl::TWinControl;

protected:
  void CreateParams(TCreateParams& params) override {
    if (!LoadRichEditLibrary()) RaiseLastOSError("LoadRichEditLibrary");
    TWinControl::CreateParams(params);
    CreateSubClass(params, RichEditClassName());
    params.Style |= ES_MULTILINE;
  }
};

// A control over the plain edit class, which has no text modes.
class TBareEditControl : public TWinControl {
  DECLARE_CLASS(TBareEditControl, TWinControl)
public:
  using TWinControl::TWinControl;

protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"EDIT");
  }
};

bool BoldAt(HWND window, int position) {
  SendMessageW(window, EM_SETSEL, position, position + 1);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(window, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return (format.dwEffects & CFE_BOLD) != 0;
}

} // namespace

IMPLEMENT_CLASS(TBareRichControl)
IMPLEMENT_CLASS(TBareEditControl)

TEST_F(RichEditTest, APlainTextRichControlKeepsItsTextAndFormatsItAsAWhole) {
  EXPECT_TRUE(LoadRichEditLibrary());
  EXPECT_TRUE(LoadRichEditLibrary());  // loaded once, answered again
  auto* control = new TBareRichControl(Form.get());
  control->SetBounds(8, 8, 200, 60);
  control->SetParent(Form.get());
  HWND window = control->Handle();
  SetWindowTextW(window, L"Рядок перший\r\nдругий");
  SendMessageW(window, EM_SETMODIFY, TRUE, 0);
  EXPECT_FALSE(IsRichEditPlainText(window));

  SetRichEditPlainText(window);
  EXPECT_TRUE(IsRichEditPlainText(window));
  EXPECT_EQ(control->GetText(), "Рядок перший\r\nдругий");
  EXPECT_NE(SendMessageW(window, EM_GETMODIFY, 0, 0), 0);
  SetRichEditPlainText(window);  // plain already: nothing changes
  EXPECT_EQ(control->GetText(), "Рядок перший\r\nдругий");

  // A few characters cannot be bold on their own: the whole text is, or
  // none of it (systems differ in which).
  SendMessageW(window, EM_SETSEL, 6, 9);
  CHARFORMAT2W bold{};
  bold.cbSize = sizeof bold;
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  SendMessageW(window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
  bool selectedBold = BoldAt(window, 7);
  EXPECT_EQ(BoldAt(window, 0), selectedBold);
  EXPECT_EQ(BoldAt(window, 15), selectedBold);

  auto* edit = new TBareEditControl(Form.get());
  edit->SetParent(Form.get());
  edit->SetText("text");
  EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { SetRichEditPlainText(edit->Handle()); },
                                                "does not take the rich edit plain text mode"));
  EXPECT_EQ(edit->GetText(), "text");
}
