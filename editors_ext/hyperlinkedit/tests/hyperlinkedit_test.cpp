// The hyperlink edit: which texts reach the shell and how, the start key,
// double and single clicks, OnStartLink, the link look and registration.
#include "editors_ext/hyperlinkedit/hyperlinkedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/properties/registeredproperties.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Puts a recorder in place of the shell service, so that links can be started without opening
// anything and the calls can be counted. The fixture shows a form with a focused editor and drives
// it through StartLink, key presses and mouse messages. The view test needs no window and prepares
// a font on a bitmap's canvas. The registration test reads the shared list of properties classes,
// so the editor's module step must have run before it.
class TShellRecorder : public TShellService {
public:
  // SetService returns the service it replaces; the destructor puts that one back, so a recorder
  // must go before any recorder made earlier.
  TShellRecorder() : FPrevious(SetService<TShellService>(this)) {}
  ~TShellRecorder() override { SetService<TShellService>(FPrevious); }
  bool Execute(TShellExecuteInfo& info) override {
    // The copy is taken before InstApp is filled in, so Calls holds the request just as the editor
    // made it.
    Calls.push_back(info);
    info.InstApp = 42;
    return true;
  }
  std::vector<TShellExecuteInfo> Calls;

private:
  TShellService* FPrevious;
};

class HyperLinkEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Edit = new TcxHyperLinkEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 200, 21);
    Form->Show();
    // The key test needs the focus here, as PressKey is not given a control.
    Edit->SetFocus();
    PumpMessages();
  }
  // A press and release on the editor's own window, inside its client area.
  void Click(bool twice) {
    // The point (4, 4) lies inside the 200 by 21 editor, clear of its edge, so that InClient
    // accepts it.
    const LPARAM at = MAKELPARAM(4, 4);
    Edit->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Edit->Perform(WM_LBUTTONUP, 0, at);
    // Windows sends a double click as press, release, double-click press and release. The full
    // sequence matters, since the editor reacts to presses or to releases depending on
    // SingleClick.
    if (twice) {
      Edit->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      Edit->Perform(WM_LBUTTONUP, 0, at);
    }
    PumpMessages();
  }
  // Declared before the form and so destroyed after it: the editor is gone by the time the
  // previous shell service returns.
  TShellRecorder Shell;
  TFormPtr<TForm> Form;
  TcxHyperLinkEdit* Edit = nullptr;
};

