// The filter builder dialog answered through the modal form and file
// dialog services: how it opens, OK, Apply and Cancel against the linked
// component's filter, ".flt" files opened and saved (and a hostile one
// refused), and the place and size it remembers.
#include "editors_ext/filterbuilder/filterbuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacontroller/filters/datafilter.h"
#include "datacontroller/storage/variants.h"
#include "editors_ext/buttons/cxbutton.h"
#include "editors_ext/filtercontrol/filtercontrol.h"
#include "editors_ext/filtercontrol/tests/filterlinktesting.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/streams.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/modalforms.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::datacontroller;
using namespace tarnel::editors_ext;

namespace {

// Each test runs the real dialog while a scripted hook plays the user: the hook gets the form when
// it is shown, presses buttons or edits conditions, and returns the modal result. The file dialogs
// are answered by a second hook in the same way. Results are then read from outside the dialog, in
// the linked controller's filter text and a count of apply notifications. The remembered place is
// shared by the whole process, so the fixture resets it around each test.
TfmFilterControlDialog* BuilderDialog(TCustomForm* form) { return dynamic_cast<TfmFilterControlDialog*>(form); }

class FilterBuilderTest : public ::testing::Test {
protected:
  // Reset both before and after, so that neither an earlier test nor this one leaves a place that
  // would stop the next dialog from being centred.
  void SetUp() override { cxFilterControlDialogBounds() = {}; }
  void TearDown() override { cxFilterControlDialogBounds() = {}; }

  // Returns only after the showing has ended, so the hook must be set before the call. True means
  // that the dialog ended with OK.
  bool Run(TColor color = clDefault) {
    return ExecuteFilterControlDialog(&Link, &LookAndFeel, [this](TObject*) { ++Applied; }, nullptr, color,
                                      Folder.Path());
  }
  // A condition "Name like 'S%'" added in the dialog's control.
  static void AddNameCondition(TcxCustomFilterControl* control) {
    control->AddCondition(nullptr);
    // The new condition is taken to be the last row, which is what the cast relies on.
    auto* condition = static_cast<TcxConditionViewInfo*>(control->Rows(control->RowCount() - 1));
    // The value and its display text are set separately, as an editor would leave both behind.
    condition->Values()->Values(0)->Value = Variant("S%");
    condition->Values()->Values(0)->ValueText = "S%";
  }
  static TModalResult Click(TcxButton* button) {
    button->Click();
    // The button's owner is the dialog, so its modal result shows whether the click would end the
    // showing.
    return static_cast<TCustomForm*>(button->Owner())->ModalResult();
  }

