// The hyperlink editor: which texts the shell may open, what starts the
// link (key, click, double click, host click), the link's look and cursor.
#include "inplace/editors/hyperlinkedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <richedit.h>

#include "inplace/resources/editorresources.h"
#include "opencontainer.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"

using namespace tarnel::inplace;

namespace {

TEST(OpenableLink, OnlyWebAndMailLinksAndTheSchemesAskedFor) {
  // Cases that leave out the last field get an empty list of extra schemes, so they show what is
  // accepted by default. The two "tel" rows differ in that list alone and must come out
  // differently. A known scheme is not enough by itself: "http:" without an address and a mail
  // link with an attachment are refused too.
  struct Case {
    const char* name;
    const char* text;
    bool openable;
    const char* allowed = "";
  } cases[] = {
      {"http", "http://example.com/a?b=1", true},
      {"https in capitals", "HTTPS://example.com", true},
      {"ftp", "ftp://files.example.com/pub", true},
      {"mailto", "mailto:someone@example.com", true},
      {"blanks around a link", "  http://example.com  ", true},
      {"a scheme asked for", "tel:+380441234567", true, "tel"},
      {"a scheme not asked for", "tel:+380441234567", false},
      {"news group not asked for", "news:comp.lang.misc", false},
      {"a mail link attaching a file", "mailto:a@b?attach=C:%5Csecret.txt", false},
      {"a search hiding a share", "search-ms:query=x&crumb=location:%5C%5Cevil%5Cshare", false},
      {"a quote passing options on", "https://example.org/\" --x", false},
      {"http without an address", "http:", false},
      {"http without slashes", "http:example.com", false},
      {"empty mailto", "mailto:", false},
      {"a file URL", "file:///C:/Windows/system32/calc.exe", false},
      {"a file URL in capitals", "FILE://server/share/x.exe", false},
      {"the shell's folders", "shell:startup", false},
      {"a script", "javascript:alert(1)", false},
      {"a script in capitals", "VBScript:MsgBox(1)", false},
      {"a drive path", "C:\\Windows\\notepad.exe", false},
      {"a drive path with slashes", "c:/x.bat", false},
      {"a UNC path", "\\\\server\\share\\run.exe", false},
      {"a program name", "notepad.exe", false},
      {"a command line", "cmd /c del x", false},
      {"another scheme with a path", "myapp://open/C:/x", false},
      {"another scheme with a backslash", "myapp:..\\x", false},
      {"a scheme not starting with a letter", "1http://x", false},
      {"a bad scheme character", "ht_tp://x", false},
      {"a line break inside", "http://example.com\r\nC:\\x.exe", false},
      {"a tab inside", "mailto:a@b\tc", false},
      {"blank", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxIsOpenableLink(c.text, c.allowed), c.openable);
  }
}

// Records the shell requests and starts nothing.
class TShellRecorder : public TShellService {
public:
  // FGuard is declared after Requests, so it is built last and destroyed first. The list thus
  // exists for as long as the recorder stands in for the shell.
  TShellRecorder() : FGuard(*this) {}
  bool Execute(TShellExecuteInfo& info) override {
    // Copied before the result is written, so the stored request is exactly what the editor passed
    // in.
    Requests.push_back(info);
    // Windows reports a successful start by an instance value above 32, so the caller sees success
    // although nothing ran.
    info.InstApp = 42;
    return true;
  }
  std::vector<TShellExecuteInfo> Requests;

private:
  TServiceOverride<TShellService> FGuard;
};

// A hyperlink editor that stands alone on a form.
class TStandaloneLinkEdit : public TdxInplaceHyperLinkEdit {
public:
  // While the base constructor runs, virtual calls do not reach this class, so IsInplace would
  // still give the base's answer there. The settings that depend on placement are applied again
  // here, once the override counts.
  explicit TStandaloneLinkEdit(TComponent* owner) : TdxInplaceHyperLinkEdit(owner) { ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};

class HyperLinkEdit : public THostedEditorTest<TdxInplaceHyperLinkEdit> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->ShowEdit(Rect(10, 10, 200, 32));
    PumpMessages();
  }
  // As a member it is in place before SetUp runs and until the fixture is destroyed, so no test in
  // this fixture starts a real program.
  TShellRecorder Shell;
  TCountingBeep Beeps;
};