TEST_F(HyperLinkEditTest, OnlyLinksReachTheShellAsTheyStand) {
  struct Case {
    const char* name;
    std::string text;
    bool started;
    std::string allowed = "";
  };
  // The last two rows have the same text and differ only in the allowed schemes, which shows that
  // the list alone decides. That list also has a blank after its comma, which must not matter.
  const Case cases[] = {
      {"a web address", "http://example.org/page", true},
      {"leading blanks are passed with it", "  https://example.org", true},
      {"a mail address", "mailto:someone@example.org", true},
      {"ftp", "ftp://files.example.org/pub", true},
      {"blanks only start nothing", "    ", false},
      {"empty", "", false},
      {"a program name starts nothing", "calc.exe", false},
      {"a path starts nothing", "C:\\Windows\\system32\\cmd.exe", false},
      {"a file link starts nothing", "file:///C:/autoexec.bat", false},
      {"a script starts nothing", "javascript:alert(1)", false},
      {"a mail link attaching a file starts nothing", "mailto:a@b?attach=C:%5Csecret.txt", false},
      {"a quote passing options on starts nothing", "https://example.org/\" --x", false},
      {"a help link hiding a share starts nothing", "hcp:%5C%5Cevil", false},
      {"a scheme not asked for starts nothing", "tel:+380441234567", false},
      {"a scheme asked for", "tel:+380441234567", true, "news, tel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell.Calls.clear();
    // Set for each row, also when empty, so that no scheme stays allowed from the row before.
    Edit->Properties()->SetAllowedSchemes(c.allowed);
    Edit->SetText(c.text);
    Edit->StartLink();
    // Must stop the test on a mismatch, as Calls[0] is read below.
    ASSERT_EQ(Shell.Calls.size(), c.started ? 1u : 0u);
    if (!c.started) continue;
    const TShellExecuteInfo& info = Shell.Calls[0];
    EXPECT_EQ(info.File, c.text);
    EXPECT_EQ(info.Verb, "OPEN");
    EXPECT_EQ(info.Show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(info.Window, nullptr);
    EXPECT_TRUE(info.Parameters.empty());
    EXPECT_TRUE(info.Directory.empty());
  }
}

TEST_F(HyperLinkEditTest, TheStartKeyStartsAndAnEventReplacesTheShell) {
  Edit->SetText("http://example.org");
  PressKey(VK_RETURN, {ssCtrl});
  PumpMessages();
  EXPECT_EQ(Shell.Calls.size(), 1u);
  // The calls are not cleared in this test, so the count has to stay at 1 from here to the end.
  Edit->Properties()->SetStartKey(0);
  PressKey(VK_RETURN, {ssCtrl});
  PumpMessages();
  EXPECT_EQ(Shell.Calls.size(), 1u) << "no start key: the keyboard starts nothing";
  std::vector<TObject*> senders;
  Edit->Properties()->OnStartLink = [&](TObject* sender) { senders.push_back(sender); };
  Edit->StartLink();
  EXPECT_EQ(senders, std::vector<TObject*>{Edit});
  EXPECT_EQ(Shell.Calls.size(), 1u);
}

TEST_F(HyperLinkEditTest, ClicksStartTheLinkByTheSingleClickSetting) {
  struct Case {
    const char* name;
    bool singleClick;
    bool twice;
    bool selection;
    size_t started;
  };
  // By row: a lone press has no ssDouble and its release needs SingleClick, so 0; the second press
  // of a double click starts once; with SingleClick the release starts once; with 4 characters
  // selected SelLength is not 0, so the release starts nothing.
  const Case cases[] = {
      {"one click without SingleClick", false, false, false, 0},
      {"a double click without SingleClick", false, true, false, 1},
      {"one click with SingleClick", true, false, false, 1},
      {"one click with SingleClick over a selection", true, false, true, 0},
  };
  Edit->SetText("http://example.org");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell.Calls.clear();
    Edit->Properties()->SetSingleClick(c.singleClick);
    Edit->SetSelection(0, c.selection ? 4 : 0);
    Click(c.twice);
    // A double click is two presses; with SingleClick each release starts.
    EXPECT_EQ(Shell.Calls.size(), c.started);
  }
  // The last row left SingleClick on, so bit 0 of the capabilities must be set.
  EXPECT_EQ(Edit->Properties()->GetEditCapabilities() & 1u, 1u);
}

TEST(HyperLinkEditView, TheTextIsUnderlinedInTheLinkColourUnlessSelectedInAGrid) {
  struct Case {
    const char* name;
    bool inplace, focused, selected;
    TColor color;
  };
  const Case cases[] = {
      {"a standalone editor", false, false, false, clRed},
      {"focused in place", true, true, true, clRed},
      {"an unselected cell", true, false, false, clRed},
      {"a selected cell keeps the selection's colour", true, false, true, clHighlightText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TcxCanvas canvas(bitmap.Canvas());
    // The font begins in the highlight colour, so the fourth row shows that the colour was left
    // alone, while the other rows show it replaced by red.
    canvas.GetFont()->SetColor(clHighlightText);
    TcxHyperLinkEditViewInfo vi;
    vi.LinkColor = clRed;
    vi.IsInplace = c.inplace;
    vi.Focused = c.focused;
    vi.Selected = c.selected;
    vi.PrepareCanvasFont(&canvas);
    EXPECT_TRUE(canvas.GetFont()->Style().Contains(fsUnderline));
    EXPECT_EQ(canvas.GetFont()->Color(), c.color);
  }
}

TEST(HyperLinkEditRegistration, RegisteredWithItsTextAndDefaults) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxHyperLinkEditProperties::StaticClass());
  // Stops here when the class is not registered, as the index is used next.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "HyperLink|Represents a text editor with hyperlink functionality");
  EXPECT_EQ(GetClass("TcxHyperLinkEdit"), &TcxHyperLinkEdit::StaticClass());
  TcxHyperLinkEditProperties p(nullptr);
  EXPECT_FALSE(p.AutoSelect());
  EXPECT_EQ(p.LinkColor(), clBlue);
  EXPECT_EQ(p.StartKey(), 16397);
  EXPECT_FALSE(p.SingleClick());
  EXPECT_EQ(p.AllowedSchemes(), "");
  // A value other than the default, so that the copy below can only have it through Assign.
  p.SetAllowedSchemes("tel");
  TcxHyperLinkEditProperties copy(nullptr);
  copy.Assign(&p);
  EXPECT_EQ(copy.AllowedSchemes(), "tel");
}

} // namespace