  TFilterLink Link{nullptr};
  TcxLookAndFeel LookAndFeel{nullptr};
  TScriptedModalForms Forms;
  TScriptedDialogs Files;
  TTempFolder Folder;
  int Applied = 0;
};

TEST_F(FilterBuilderTest, OpensOverTheLinkedFilterCentredAtItsDesignSize) {
  // One condition in the link's filter beforehand makes the control open with two rows; an empty
  // filter has one.
  Link.Controller.Filter().AddItem(nullptr, Link.Controller.Items[1].get(), fokGreater, Variant(30), "30");
  struct Case {
    const char* name;
    TColor color;
    TColor expected;
  };
  const Case cases[] = {{"the control's own colour", clDefault, clBtnFace}, {"a colour given", clInfoBk, clInfoBk}};
  // The second round still expects a centred form: the hook returns without closing the form, so
  // no place has been recorded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forms.OnShow = [&](TCustomForm* form, int) {
      TfmFilterControlDialog* d = BuilderDialog(form);
      EXPECT_EQ(d->Caption(), "Filter builder - [untitled.flt]");
      EXPECT_EQ(d->Position(), poScreenCenter);
      EXPECT_EQ(d->Width(), 526);
      EXPECT_EQ(d->Height(), 363);
      std::vector<std::string> captions;
      for (TcxButton* b : {d->btOpen(), d->btSave(), d->btOk(), d->btCancel(), d->btApply()})
        captions.push_back(b->Caption());
      EXPECT_EQ(captions, (std::vector<std::string>{"&Open...", "&Save As...", "OK", "Cancel", "&Apply"}));
      TcxCustomFilterControl* control = d->FilterControl();
      EXPECT_EQ(control->Parent(), d);
      EXPECT_EQ(control->Align(), alClient);
      EXPECT_EQ(control->Color(), c.expected);
      EXPECT_EQ(control->LookAndFeel()->MasterLookAndFeel(), &LookAndFeel);
      EXPECT_EQ(d->btOk()->LookAndFeel()->MasterLookAndFeel(), &LookAndFeel);
      EXPECT_EQ(control->RowCount(), 2);
      EXPECT_EQ(d->OpenDialog()->Filter(), "Filters (*.flt)|*.flt");
      EXPECT_EQ(d->SaveDialog()->Title(), "Save the active filter to file");
      EXPECT_EQ(d->SaveDialog()->InitialDir(), Folder.Path());
      return mrCancel;
    };
    // The hook answers with Cancel, so the call must report false in both rounds.
    EXPECT_FALSE(Run(c.color));
  }
  EXPECT_EQ(Forms.Shown, 2);
}

TEST_F(FilterBuilderTest, OkAppliesTheFilterToTheLink) {
  Forms.OnShow = [&](TCustomForm* form, int) {
    AddNameCondition(BuilderDialog(form)->FilterControl());
    return Click(BuilderDialog(form)->btOk());
  };
  ASSERT_TRUE(Run());
  // Exactly one notification: OK must not apply the filter twice.
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Link.Controller.Filter().FilterText(), "(Name LIKE 'S%')");
}

TEST_F(FilterBuilderTest, AppliedFiltersStayWhenTheDialogIsCancelled) {
  struct Case {
    const char* name;
    bool byEscape;
  };
  for (const Case& c : {Case{"Cancel", false}, Case{"Esc", true}}) {
    SCOPED_TRACE(c.name);
    // The link and the counter outlive a showing, so the second way of cancelling has to start
    // from a clean state.
    Link.Controller.Filter().Clear();
    Applied = 0;
    Forms.OnShow = [&](TCustomForm* form, int) {
      TfmFilterControlDialog* d = BuilderDialog(form);
      AddNameCondition(d->FilterControl());
      Click(d->btApply());
      // Apply changes the link but leaves the dialog open.
      EXPECT_EQ(d->ModalResult(), mrNone);
      // Another condition, never applied.
      AddNameCondition(d->FilterControl());
      if (!c.byEscape) return Click(d->btCancel());
      wchar_t key = 27;
      // The handler is called directly, in place of a real key press.
      d->FormKeyPress(d, key);
      return d->ModalResult();
    };
    EXPECT_FALSE(Run());
    EXPECT_EQ(Applied, 1);
    // Still the single condition from Apply: cancelling neither takes it back nor adds the later
    // one.
    EXPECT_EQ(Link.Controller.Filter().FilterText(), "(Name LIKE 'S%')");
  }
}