TEST_F(HyperLinkEdit, StartingOpensALinkThroughTheShellOrTheHostsEvent) {
  struct Case {
    const char* name;
    const char* text;
    bool handler;
    // Three possible outcomes are counted: the shell is asked, the host's event runs, or a beep
    // refuses the text. Blank text leaves all three at zero, which sets it apart from a refused
    // one.
    size_t shellCalls, handlerCalls, beeps;
    const char* allowed = "";
  } cases[] = {
      {"a web link", " http://example.com/x ", false, 1, 0, 0},
      {"a scheme not asked for is refused", "tel:+380441234567", false, 0, 0, 1},
      {"a scheme asked for", "tel:+380441234567", false, 1, 0, 0, "tel;sip"},
      {"blank text starts nothing", "   ", false, 0, 0, 0},
      {"a program is refused", "C:\\Windows\\notepad.exe", false, 0, 0, 1},
      {"the host's event replaces the shell", "http://example.com", true, 0, 1, 0},
      {"the host's event decides about any text", "notepad.exe", true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell.Requests.clear();
    Beeps.Types.clear();
    int handlerCalls = 0;
    // Without a handler an empty event is assigned, which also removes the one left by an earlier
    // case.
    Edit->OnStartClick = c.handler ? TNotifyEvent([&](TObject* sender) {
      EXPECT_EQ(sender, Edit);
      ++handlerCalls;
    })
                                   : TNotifyEvent();
    // Set on every pass, so that "tel;sip" does not carry over to the cases after it.
    Edit->SetAllowedSchemes(c.allowed);
    Edit->SetEditValue(Variant(std::string(c.text)));
    Edit->StartLink();
    EXPECT_EQ(Shell.Requests.size(), c.shellCalls);
    EXPECT_EQ(static_cast<size_t>(handlerCalls), c.handlerCalls);
    EXPECT_EQ(Beeps.Types.size(), c.beeps);
  }
  Shell.Requests.clear();
  // The last case left a handler that refers to a counter local to the loop and now gone. It has
  // to be removed before the link is started again, and with it in place the shell would not be
  // asked.
  Edit->OnStartClick = nullptr;
  Edit->SetEditValue(Variant(std::string(" http://example.com/x ")));
  Edit->StartLink();
  ASSERT_EQ(Shell.Requests.size(), 1u);
  const TShellExecuteInfo& request = Shell.Requests[0];
  EXPECT_EQ(request.Verb, "OPEN");
  // The blanks around the value are trimmed before the shell gets it.
  EXPECT_EQ(request.File, "http://example.com/x");
  EXPECT_TRUE(request.Parameters.empty());
  EXPECT_TRUE(request.Directory.empty());
  EXPECT_EQ(request.Show, SW_SHOWMAXIMIZED);
  // The shell gets the form's window as its parent, not the editor's.
  EXPECT_EQ(request.Window, Form->Handle());
}

TEST_F(HyperLinkEdit, TheStartKeyStartsTheLinkAndTypesNothing) {
  Edit->SetEditValue(Variant(std::string("http://example.com")));
  Edit->SetFocus();
  // No start key has been set yet, so this exercises the default one, Ctrl+Enter.
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  // Lets a character made from the key arrive before the text is checked.
  PumpMessages();
  EXPECT_EQ(Shell.Requests.size(), 1u);
  EXPECT_EQ(Edit->GetText(), "http://example.com") << "no line feed or character";
  EXPECT_FALSE(Edit->GetModified());

  Edit->SetStartKey(ShortCut(VK_F5, TShiftState{}));
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  PressKey(VK_F5);
  PumpMessages();
  // The count runs on from the first part: 1 from before plus 1 for F5, while Ctrl+Enter no longer
  // adds any.
  EXPECT_EQ(Shell.Requests.size(), 2u) << "only the start key set";
}

TEST_F(HyperLinkEdit, WhichClicksStartTheLink) {
  struct Case {
    const char* name;
    bool standalone, singleClick, readOnly;
    // The counts are separate, as the recorder is cleared between the steps. A double click gives
    // 2 where a plain click already starts the link, one for the click and one for the double
    // click, and 1 where the double click alone does.
    size_t afterClick, afterDoubleClick, afterHostClick;
  } cases[] = {
      {"in a container a click starts it", false, false, false, 1, 2, 0},
      {"in a container with single click the host's click too", false, true, false, 1, 2, 1},
      {"standalone and editable only a double click", true, false, false, 0, 1, 0},
      {"standalone with single click", true, true, false, 1, 2, 1},
      {"standalone and read-only", true, false, true, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TdxInplaceHyperLinkEdit* edit =
        c.standalone ? new TStandaloneLinkEdit(Form.get()) : new TdxInplaceHyperLinkEdit(Container);
    // Frees the editor at the end of the pass, so that the next case starts without it.
    std::unique_ptr<TdxInplaceHyperLinkEdit> owned(edit);
    edit->SetParent(c.standalone ? static_cast<TWinControl*>(Form.get()) : Container);
    edit->SetBounds(10, 60, 190, 22);
    edit->SetSingleClick(c.singleClick);
    edit->SetReadOnly(c.readOnly);
    edit->SetEditValue(Variant(std::string("http://example.com")));
    edit->Show();
    PumpMessages();
    Shell.Requests.clear();
    MouseClick(edit, Point(20, 8));
    PumpMessages();
    EXPECT_EQ(Shell.Requests.size(), c.afterClick);
    Shell.Requests.clear();
    // This message replaces the second press of a double click, and the release after it completes
    // the second click.
    edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 8));
    edit->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 8));
    PumpMessages();
    EXPECT_EQ(Shell.Requests.size(), c.afterDoubleClick);
    Shell.Requests.clear();
    // Stands for a mouse release the host reports; the link starts within the call, so no messages
    // are pumped before counting.
    edit->DoHostMouseUp();
    EXPECT_EQ(Shell.Requests.size(), c.afterHostClick);
  }
}

TEST_F(HyperLinkEdit, TheLiveTextIsUnderlinedInTheLinkColour) {
  struct Case {
    const char* name;
    TColor color;
    bool autoColor;
  } cases[] = {
      {"the default blue", clBlue, false},
      {"a colour of its own", clRed, false},
      {"window text is the automatic colour", clWindowText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditFontColor(c.color);
    EXPECT_EQ(Edit->LinkColor(), c.color);
    CHARFORMAT2W format{};
    // The control tells the versions of this structure apart by its size, so it must be set before
    // the message is sent.
    format.cbSize = sizeof(format);
    // SCF_DEFAULT asks for the format of the control as a whole rather than of the selected text.
    SendMessageW(Edit->Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_TRUE(format.dwEffects & CFE_UNDERLINE);
    EXPECT_EQ((format.dwEffects & CFE_AUTOCOLOR) != 0, c.autoColor);
    // With the automatic colour in effect the control ignores crTextColor, so it is compared just
    // for the explicit colours.
    if (!c.autoColor) { EXPECT_EQ(format.crTextColor, ColorToRGB(c.color)); }
    EXPECT_TRUE(Edit->LinkFont()->Style().Contains(fsUnderline));
    EXPECT_EQ(Edit->LinkFont()->Color(), c.color);
  }
}

TEST_F(HyperLinkEdit, InactiveCellsLookLikeTheLinkAndShowTheHand) {
  Edit->SetEditFontColor(clRed);
  Edit->Font()->SetSize(14);
  // Created after the colour and size are changed, because the view data takes its colour and font
  // from the editor at this point.
  std::unique_ptr<TdxEditViewData> viewData(Edit->CreateViewData(false));
  auto* link = dynamic_cast<TdxHyperLinkEditViewData*>(viewData.get());
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->Link);
  EXPECT_EQ(link->TextColor, ColorToRGB(clRed));
  EXPECT_EQ(link->Font, Edit->LinkFont()->Handle());
  EXPECT_EQ(Edit->LinkFont()->Size(), 14) << "the link font follows the editor's";
  EXPECT_EQ(Edit->GetCursorAt(5, 5, link), crdxHandPoint);
  // Clearing the flag by hand, with the same point and view data, shows that the hand cursor
  // depends on it and not on the position.
  link->Link = false;
  EXPECT_NE(Edit->GetCursorAt(5, 5, link), crdxHandPoint);
}

TEST_F(HyperLinkEdit, AnInPlaceLinkOpensWithoutSelectingItsText) {
  Edit->SetEditValue(Variant(std::string("http://example.com")));
  // Shown again after the value is set, so the check covers opening on an existing text as well as
  // an explicit SelectAll.
  Edit->ShowEdit(Rect(10, 10, 200, 32));
  Edit->SelectAll();
  EXPECT_EQ(Edit->GetSelLength(), 0);
  EXPECT_FALSE(Edit->AutoSelect());
  TStandaloneLinkEdit standalone(Form.get());
  standalone.SetParent(Form.get());
  standalone.SetEditValue(Variant(std::string("http://example.com")));
  standalone.SelectAll();
  // All 18 characters of the address are selected here, so the empty selection above comes from
  // being in place and not from the link editor as such.
  EXPECT_EQ(standalone.GetSelLength(), 18);
}

} // namespace