TEST_F(FilterBuilderTest, FilesAreSavedAndOpenedThroughTheFileDialogs) {
  std::string file = Folder / "names.flt";
  std::string hostile = Folder / "hostile.flt";
  {
    // The inner block closes the stream before the dialog tries to read the file.
    TFileStream out(hostile, fmCreate);
    // The length is given because the bytes contain zeros, at which a plain string would end.
    out.Write("\x01\x00\x00\x00\xFF\xFF", 6);
  }
  std::string answer;
  Files.OnFile = [&](TFileDialogRequest& request) {
    // An empty answer stands for the user cancelling the file dialog. The form hook changes the
    // answer between clicks, so both hooks work on the same variable.
    if (answer.empty()) return false;
    request.FileName = answer;
    return true;
  };
  Forms.OnShow = [&](TCustomForm* form, int) {
    TfmFilterControlDialog* d = BuilderDialog(form);
    TcxCustomFilterControl* control = d->FilterControl();
    AddNameCondition(control);
    answer = file;
    Click(d->btSave());
    EXPECT_EQ(d->Caption(), "Filter builder - [" + file + "]");
    EXPECT_TRUE(Files.FileRequests.back().Save);
    // The request must show the name the dialog proposed, not the one given in answer.
    EXPECT_EQ(Files.FileRequests.back().FileName, "untitled.flt");
    // Emptied down to its one remaining row, so that the second row after opening can only come
    // from the file.
    control->Clear();
    // A cancelled open changes neither the filter nor the caption.
    answer.clear();
    Click(d->btOpen());
    EXPECT_EQ(control->RowCount(), 1);
    EXPECT_EQ(d->Caption(), "Filter builder - [" + file + "]");
    answer = file;
    Click(d->btOpen());
    EXPECT_EQ(control->RowCount(), 2);
    EXPECT_EQ(Files.FileRequests.back().Title, "Open an existing filter");
    // Opening proposes no name, although a file was just saved.
    EXPECT_EQ(Files.FileRequests.back().FileName, "");
    // A hostile file is refused; the dialog keeps its filter and caption.
    answer = hostile;
    // The error travels through the click to this line, so the same showing can go on and be
    // checked afterwards.
    EXPECT_THROW(Click(d->btOpen()), Exception);
    EXPECT_EQ(control->RowCount(), 2);
    EXPECT_EQ(d->Caption(), "Filter builder - [" + file + "]");
    return Click(d->btOk());
  };
  ASSERT_TRUE(Run());
  // Writing and reading back must leave the condition unchanged all the way to the link.
  EXPECT_EQ(Link.Controller.Filter().FilterText(), "(Name LIKE 'S%')");
}

TEST_F(FilterBuilderTest, TheNextShowingOpensWhereTheLastWasClosed) {
  Forms.OnShow = [&](TCustomForm* form, int) {
    form->SetBounds(50, 60, 600, 400);
    // Closing the form fires the handler that records its place; returning a result alone would
    // not be enough for this test.
    form->Close();
    return mrCancel;
  };
  EXPECT_FALSE(Run());
  Forms.OnShow = [&](TCustomForm* form, int) {
    // A remembered place switches the form from centring to its given coordinates.
    EXPECT_EQ(form->Position(), poDesigned);
    EXPECT_EQ(form->Left(), 50);
    EXPECT_EQ(form->Top(), 60);
    EXPECT_EQ(form->Width(), 600);
    EXPECT_EQ(form->Height(), 400);
    return mrCancel;
  };
  EXPECT_FALSE(Run());
}

TEST_F(FilterBuilderTest, AControlClassWithoutTheDialogLinkStaysUnlinked) {
  Forms.OnShow = [&](TCustomForm* form, int) {
    // The link is passed in, but this base class has no way to receive it, so the control sees no
    // items. The null look and feel and null handlers must be accepted too.
    EXPECT_FALSE(BuilderDialog(form)->FilterControl()->HasItems());
    return mrCancel;
  };
  EXPECT_FALSE(ExecuteFilterControlDialogEx(&TcxCustomFilterControl::StaticClass(), &Link, nullptr, nullptr, nullptr));
  // The refusal comes after the dialog was made, so this also runs the clean-up with no control.
  // The message begins with the name of the calling function, which is handed to the instance
  // maker.
  EXPECT_RAISES(EInvalidCast,
                ExecuteFilterControlDialogEx(&TObject::StaticClass(), &Link, nullptr, nullptr, nullptr),
                "ExecuteFilterControlDialogEx: TObject is no TcxCustomFilterControl class");
}

} // namespace
