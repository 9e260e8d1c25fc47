// The customizing window driven by messages: opening with the mode, one
// window at a time, the tool bar list (entries, selection, check boxes,
// new, rename, delete), bars of the form resource keeping their names, the
// commands by category, the options; the name dialog's rules; the command
// list painters at pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/customizing/barcustomizingformpainters.h"
#include "bars/items/bareditems.h"
#include "bars/items/barsubitem.h"
#include "bars/painters/barglyph.h"
#include "bars/painters/itemcontrolpainter.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "lookandfeel/tests/faketheme.h"
#include "lookandfeel/painters/thememanager.h"
#include "bars/customizing/bargroupitemspicker.h"
#include "bars/customizing/baritemaddeditor.h"
#include "bars/customizing/barnameeditor.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/popups/barpopupmenu.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combobox.h"
#include "platform/controls/notebook.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

// Drives the customizing window of a bar manager through its handlers, window messages and
// painters, then checks both the window and the manager it edits. Every test but the MDI one
// builds this fixture, whose Open starts the mode, pumps messages and returns the window that
// dxBarGetCustomizingForm reports. The process has one such window at a time, so the destructor
// ends the mode before another test opens its own. Where a name, confirmation or error dialog
// would stop a test, a proc is installed in its place and removed at the end of the scope.
struct TCustomizedForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  // Owned by Form, which is passed as its owner, so this pointer is dead as soon as Form is reset.
  TdxBarManager* Manager = nullptr;
  // The order of creation fixes the indexes the tests use. In the manager the bars are Menu 0,
  // Secret 1, Standard 2, Formatting 3; the window's run-time list leaves out Secret, so there
  // Standard is entry 1 and Formatting entry 2. Open and Save go to category 0, Cut to category 1.
  TCustomizedForm() {
    Form->SetBounds(300, 100, 500, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    // Emptied first so that File is category 0 and Edit category 1, the numbers AddItem is given.
    Manager->Categories()->Clear();
    Manager->Categories()->Add("File");
    Manager->Categories()->Add("Edit");
    AddBar("Menu", true)->SetIsMainMenu(true);
    AddBar("Secret", false)->SetHidden(true);
    AddBar("Standard", true);
    AddBar("Formatting", false);
    AddItem("&Open", 0);
    AddItem("Save", 0);
    AddItem("Cut", 1);
    Form->Show();
    PumpMessages();
  }
  // Form is tested because a test may already have reset it, and the manager goes with it. The
  // designing flag is cleared before the mode ends, so a test that used OpenDesigning leaves the
  // mode as a run-time manager does. The last pump delivers whatever closing has posted, before
  // the members are destroyed.
  ~TCustomizedForm() {
    if (Form) Manager->SetComponentStateFlag(csDesigning, false);
    if (Form) Manager->SetCustomizingMode(false);
    PumpMessages();
  }
  // The name is set equal to the caption. Visibility comes last, when the bar already knows its
  // caption and its docking side.
  TdxBar* AddBar(const std::string& caption, bool visible) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetName(caption);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(visible);
    return bar;
  }
  // The button belongs to Form, so nobody deletes it here. The category is set after the caption:
  // a window that is open can then list the new item under its text at once. The description is
  // the caption with " it" added, so "Save" is described as "Save it".
  TdxBarButton* AddItem(const std::string& caption, int category) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    button->SetCategory(category);
    button->SetDescription(caption + " it");
    return button;
  }
  // As a form designer opens it: the manager is designing.
  TdxBarCustomizingForm* OpenDesigning() {
    // The flag goes on before the mode, so that the window opens with the manager already
    // designing.
    Manager->SetComponentStateFlag(csDesigning, true);
    return Open();
  }
  // Returns whatever window the process has open, or null if there is none. A second fixture
  // calling this while the first has its window would get the first one's window back, so a test
  // of that case sets the mode directly instead.
  TdxBarCustomizingForm* Open() {
    Manager->SetCustomizingMode(true);
    PumpMessages();
    return dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  }
  // Copies the entries as they are stored, so command captions keep their ampersands: "&Open" is
  // expected, not "Open".
  template <class TList>  // a list or combo box
  static std::vector<std::string> Entries(TList* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Strings(i));
    return out;
  }
};

using Texts = std::vector<std::string>;

// Answers every name question with the next name of a list.
struct TNameAnswers {
  // Used up from the front. Once it is empty the proc returns false and leaves the name as it was,
  // as if the question had been cancelled.
  std::vector<std::string> Names;
  // The names proposed in each question, noted before they are replaced, and also when no answer
  // is left.
  std::vector<std::string> Asked;
  // The name proc holds a pointer to this object, so the object must stay where it is until its
  // destructor removes the proc. Confirmations are answered with yes, so deleting a bar does not
  // wait for a message box.
  TNameAnswers() {
    dxBarSetNameEditorProc([this](std::string& name, int, int, TdxBar*, TdxBarManager*) {
      Asked.push_back(name);
      if (Names.empty()) return false;
      name = Names.front();
      Names.erase(Names.begin());
      return true;
    });
    TdxBarCustomizingForm::SetConfirmProc([](const std::string&) { return true; });
  }
  // Both procs are global. Left in place, the name proc would write into a destroyed object the
  // next time a name is asked for.
  ~TNameAnswers() {
    dxBarSetNameEditorProc(nullptr);
    TdxBarCustomizingForm::SetConfirmProc(nullptr);
  }
};

// The control and every parent up to its page are visible.
bool ShownOnItsPage(const TControl* control) {
  // The walk stops at the page without asking whether the page itself is visible, so an option
  // counts as shown even while another page is in front. For an option on a panel the checks are
  // the option, then the panel, then stop.
  for (; control && !dynamic_cast<const TPage*>(control); control = control->Parent())
    if (!control->Visible()) return false;
  // Null here means the walk ran out of parents without meeting a page, or began with null;
  // neither counts as shown.
  return control != nullptr;
}
} // namespace

TEST(BarCustomizingForm, OpensWithTheModeOnceAndClosingEndsTheMode) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Customize");
  EXPECT_EQ(form->BarManager(), f.Manager);
  // The owner is asked of Windows itself, since an owned window stays above its owner in the
  // z-order.
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), f.Form->Handle()) << "it stays above the form it customizes";
  EXPECT_EQ(TCustomizedForm::Entries(form->ToolbarList()), (Texts{"Menu", "Standard", "Formatting"}));
  EXPECT_EQ(form->ToolbarList()->ItemIndex(), 0) << "the first visible bar";

  // Another manager cannot open a second window.
  TCustomizedForm other;
  // The mode is set directly, because Open would hand back the first manager's window. The refusal
  // must show in two ways: the second manager is not customizing, and the window is still the
  // first one's.
  other.Manager->SetCustomizingMode(true);
  EXPECT_FALSE(other.Manager->IsCustomizing());
  EXPECT_EQ(dxBarGetCustomizingForm(), form);

  // Closing takes effect through messages, so the queue is pumped before the window is looked for.
  form->BCloseClick(nullptr);
  PumpMessages();
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
  EXPECT_FALSE(f.Manager->IsCustomizing());
  // Ending a mode that has already ended must do nothing; in particular it must not bring the
  // window back.
  f.Manager->SetCustomizingMode(false);
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
}

TEST(BarCustomizingForm, ButtonsAreAsWideAsTheirCaptionsInTheManagersFont) {
  TCustomizedForm f;
  // Changed before opening, and to a size of its own, so that widths computed from some other font
  // would not match.
  f.Manager->Font()->SetSize(14);
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  // Measures with the same font on a canvas of its own, so the expected widths do not come from
  // the window under test.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(f.Manager->Font());
  TButton* close = form->Button("BClose");
  EXPECT_EQ(close->Width(), measure.Canvas()->TextWidth("Close") + 49);
  // The right edge is fixed and the left one follows the width: a caption 40 pixels wide gives a
  // width of 89 and a left edge of 268.
  EXPECT_EQ(close->Left() + close->Width(), 357) << "at the right margin";
  EXPECT_EQ(form->Button("BResetUsageData")->Width(), measure.Canvas()->TextWidth("Reset my usage data") + 17);
}

TEST(BarCustomizingForm, ToolbarsAreCreatedRenamedToggledAndDeleted) {
  TCustomizedForm f;
  TNameAnswers answers;
  // The new bar takes "Mine" and the later rename takes "Ours"; a third question would find no
  // answer.
  answers.Names = {"Mine", "Ours"};
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);

  form->BNewClick(nullptr);
  // The window proposes a name of its own for a new bar, and the answer then replaces it.
  EXPECT_EQ(answers.Asked, (Texts{"Custom 1"}));
  TdxBar* mine = f.Manager->FindBarByCaption("Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->Visible());
  EXPECT_EQ(mine->DockingStyle(), dsNone) << "a new bar floats";
  {
    // Empty, its window still shows the whole caption beside the close
    // button and the mark, and the height of a button below it.
    TdxBarControl* window = mine->Control();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    TBitmap measure;
    measure.Canvas()->Font()->Assign(f.Manager->Font());
    // The close button and the mark are taken to be as wide as the caption is high, hence twice
    // this value beside the text. With a caption 18 high and a text 30 wide, the window must be at
    // least 66 wide.
    int captionButton = window->GetCaptionRect().Height();
    EXPECT_GE(window->Width(), measure.Canvas()->TextWidth("Mine") + 2 * captionButton);
    EXPECT_GE(window->ClientHeight(), f.Manager->ButtonHeight());
  }
  // The new bar is selected at once, which is why the rename below needs no selection first.
  EXPECT_EQ(form->BarOfEntry(form->ToolbarList()->ItemIndex()), mine);
  EXPECT_TRUE(form->Button("BRename")->Enabled());
  EXPECT_TRUE(form->Button("BDelete")->Enabled());

  form->BRenameClick(nullptr);
  EXPECT_EQ(mine->Caption(), "Ours");
  EXPECT_EQ(TCustomizedForm::Entries(form->ToolbarList()), (Texts{"Menu", "Standard", "Formatting", "Ours"}));

  // Space toggles the selected bar; the main menu cannot be closed.
  form->ToolbarList()->SetItemIndex(2);
  // Passed as a variable and set again before the second press, so that press does not depend on
  // what the handler left in it.
  uint16_t key = VK_SPACE;
  form->LToolbarsKeyDown(nullptr, key, {});
  EXPECT_TRUE(f.Manager->FindBarByCaption("Formatting")->Visible());
  form->ToolbarList()->SetItemIndex(0);
  key = VK_SPACE;
  form->LToolbarsKeyDown(nullptr, key, {});
  EXPECT_TRUE(f.Manager->FindBarByCaption("Menu")->Visible());
  // The handler is called directly so that the buttons are brought up to date for the entry just
  // selected.
  form->LToolbarsClick(nullptr);
  EXPECT_FALSE(form->Button("BDelete")->Enabled()) << "the main menu cannot be deleted";

  // A press in an entry's check square toggles its bar; beside it, not.
  TListBox* list = form->ToolbarList();
  // Entry 1 is Standard, because the hidden bar is not listed.
  TRect entry = list->ItemRect(1);
  TdxBar* standard = f.Manager->FindBarByCaption("Standard");
  // The check square is as wide as the entry is high. With a height of 16 this press lands 8
  // pixels from the left edge, in the middle of the square; the next one lands at 36, over the
  // caption.
  form->LToolbarsMouseDown(nullptr, mbLeft, {}, entry.Left + entry.Height() / 2, entry.Top + 2);
  EXPECT_FALSE(standard->Visible());
  form->LToolbarsMouseDown(nullptr, mbLeft, {}, entry.Left + entry.Height() + 20, entry.Top + 2);
  // Still hidden from the press before: a second toggle would have shown it again.
  EXPECT_FALSE(standard->Visible());
  // The double click handler receives no coordinates, so the entry it is to act on is selected
  // first.
  list->SetItemIndex(1);
  form->LToolbarsDblClick(nullptr);
  EXPECT_TRUE(standard->Visible()) << "a double click anywhere on the entry";

  // Deleting the last entry selects the new last.
  form->ToolbarList()->SetItemIndex(3);
  // Entry 3 is "Ours", the last of four. The count is taken from the manager, which also holds the
  // hidden bar, so only the difference of one is checked.
  int bars = f.Manager->Bars()->Count();
  form->BDeleteClick(nullptr);
  EXPECT_EQ(f.Manager->Bars()->Count(), bars - 1);
  EXPECT_EQ(f.Manager->FindBarByCaption("Ours"), nullptr);
  EXPECT_EQ(form->ToolbarList()->ItemIndex(), 2);
}

TEST(BarCustomizingForm, CommandsFollowTheCategoryAndOptionsWriteTheManager) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(form->CategoryList()), (Texts{"File", "Edit"}));
  // The first category is already chosen when the window opens, so its commands are listed without
  // a click.
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (Texts{"&Open", "Save"}));
  form->CategoryList()->SetItemIndex(1);
  // Selecting by code is followed by the click handler, which refills the command list for the new
  // category.
  form->LCategoriesClick(nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (Texts{"Cut"}));
  form->CommandList()->SetItemIndex(0);
  form->LCommandsClick(nullptr);
  // The text is the description AddItem gave the item, not its caption.
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("LabelDescription"))->Caption(), "Cut it");

  TCheckBox* hints = form->Option("CBShowHint");
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->Checked());
  // Changing the box is enough to write the manager. The shortcut option only matters while hints
  // are shown, so its box is disabled along with it.
  hints->SetChecked(false);
  EXPECT_FALSE(f.Manager->ShowHint());
  EXPECT_FALSE(form->Option("CBShowShortCutInHint")->Enabled());
  EXPECT_TRUE(ShownOnItsPage(form->Option("CBMenusShowRecentItemsFirst")));

  // The first window is closed completely before the style changes, so what is checked next is how
  // a new window opens in that style, not how an open one follows it.
  form->BCloseClick(nullptr);
  PumpMessages();
  f.Manager->SetStyle(bmsStandard);
  form = f.Open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(ShownOnItsPage(form->Option("CBMenusShowRecentItemsFirst"))) << "no personalized menus in the standard look";
}

TEST(BarCustomizingForm, TheOptionsPageShowsThePanelOfTheLookWithItsHeadings) {
  // The two panels are given by component name. The headings are listed from top to bottom, since
  // the loop over them also checks their order; none means that the panel starts straight with its
  // options.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    const char* shown;
    const char* hidden;
    std::vector<const char*> headings;
  };
  const TCase cases[] = {
      {"standard look", bmsStandard, "PanelStandardOptions", "PanelEnhancedOptions", {}},
      {"flat look", bmsFlat, "PanelEnhancedOptions", "PanelStandardOptions", {"Personalized", "Other"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a form and a manager of its own, so nothing set for one look reaches the next.
    TCustomizedForm f;
    f.Manager->SetStyle(c.style);
    TdxBarCustomizingForm* form = f.Open();
    ASSERT_NE(form, nullptr);
    form->ShowPage(2);
    PumpMessages();
    // Gives null both for an unknown name and for a component that is not a control, so the null
    // checks below cover either.
    auto control = [&](const std::string& name) { return dynamic_cast<TControl*>(form->FindComponent(name)); };
    TControl* panel = control(c.shown);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(control(c.hidden), nullptr);
    EXPECT_TRUE(ShownOnItsPage(panel));
    EXPECT_FALSE(control(c.hidden)->Visible());
    // Every option of the look sits on its panel; the first line of the
    // standard panel is its first option, with no empty band above it.
    for (const char* option : {"CBLargeIcons", "CBShowHint", "CBShowShortCutInHint"}) {
      SCOPED_TRACE(option);
      ASSERT_NE(form->Option(option), nullptr);
      EXPECT_EQ(form->Option(option)->Parent(), panel);
      EXPECT_TRUE(ShownOnItsPage(form->Option(option)));
    }
    if (c.headings.empty()) { EXPECT_LE(form->Option("CBLargeIcons")->Top(), 8); }
    // Starts at the top of the panel. After each heading it holds that label's bottom, so the next
    // heading must lie wholly below it.
    int previousBottom = 0;
    for (const char* heading : c.headings) {
      SCOPED_TRACE(heading);
      TControl* label = control(std::string("Label") + heading);
      TControl* bevel = control(std::string("Bevel") + heading);
      ASSERT_NE(label, nullptr);
      ASSERT_NE(bevel, nullptr);
      EXPECT_EQ(label->Parent(), panel);
      EXPECT_EQ(bevel->Parent(), panel);
      EXPECT_GE(label->Top(), previousBottom) << "headings in order, each above its options";
      // The line runs from the end of the heading's text to the panel's margin.
      EXPECT_EQ(bevel->Left(), label->Left() + label->Width());
      // A margin of 8 is kept: in a panel 340 wide the line ends at 332, however long the
      // heading's text is.
      EXPECT_EQ(bevel->Left() + bevel->Width(), panel->Width() - 8);
      // The line passes beside the text, so its top has to fall strictly within the label's
      // height.
      EXPECT_GT(bevel->Top(), label->Top());
      EXPECT_LT(bevel->Top(), label->Top() + label->Height());
      previousBottom = label->Top() + label->Height();
    }
    if (!c.headings.empty()) {
      // The tops must come in this order: Personalized, recent items first, Other, large icons. A
      // box placed under the wrong heading breaks one of the three comparisons.
      EXPECT_GT(form->Option("CBMenusShowRecentItemsFirst")->Top(), control("LabelPersonalized")->Top());
      EXPECT_LT(form->Option("CBMenusShowRecentItemsFirst")->Top(), control("LabelOther")->Top());
      EXPECT_GT(form->Option("CBLargeIcons")->Top(), control("LabelOther")->Top());
    }
    // The next case opens a window of its own, which is refused as long as this one is open.
    form->BCloseClick(nullptr);
    PumpMessages();
  }
}

TEST(BarCustomizingForm, TheNameDialogNeedsANameAndRefusesAnotherBarsName) {
  TCustomizedForm f;
  // Created without an owner and never shown; the scope guard frees it even when an assertion
  // leaves the test early.
  TdxBarNameEd* dialog = TCustomForm::Create<TdxBarNameEd>(nullptr);
  TScopeExit free([&] { dialog->Free(); });
  std::vector<std::string> errors;
  // Collects the messages instead of showing them. The guard after it removes the proc, because it
  // refers to a local vector.
  TdxBarNameEd::SetErrorProc([&](const std::string& text) { errors.push_back(text); });
  TScopeExit reset([] { TdxBarNameEd::SetErrorProc(nullptr); });
  TdxBar* standard = f.Manager->FindBarByCaption("Standard");
  // The bar being renamed is handed over along with its name, so that the dialog can tell it from
  // the other bars: keeping "Standard" for it is no conflict.
  dialog->Setup("Standard", 0, 1, standard, f.Manager);
  EXPECT_EQ(dialog->Caption(), "Rename Toolbar");
  EXPECT_TRUE(dialog->BOK()->Enabled());
  // The OK button follows the text as it changes: an empty name disables it at once, before any
  // attempt to close.
  dialog->EName()->SetText("");
  EXPECT_FALSE(dialog->BOK()->Enabled());

  // The close queries below are asked as if the dialog had been confirmed.
  dialog->SetModalResult(mrOk);
  // The bar's own name is accepted and another bar's is refused. The same letters in another case
  // count as a different name, so the comparison is case sensitive.
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"Standard", true}, {"Formatting", false}, {"formatting", true}};
  for (const Case& c : cases) {
    dialog->EName()->SetText(c.name);
    bool canClose = true;
    // Starts as true and is passed as a variable; the handler refuses by turning it to false.
    dialog->FormCloseQuery(dialog, canClose);
    EXPECT_EQ(canClose, c.accepted) << c.name;
  }
  // Exactly one message for three names: the accepted ones must not report anything.
  EXPECT_EQ(errors, (Texts{"A toolbar named 'Formatting' already exists. Type another name."}));
}

// Each dialog the window runs is owned by it: closing the dialog gives the
// activation straight back to the window, never to the customized form
// (which would then rise over its floating bars).
TEST(BarCustomizingForm, ItsDialogsAreOwnedByTheWindow) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  struct Case {
    const char* name;
    // A function rather than a ready dialog, so that each dialog is created inside the loop, while
    // the window is open. All three are created with a null owner, so the ownership checked below
    // has to come from the open window.
    std::function<TCustomForm*()> create;
  } cases[] = {
      {"name dialog", [] { return TCustomForm::Create<TdxBarNameEd>(nullptr); }},
      {"new item dialog", [] { return TCustomForm::Create<TdxBarItemAddEditor>(nullptr); }},
      {"group items picker", [] { return TCustomForm::Create<TfrmAddGroupItems>(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomForm* dialog = c.create();
    TScopeExit free([&] { dialog->Free(); });
    // Asking for the handle creates the dialog's window; it need not be shown for its owner to be
    // known.
    EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), form->Handle());
  }
}

TEST(BarCustomizingForm, PaintersDrawCommandsLikeTheirBars) {
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  TRect r{0, 0, 200, 22};

  f.Manager->SetStyle(bmsStandard);
  // The painter is chosen by the manager's style at the time of the call, so it is fetched again
  // after each change of style. The pointers can be compared, because the same choice gives the
  // same painter.
  TdxBarCustomizingFormPainterClass standard = dxBarCustomizingFormPainterFor(f.Manager);
  standard->DrawButtonItem(canvas, r, false, "Open", open);
  // Column 5 lies in the part kept for the glyph and column 150 in the caption part, well past the
  // text. The pair tells a painter that fills the whole entry from one that treats the two parts
  // differently.
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clBtnFace));
  standard->DrawButtonItem(canvas, r, true, "Open", open);
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clHighlight)) << "no glyph: the selected column is highlighted";
  EXPECT_EQ(canvas->Pixels(150, 5), ColorToRGB(clHighlight));

  f.Manager->SetStyle(bmsFlat);
  TdxBarCustomizingFormPainterClass flat = dxBarCustomizingFormPainterFor(f.Manager);
  EXPECT_NE(flat, standard);
  flat->DrawButtonItem(canvas, r, false, "Open", open);
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(canvas->Pixels(150, 5), ColorToRGB(clWindow));
  open->SetButtonStyle(bsDropDown);
  flat->DrawButtonItem(canvas, r, true, "Open", open);
  // The arrow box takes the last 13 columns, so its frame begins at column 187. The top row there
  // must match the corner pixel, and the next check makes sure that this colour is not simply the
  // fill.
  EXPECT_EQ(canvas->Pixels(0, 0), canvas->Pixels(200 - 13, 0)) << "a frame around all and the arrow box";
  EXPECT_NE(canvas->Pixels(0, 0), ColorToRGB(flat->GetItemColor(true, open)));

  f.Manager->SetStyle(bmsOffice11);
  EXPECT_NE(dxBarCustomizingFormPainterFor(f.Manager), flat);

  // The list follows the bars' own painter: the themed style draws its
  // bars in the enhanced look without themes, and so the list.
  if (!dxThemesAvailable()) {
    f.Manager->SetStyle(bmsXP);
    EXPECT_EQ(dxBarCustomizingFormPainterFor(f.Manager), standard);
  }
  // From here on the theme calls go to the fake library, so the themed painter can be checked
  // whether or not the system has themes.
  TFakeThemeLibrary library;
  // The detour makes the next line a real change of style even when the branch above has already
  // set bmsXP, so the painter is chosen anew with the library present.
  f.Manager->SetStyle(bmsFlat);
  f.Manager->SetStyle(bmsXP);
  EXPECT_NE(dynamic_cast<const TdxBarCustomizingFormXPPainter*>(dxBarCustomizingFormPainterFor(f.Manager)), nullptr);
}

TEST(BarCustomizingForm, CommandGlyphsGoThroughTheBarGlyphRoutine) {
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  // Red with a transparent bottom-left pixel (magenta).
  constexpr TColor Red = RGBToColor(200, 40, 0), Clear = RGBToColor(255, 0, 255);
  auto glyph = MakeBitmap(16, 16, Red, pf24bit);
  // Row 15 is the last of the 16, so this is the bottom-left pixel, the one whose colour marks
  // transparency.
  glyph->Canvas()->SetPixels(0, 15, Clear);
  open->SetGlyph(glyph.get());
  // The depth is fixed so that the glyph drawing does not vary with the screen the test runs on;
  // zero in the guard lifts the setting again.
  dxBarSetScreenDepthForTesting(32);
  TScopeExit depth([] { dxBarSetScreenDepthForTesting(0); });
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  TRect r{0, 0, 200, 22};
  // Moves each channel three tenths of the way to 255, with MulDiv rounding to the nearest. For
  // the red used here, 200, 40 and 0 become 217, 105 and 77.
  auto faded = [](TColor c) {
    auto up = [](int v) { return static_cast<uint8_t>(v + MulDiv(255 - v, 3, 10)); };
    return RGBToColor(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
  };
  // The glyph lies centred in its column: (3, 3) to (19, 19) in a
  // 23-wide column and in the flat looks' 22-wide square alike.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool selected;
    TColor inside;       // a pixel inside the glyph
    TColor transparent;  // its bottom-left pixel
    TColor beside;       // the pixel right and below its last one
  } cases[] = {
      {"standard", bmsStandard, false, Red, clBtnFace, clBtnFace},
      {"standard selected: raised column, glyph as it is", bmsStandard, true, Red, clBtnFace, clBtnFace},
      {"flat idle: faded", bmsFlat, false, faded(Red), clBtnFace, clBtnFace},
      {"flat selected: raised over its shadow", bmsFlat, true, Red, TdxBarItemControlFlatPainterMeta::HotColor(),
       clBtnShadow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Manager->SetStyle(c.style);
    // Wiped to white before each case, a colour none of the cases expects, so that pixels left
    // from the case before cannot satisfy a check.
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(r);
    dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, r, c.selected, "Open", open);
    EXPECT_EQ(canvas->Pixels(10, 10), ColorToRGB(c.inside));
    // The glyph starts at (3, 3), so its bottom-left pixel, (0, 15), lands at (3, 18).
    EXPECT_EQ(canvas->Pixels(3, 18), ColorToRGB(c.transparent));
    // Columns and rows 3 to 18 belong to the glyph, so (19, 19) is the first pixel diagonally
    // beyond it, where the shadow of a raised glyph shows.
    EXPECT_EQ(canvas->Pixels(19, 19), ColorToRGB(c.beside));
  }
  // Office11 keeps the column's fill under the glyph's transparent pixel.
  f.Manager->SetStyle(bmsOffice11);
  dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, r, false, "Open", open);
  EXPECT_EQ(canvas->Pixels(10, 10), ColorToRGB(Red));
  EXPECT_EQ(canvas->Pixels(3, 18), canvas->Pixels(3, 20)) << "the band below the glyph, in the same column";
  EXPECT_EQ(canvas->Pixels(0, 20), ColorToRGB(dxOffice11MenuIndentColor1)) << "the band starts in its first colour";
}

TEST(BarCustomizingForm, Office11CommandsHaveTheMenusGradientGlyphBand) {
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  // Set before the colours are saved and replaced: entering this style computes them, which would
  // overwrite values put there earlier.
  f.Manager->SetStyle(bmsOffice11);
  // Colours far apart, so that the gradient shows.
  TColor saved1 = dxOffice11MenuIndentColor1, saved2 = dxOffice11MenuIndentColor2;
  // The colours are global and shared by every Office11 painter, so they are put back even when
  // the test ends early.
  TScopeExit restore([&] {
    dxOffice11MenuIndentColor1 = saved1;
    dxOffice11MenuIndentColor2 = saved2;
  });
  dxOffice11MenuIndentColor1 = RGBToColor(255, 255, 255);
  dxOffice11MenuIndentColor2 = RGBToColor(0, 0, 160);
  auto bitmap = MakeBitmap(200, 22, clBlack, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, TRect{0, 0, 200, 22}, false, "Open", open);
  // The band is 22 columns wide, 0 to 21, so these are its first, middle and last columns.
  TColor left = canvas->Pixels(0, 5), middle = canvas->Pixels(11, 5), right = canvas->Pixels(21, 5);
  EXPECT_EQ(left, ColorToRGB(dxOffice11MenuIndentColor1));
  // Red is compared because it falls all the way from 255 to 0 between the two colours, while blue
  // only goes from 255 to 160.
  EXPECT_GT(GetRValue(left), GetRValue(middle));
  EXPECT_GT(GetRValue(middle), GetRValue(right)) << "darker towards the band's right edge";
  // The gradient runs across and not down, so two rows of one column must match exactly.
  EXPECT_EQ(canvas->Pixels(11, 5), canvas->Pixels(11, 17)) << "the same down each column";
  EXPECT_EQ(canvas->Pixels(100, 5), ColorToRGB(dxOffice11MenuColor)) << "the caption part in the menu colour";
  // Selected, the whole entry is the hot colour inside its frame.
  dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, TRect{0, 0, 200, 22}, true, "Open", open);
  EXPECT_EQ(canvas->Pixels(11, 5), ColorToRGB(dxOffice11HotColor));
  EXPECT_EQ(canvas->Pixels(0, 5), ColorToRGB(dxOffice11SelectedBorderColor));
}

// Edit and combo commands: the caption, then a box as each look draws
// edits, with a combo's button at its right end.
TEST(BarCustomizingForm, EditAndComboCommandsAreDrawnAsTheirLookDrawsEdits) {
  TCustomizedForm f;
  auto* edit = new TdxBarEdit(f.Form.get());
  edit->SetBarManager(f.Manager);
  edit->SetCaption("Find");
  auto* combo = new TdxBarCombo(f.Form.get());
  combo->SetBarManager(f.Manager);
  combo->SetCaption("Find");
  // The choice between the two ways of drawing goes by the kind of item: a combo counts as an edit
  // command, a plain button does not.
  EXPECT_TRUE(dxBarCustomizingFormIsEditCommand(edit));
  EXPECT_TRUE(dxBarCustomizingFormIsEditCommand(combo));
  EXPECT_FALSE(dxBarCustomizingFormIsEditCommand(f.AddItem("Cut", 1)));
  auto bitmap = MakeBitmap(200, 22, clBlack, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  const TRect r{0, 0, 200, 22};
  // Measured on the canvas that is drawn on, so that the box positions derived from it follow
  // whatever font that canvas has.
  const int w = canvas->TextWidth("Find");
  const TColor hot = TdxBarItemControlFlatPainterMeta::HotColor();
  f.Manager->SetStyle(bmsOffice11);  // the Office11 colours below are computed
  // Counts the pixels of an area whose red and green are both below 64. Blue is not looked at, so
  // a dark blue arrow counts like a black one. The bitmap is black before each case, so a spot the
  // painter leaves unpainted counts as well.
  auto dark = [&](const TRect& area) {
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (GetRValue(canvas->Pixels(x, y)) < 64 && GetGValue(canvas->Pixels(x, y)) < 64) ++n;
    return n;
  };
  struct TPixel {
    int x, y;
    TColor color;
  };
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    bool selected;
    TdxBarItem* item;
    // Single points with the colour expected there, chosen on both sides of each border, so that a
    // box shifted by one pixel fails.
    std::vector<TPixel> pixels;
    TRect arrow;  // where the combo's down arrow lies (empty: no arrow)
  };
  // Standard: caption to w + 3, a 4-pixel gap, the box twice framed in the
  // gap's colour, the inside in the window colour; a combo's button is the
  // last 11 columns inside the frames, framed in the highlight colour.
  // Flat: caption to w + 11, the box framed once in the shadow colour; a
  // selected combo's button is framed in the highlight colour over the box's
  // frame, filled with the hot colour. Office11: a glyph column, the caption
  // to 22 + w + 16, the box framed in the owner-bar colour.
  const int sb = w + 7;        // standard box
  // With a caption 20 pixels wide the boxes start at 27 in the standard look, 31 in the flat look
  // and 58 in Office11.
  const int fb = w + 11;       // flat box
  const int ob = 22 + w + 16;  // Office11 box
  // The right ends follow from the width of 200. Two frames leave 197 as the last inner column, so
  // the standard button of 11 columns covers 187 to 197; one frame leaves 198, so the flat button
  // covers 188 to 198. The selected flat button also takes in the frames and runs from 187 to 199.
  // The colours are copied into the table here, so they must have been computed already.
  std::vector<TCase> cases = {
      {"standard edit", bmsStandard, false, edit,
       {{1, 10, clBtnFace}, {w + 5, 10, clBtnFace}, {sb, 10, clBtnFace}, {sb + 1, 10, clBtnFace},
        {sb + 2, 10, clWindow}, {197, 10, clWindow}, {198, 10, clBtnFace}},
       {}},
      {"standard combo", bmsStandard, false, combo,
       {{sb + 2, 10, clWindow}, {185, 10, clWindow}, {186, 10, clBtnHighlight}, {187, 10, clBtnHighlight},
        {188, 4, clBtnFace}, {197, 10, clBtnHighlight}},
       TRect{188, 3, 197, 19}},
      {"standard selected edit", bmsStandard, true, edit,
       {{1, 10, clHighlight}, {w + 5, 10, clBtnFace}, {sb, 10, clBtnShadow}, {sb + 1, 10, clBtnFace},
        {sb + 2, 10, clWindow}},
       {}},
      {"flat edit", bmsFlat, false, edit,
       {{1, 10, clWindow}, {fb, 10, clBtnShadow}, {fb + 1, 10, clWindow}, {199, 10, clBtnShadow}},
       {}},
      {"flat selected combo", bmsFlat, true, combo,
       {{1, 10, hot}, {fb, 10, clHighlight}, {fb + 1, 10, clWindow}, {186, 10, clWindow}, {187, 10, clHighlight},
        {188, 4, hot}, {199, 10, clHighlight}},
       TRect{188, 1, 199, 21}},
      {"flat combo", bmsFlat, false, combo,
       {{187, 10, clBtnHighlight}, {188, 10, clBtnHighlight}, {189, 4, clWindow}, {198, 10, clBtnHighlight}},
       TRect{189, 2, 198, 20}},
      {"office11 combo", bmsOffice11, false, combo,
       {{0, 10, dxOffice11MenuIndentColor1}, {23, 10, dxOffice11MenuColor}, {ob, 10, dxOffice11OwnerBarColor},
        {ob + 1, 10, clWindow}, {186, 10, clWindow}, {189, 4, dxOffice11OwnerBarColor}},
       TRect{189, 2, 198, 20}},
      {"office11 selected combo", bmsOffice11, true, combo,
       {{0, 10, dxOffice11SelectedBorderColor}, {5, 10, dxOffice11HotColor}, {23, 10, dxOffice11HotColor},
        {ob, 10, dxOffice11SelectedBorderColor}, {ob + 1, 10, clWindow}, {188, 4, dxOffice11HotColor}},
       TRect{188, 1, 199, 21}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Manager->SetStyle(c.style);
    // Black marks whatever the painter leaves out: a gap in the box would show up in the dark
    // count at the end.
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(r);
    dxBarCustomizingFormPainterFor(f.Manager)->DrawEditItem(canvas, r, c.selected, "Find", c.item);
    for (const TPixel& p : c.pixels)
      EXPECT_EQ(canvas->Pixels(p.x, p.y), ColorToRGB(p.color)) << "at " << p.x << ", " << p.y;
    // Edits have an empty rectangle here and so skip the arrow check.
    if (c.arrow.Width() > 0) {
      EXPECT_GT(dark(c.arrow), 3) << "the down arrow";
    }
    // Columns 150 to 179 lie inside the box in all three looks, to the right of the caption and to
    // the left of a combo's button at 186. Any dark pixel there is stray text or an unpainted
    // spot.
    EXPECT_EQ(dark(TRect{150, 3, 180, 19}), 0) << "an empty box";
  }
}

TEST(BarCustomizingForm, SubItemsShowAnArrowAndReplacingContainersParentheses) {
  TCustomizedForm f;
  auto* sub = new TdxBarSubItem(f.Form.get());
  sub->SetBarManager(f.Manager);
  auto* list = new TdxBarListItem(f.Form.get());
  list->SetBarManager(f.Manager);
  TdxBarButton* button = f.AddItem("Cut", 1);
  // The parentheses mark an item that is replaced by others where it stands; a submenu keeps its
  // caption as it is.
  EXPECT_EQ(dxBarCustomizingFormCommandCaption(list, "Windows"), "(Windows)");
  EXPECT_EQ(dxBarCustomizingFormCommandCaption(sub, "File"), "File");
  auto bitmap = MakeBitmap(200, 22, clBlack, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat}) {
    f.Manager->SetStyle(style);
    TdxBarCustomizingFormPainterClass painter = dxBarCustomizingFormPainterFor(f.Manager);
    // The arrow's middle row: from (191, 10) three pixels to the right.
    painter->DrawButtonItem(canvas, TRect{0, 0, 200, 22}, false, "File", sub);
    // The arrow's widest row starts at column 191, so this pixel and the one two to its right both
    // have the text colour.
    EXPECT_EQ(canvas->Pixels(191, 10), ColorToRGB(painter->GetTextColor(false)));
    EXPECT_EQ(canvas->Pixels(193, 10), ColorToRGB(painter->GetTextColor(false)));
    // The type is spelled out because the two pointers have different classes and the list needs
    // their common base.
    for (TdxBarItem* item : std::initializer_list<TdxBarItem*>{button, list}) {
      painter->DrawButtonItem(canvas, TRect{0, 0, 200, 22}, false, "Cut", item);
      // The same pixel must show the plain fill, which also proves that the arrow of the drawing
      // before has been painted over.
      EXPECT_EQ(canvas->Pixels(191, 10), ColorToRGB(painter->GetItemColor(false, item))) << "no arrow";
    }
  }
}

TEST(BarCustomizingForm, TheThemedListShowsASelectedButtonAsTheHotToolBarButton) {
  // Declared before the fixture, so it is there when the form is made and is destroyed only after
  // the form has gone.
  TFakeThemeLibrary library;
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  glyph->Canvas()->SetPixels(0, 15, clBlue);
  open->SetGlyph(glyph.get());
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  // Used directly rather than chosen through a style, so the test depends only on this painter.
  TdxBarCustomizingFormXPPainter xp;
  // Drops the calls made while the form was being built, leaving only those of the two drawings
  // below.
  library.Calls.clear();
  xp.DrawButtonItem(bitmap->Canvas(), TRect{0, 0, 200, 22}, false, "Open", open);
  // An unselected command must not reach the theme at all, which also leaves the recorded list
  // empty for the next drawing.
  EXPECT_TRUE(library.CallsOf("DrawThemeBackground").empty());
  xp.DrawButtonItem(bitmap->Canvas(), TRect{0, 0, 200, 22}, true, "Open", open);
  TThemeCall hot{"DrawThemeBackground", L"ToolBar", 1, 2, TRect{0, 0, 23, 22}};
  // The whole list is compared, so a second background call would fail as well. The rectangle is
  // the glyph column, 23 wide, and not the entire entry.
  EXPECT_EQ(library.CallsOf("DrawThemeBackground"), std::vector<TThemeCall>{hot});
  // The glyph is drawn over the button, which shows beside it.
  EXPECT_EQ(bitmap->Canvas()->Pixels(10, 10), ColorToRGB(clRed));
}

TEST(BarCustomizingForm, AManagerGoingAwayClosesItsWindow) {
  auto f = std::make_unique<TCustomizedForm>();
  ASSERT_NE(f->Open(), nullptr);
  // Destroys the manager along with its owner, after which the fixture's destructor must not touch
  // it.
  f->Form.reset();
  // Checked before any pump: the window has to go together with its manager, not at some later
  // message.
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
  // Delivers what the closing may have left in the queue, so that it does not run into the next
  // test.
  PumpMessages();
}

TEST(BarCustomizingForm, TheWindowFollowsOptionStyleBarAndItemChangesMadeElsewhere) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  // Options set by code show at once, with the boxes they enable.
  struct TOption {
    const char* box;
    std::function<void(bool)> set;
    // The box that is enabled only while this option is on, or null if there is none.
    const char* dependent;
  } options[] = {
      {"CBShowHint", [&](bool v) { f.Manager->SetShowHint(v); }, "CBShowShortCutInHint"},
      {"CBMenusShowRecentItemsFirst", [&](bool v) { f.Manager->SetMenusShowRecentItemsFirst(v); },
       "CBShowFullMenusAfterDelay"},
      {"CBShowFullMenusAfterDelay", [&](bool v) { f.Manager->SetShowFullMenusAfterDelay(v); }, nullptr},
      {"CBShowShortCutInHint", [&](bool v) { f.Manager->SetShowShortCutInHint(v); }, nullptr},
      {"CBLargeIcons", [&](bool v) { f.Manager->SetLargeIcons(v); }, nullptr},
  };
  for (const TOption& o : options) {
    SCOPED_TRACE(o.box);
    // Both values in turn, so at least one is a real change whatever the option starts with.
    // Ending with true leaves the option on for the rows after it.
    for (bool value : {false, true}) {
      o.set(value);
      EXPECT_EQ(form->Option(o.box)->Checked(), value);
      if (o.dependent) {
        EXPECT_EQ(form->Option(o.dependent)->Enabled(), value);
      }
    }
  }
  // The style: the standard look has no personalized menus; the flat one
  // lists commands on the window colour.
  f.Manager->SetStyle(bmsStandard);
  EXPECT_FALSE(ShownOnItsPage(form->Option("CBMenusShowRecentItemsFirst")));
  EXPECT_EQ(form->CommandList()->Color(), clBtnFace);
  f.Manager->SetStyle(bmsFlat);
  EXPECT_TRUE(ShownOnItsPage(form->Option("CBMenusShowRecentItemsFirst")));
  EXPECT_EQ(form->CommandList()->Color(), clWindow);

  // A bar renamed or made unclosable elsewhere: its entry and buttons.
  TListBox* bars = form->ToolbarList();
  // Index 3 in the manager but entry 2 in the window, because the hidden bar counts only in the
  // manager. The check with BarOfEntry guards this mapping.
  TdxBar* formatting = f.Manager->Bars()->Items(3);
  bars->SetItemIndex(2);
  ASSERT_EQ(form->BarOfEntry(2), formatting);
  // No handler is called here: the window has to notice the change by itself and rebuild its
  // entries without losing the selection.
  formatting->SetCaption("Format");
  EXPECT_EQ(TCustomizedForm::Entries(bars), (std::vector<std::string>{"Menu", "Standard", "Format"}));
  EXPECT_EQ(bars->ItemIndex(), 2) << "the selection stays";
  EXPECT_TRUE(form->Button("BDelete")->Enabled());
  // The delete button must react although the selection has not changed; only a property of the
  // selected bar has.
  formatting->SetAllowClose(false);
  EXPECT_FALSE(form->Button("BDelete")->Enabled()) << "a bar that may not close cannot be deleted";

  // At run time an item that joins the category shown appears in its list.
  form->CategoryList()->SetItemIndex(1);
  form->LCategoriesClick(nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (std::vector<std::string>{"Cut"}));
  form->CommandList()->SetItemIndex(0);
  // Nothing is clicked afterwards, so the entry can only come from the window following the
  // manager.
  f.AddItem("&Paste", 1);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (std::vector<std::string>{"Cut", "&Paste"}));
  EXPECT_EQ(form->CommandList()->ItemIndex(), 0) << "the selected command stays selected";
  f.AddItem("&Close", 0);
  EXPECT_EQ(form->CommandList()->Items()->Count(), 2) << "another category's item waits for its category";
}

TEST(BarCustomizingForm, TheWindowsOwnBarManagerTakesTheManagersFontStyleAndLookAndFeel) {
  TCustomizedForm f;
  // A size of its own: a scaled font would keep the system menu font's.
  f.Manager->SetScaled(false);
  f.Manager->Font()->SetName("Tahoma");
  f.Manager->Font()->SetSize(11);
  f.Manager->SetStyle(bmsOffice11);
  f.Manager->LookAndFeel()->SetKind(lfStandard);
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  TdxBarManager* own = form->OwnBarManager();
  ASSERT_NE(own, nullptr);
  // A manager apart from the one customized: the window's own menus need items, and these must not
  // appear among the items the user is editing.
  ASSERT_NE(own, f.Manager);
  EXPECT_EQ(own->OwnerForm(), form);
  ASSERT_EQ(own->Categories()->Count(), 2);
  EXPECT_EQ(own->Categories()->Strings(0), "Categories");
  EXPECT_EQ(own->Categories()->Strings(1), "Commands");
  // The design-time menus are the window's own: the customized manager
  // gains no entries of theirs.
  for (TdxBarPopupMenu* menu : {form->CategoryMenu(), form->CommandMenu()}) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->BarManager(), own);
    EXPECT_EQ(menu->ItemLinks()->Count(), 6);
    for (int i = 0; i < menu->ItemLinks()->Count(); ++i)
      EXPECT_EQ(menu->ItemLinks()->Items(i)->Item()->BarManager(), own);
  }
  // Still just the three items the fixture made; the menu commands counted above all belong to the
  // other manager.
  EXPECT_EQ(f.Manager->GetItemCount(), 3);

  // On opening: the font, the style and the look and feel.
  EXPECT_EQ(own->Font()->Name(), "Tahoma");
  EXPECT_EQ(own->Font()->Size(), 11);
  EXPECT_EQ(own->Style(), bmsOffice11);
  EXPECT_EQ(own->LookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(own->GetPainterClass(), f.Manager->GetPainterClass());

  // On every change of either.
  struct TCase {
    const char* name;
    TdxBarManagerStyle style;
    TcxLookAndFeelKind kind;
    TColor listColor;
  } cases[] = {
      {"standard", bmsStandard, lfStandard, clBtnFace},
      {"flat", bmsFlat, lfStandard, clWindow},
      {"enhanced", bmsEnhanced, lfUltraFlat, clBtnFace},
      {"look and feel: standard", bmsUseLookAndFeel, lfStandard, clBtnFace},
      {"look and feel: ultra flat gives the flat look", bmsUseLookAndFeel, lfUltraFlat, clWindow},
      {"look and feel: flat gives the enhanced look", bmsUseLookAndFeel, lfFlat, clBtnFace},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Manager->SetStyle(c.style);
    f.Manager->LookAndFeel()->SetKind(c.kind);
    EXPECT_EQ(own->Style(), c.style);
    EXPECT_EQ(own->LookAndFeel()->Kind(), c.kind);
    // The effective style is compared besides the plain one, because under bmsUseLookAndFeel the
    // plain style stays the same while the kind changes the look.
    EXPECT_EQ(own->GetEffectiveStyle(), f.Manager->GetEffectiveStyle());
    EXPECT_EQ(own->GetPainterClass(), f.Manager->GetPainterClass());
    EXPECT_EQ(form->CommandList()->Color(), c.listColor);
  }
  // Another manager's changes are not the window's business.
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  // Belongs to a form of its own, so nothing ties it to the open window.
  auto* stranger = new TdxBarManager(other.get());
  stranger->SetStyle(bmsFlat);
  // The style left by the last row of the table; taking over the stranger's would give bmsFlat.
  EXPECT_EQ(own->Style(), bmsUseLookAndFeel);
}

TEST(BarCustomizingForm, ACommandClickShowsItsDescriptionAndLetsPendingPaintsThrough) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  // The commands page has to be in front, otherwise its list is not visible and has no pending
  // paint to check.
  form->ShowPage(1);
  PumpMessages();
  TListBox* list = form->CommandList();
  ASSERT_EQ(list->Items()->Count(), 2);
  // A drag detection may follow the click and keep the thread in its own
  // loop: the new selection must be on the screen before that.
  list->SetItemIndex(1);
  // Both windows are given a pending paint, and no message is pumped before the click. If they are
  // up to date afterwards, the handler itself has let the paints through.
  for (HWND window : {list->Handle(), form->Handle()}) {
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(GetUpdateRect(window, nullptr, FALSE));
  }
  form->LCommandsClick(list);
  EXPECT_FALSE(GetUpdateRect(list->Handle(), nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(form->Handle(), nullptr, FALSE));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("LabelDescription"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "Save it");
}

TEST(BarCustomizingForm, TheHelpButtonFollowsTheManagerAndAsksForItsHelp) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  TButton* help = form->Button("BHelp");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->Visible()) << "hidden by default";
  f.Manager->SetShowHelpButton(true);
  EXPECT_TRUE(help->Visible());
  // Without a glyph the button shows a question mark; once it has one, the caption is emptied to
  // make room for the picture.
  EXPECT_EQ(help->Caption(), "?");
  // A glyph set while the window is open shows on the button.
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  f.Manager->SetHelpButtonGlyph(&glyph);
  EXPECT_EQ(help->Caption(), "");
  // Asks the native button for its image, since the glyph must reach the control on screen and not
  // only the manager's property.
  EXPECT_NE(SendMessageW(help->Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  // A click: the manager's event, then help on its context.
  THelpRecorder recorder;
  std::string savedFile = Application->HelpFile();
  // Names a help file for the application, so that a request has somewhere to go; the old name is
  // restored by the guard.
  Application->SetHelpFile("tools.hlp");
  TScopeExit restoreFile([&] { Application->SetHelpFile(savedFile); });
  int clicks = 0;
  f.Manager->OnHelpButtonClick = [&](TObject*) { ++clicks; };
  // A context of zero means there is no topic: the event still fires, but help is not asked for.
  f.Manager->SetHelpContext(0);
  form->BHelpClick(help);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(recorder.Calls.empty()) << "no help without a context";
  f.Manager->SetHelpContext(42);
  form->BHelpClick(help);
  // The event comes with every click, with or without a context, so the count goes on to two.
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].Command, static_cast<unsigned>(HELP_CONTEXT));
  EXPECT_EQ(recorder.Calls[0].Data, 42u);
  f.Manager->SetShowHelpButton(false);
  EXPECT_FALSE(help->Visible());
}

TEST(BarCustomizingForm, TheCommandListDrawsItsEntriesByKindAndItsRoomBelowInThePaintersColour) {
  TCustomizedForm f;
  auto* edit = new TdxBarEdit(f.Form.get());
  edit->SetBarManager(f.Manager);
  edit->SetCaption("Find");
  // Put in the first category, the one shown on opening, where it becomes the third entry after
  // Open and Save.
  edit->SetCategory(0);
  f.Manager->SetStyle(bmsOffice11);
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  form->ShowPage(1);
  PumpMessages();
  TListBox* list = form->CommandList();
  ASSERT_EQ(TCustomizedForm::Entries(list), (Texts{"&Open", "Save", "Find"}));
  RECT client{};
  GetClientRect(list->Handle(), &client);
  // As large as the list's client area and filled with black, so any pixel still black after the
  // erase message was left alone.
  auto picture = MakeBitmap(client.right, client.bottom, clBlack, pf24bit);
  HDC dc = picture->Canvas()->Handle();
  // The entries paint all of themselves: erasing leaves them alone.
  SendMessageW(list->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  // Entry 2 is the last, so two pixels above its bottom is still inside an entry and two pixels
  // below is the free room. The list must be taller than its three entries for this.
  int below = list->ItemRect(2).Bottom;
  EXPECT_EQ(picture->Canvas()->Pixels(client.right / 2, below - 2), ColorToRGB(clBlack));
  EXPECT_EQ(picture->Canvas()->Pixels(client.right / 2, below + 2), ColorToRGB(dxOffice11MenuColor));
  EXPECT_EQ(picture->Canvas()->Pixels(client.right / 2, client.bottom - 1), ColorToRGB(dxOffice11MenuColor));
  // The edit command is drawn as an edit: its box in the window colour
  // beside the caption, framed in the owner-bar colour.
  DRAWITEMSTRUCT draw{};
  // Built by hand the way Windows does it for an owner-drawn list and sent to the list's parent,
  // which receives such messages. No state bits are set, so the entry is drawn as not selected.
  // The rectangle is moved to the top of the picture, as the painter goes by it and not by the
  // entry's place in the list.
  draw.CtlType = ODT_LISTBOX;
  draw.CtlID = GetDlgCtrlID(list->Handle());
  draw.itemID = 2;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hwndItem = list->Handle();
  draw.hDC = dc;
  draw.rcItem = RECT{0, 0, client.right, 22};
  SendMessageW(GetParent(list->Handle()), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  // Twenty pixels from the right edge lies inside the box, because an edit has no button there;
  // the very last column is its frame.
  EXPECT_EQ(picture->Canvas()->Pixels(client.right - 20, 10), ColorToRGB(clWindow));
  EXPECT_EQ(picture->Canvas()->Pixels(client.right - 1, 10), ColorToRGB(dxOffice11OwnerBarColor));
  // Taking the focus without a selection chooses the first entry.
  list->SetItemIndex(-1);
  list->SetFocus();
  PumpMessages();
  EXPECT_EQ(list->ItemIndex(), 0);
}

TEST(BarCustomizingForm, TheWindowShowsAndHidesWithItsOwnerForm) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(IsWindowVisible(form->Handle()));
  // Windows does not hide an owned window when its owner is hidden this way, so the customizing
  // window has to follow by its own doing.
  ShowWindow(f.Form->Handle(), SW_HIDE);
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(form->Handle())) << "hidden with its owner";
  // Hidden is not closed: the mode goes on, and the same window must come back later.
  EXPECT_EQ(dxBarGetCustomizingForm(), form) << "and still open";
  ShowWindow(f.Form->Handle(), SW_SHOWNA);
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(form->Handle())) << "shown again with it";
  // Moving the owner leaves the window where the user put it.
  RECT before{}, after{};
  GetWindowRect(form->Handle(), &before);
  // Only the position changes: size, z-order and activation are excluded by the flags, so a moved
  // window could only come from following the owner.
  SetWindowPos(f.Form->Handle(), nullptr, 60, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  GetWindowRect(form->Handle(), &after);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);
}

// The application's main form in the MDI test (made as the program makes
// its main form).
class TCustomizingFrameTestForm : public TForm {
  // Gives the class its StaticClass, which CreateForm needs in order to construct the form from a
  // class reference.
  DECLARE_CLASS(TCustomizingFrameTestForm, TForm)
public:
  explicit TCustomizingFrameTestForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}
};
IMPLEMENT_CLASS(TCustomizingFrameTestForm)

TEST(BarCustomizingForm, TheWindowOfADocumentsManagerShowsAndHidesWithTheMDIFrame) {
  // The first form made by CreateForm becomes the main form, so one left over from another test
  // would make everything below meaningless.
  ASSERT_EQ(Application->MainForm(), nullptr);
  TCustomForm* created = Application->CreateForm(&TCustomizingFrameTestForm::StaticClass(), {});
  // Takes over deleting the frame. The child and its manager are owned below it and go at the same
  // time.
  std::unique_ptr<TCustomForm> frame(created);
  ASSERT_EQ(static_cast<TCustomForm*>(Application->MainForm()), created);
  // The frame must be an MDI form and shown before a child is created in it.
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(20, 20, 600, 400);
  frame->Show();
  auto* child = new TForm(frame.get(), TCreateNew{});
  child->SetFormStyle(fsMDIChild);
  auto* manager = new TdxBarManager(child);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Tools");
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  PumpMessages();
  // Switched on without the fixture, so this test also has to switch the mode off again at its
  // end.
  manager->SetCustomizingMode(true);
  PumpMessages();
  TCustomForm* form = dxBarGetCustomizingForm();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(IsWindowVisible(form->Handle()));
  // The manager sits on the child, yet it is the frame that is hidden: the window has to follow
  // the top-level form and not the document.
  ShowWindow(frame->Handle(), SW_HIDE);
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  ShowWindow(frame->Handle(), SW_SHOWNA);
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  // Ended while the manager still exists and before the frame is deleted, leaving no window open
  // for the next test.
  manager->SetCustomizingMode(false);
  PumpMessages();
}

// The tool bar list by mouse messages: a press in the check square
// toggles, a double click there counts as one more press, a double click on
// the caption toggles once.
TEST(BarCustomizingForm, ADoubleClickInTheCheckSquareCountsAsOnePress) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  TListBox* list = form->ToolbarList();
  TdxBar* standard = f.Manager->FindBarByCaption("Standard");
  ASSERT_EQ(form->BarOfEntry(1), standard);
  ASSERT_TRUE(standard->Visible());
  TRect entry = list->ItemRect(1);
  // Sends one click, or the sequence Windows sends for a double click: press, release, double
  // click in place of the second press, release. The real cursor is moved there too, because the
  // double click handler gets only a sender and no position.
  auto click = [&](int x, bool twice) {
    LPARAM at = MAKELPARAM(x, entry.Top + entry.Height() / 2);
    POINT screen{x, entry.Top + entry.Height() / 2};
    ClientToScreen(list->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
    if (twice) {
      SendMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      SendMessageW(list->Handle(), WM_LBUTTONUP, 0, at);
    }
    PumpMessages();
  };
  // With entries 16 high these are 8 and 36 pixels from the left edge: the middle of the square
  // and a point well past it.
  const int square = entry.Left + entry.Height() / 2, caption = entry.Left + entry.Height() + 20;
  click(square, false);
  EXPECT_FALSE(standard->Visible());
  // The bar starts hidden here. The press shows it and the double click message, counted as
  // another press, hides it again; if that message also toggled the entry as a whole, the bar
  // would end up shown.
  click(square, true);
  EXPECT_FALSE(standard->Visible()) << "two presses: hidden, shown, hidden";
  click(caption, false);
  EXPECT_FALSE(standard->Visible());
  // A plain press on the caption has no effect, as the click before shows, so the change can only
  // come from the double click, and it must happen once.
  click(caption, true);
  EXPECT_TRUE(standard->Visible()) << "one double click on the caption";
}

// At design time every bar is listed (hidden ones too) and may be renamed
// and deleted; resets belong to run time.
TEST(BarCustomizingForm, AtDesignTimeEveryBarIsListedRenamedAndDeleted) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.OpenDesigning();
  ASSERT_NE(form, nullptr);
  // All four bars in the manager's own order, so at design time the entry and the index in the
  // manager are the same.
  EXPECT_EQ(TCustomizedForm::Entries(form->ToolbarList()), (Texts{"Menu", "Secret", "Standard", "Formatting"}));
  form->ToolbarList()->SetItemIndex(0);
  // Updates the buttons for the main menu, the bar that at run time may not be deleted.
  form->LToolbarsClick(nullptr);
  EXPECT_TRUE(form->Button("BRename")->Enabled());
  EXPECT_TRUE(form->Button("BDelete")->Enabled()) << "even the main menu, at design time";
  EXPECT_FALSE(form->Button("BReset")->Visible());
}

// At design time a command dragged onto another category's entry in the
// category list moves there: after that category's last command.
TEST(BarCustomizingForm, AtDesignTimeACommandDroppedOnACategoryMovesThere) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.OpenDesigning();
  ASSERT_NE(form, nullptr);
  form->ShowPage(1);
  PumpMessages();
  TdxBarItem* open = nullptr;
  // Looked up by caption in the manager, because the fixture does not keep the buttons it makes.
  for (int i = 0; i < f.Manager->GetItemCount(); ++i)
    if (f.Manager->GetItem(i)->Caption() == "&Open") open = f.Manager->GetItem(i);
  ASSERT_NE(open, nullptr);
  TListBox* categories = form->CategoryList();
  // The middle of a category's entry, taken through screen coordinates to those of the customized
  // form, since the messages are posted to that form's window and not to the list.
  auto formPoint = [&](int entry) {
    TRect r = categories->ItemRect(entry);
    TPoint screen = categories->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    return f.Form->ScreenToClient(screen);
  };
  // Posted and not sent: the messages must be waiting in the queue when DragItem is called,
  // because the call takes them as the moves and the release of the drag. They are therefore
  // always queued before it.
  auto post = [&](UINT msg, TPoint p) { PostMessageW(f.Form->Handle(), msg, 0, MAKELPARAM(p.X, p.Y)); };
  // The order of all items in the manager, across categories, which shows where a command was put
  // and not only which category it has.
  auto order = [&] {
    Texts out;
    for (int i = 0; i < f.Manager->GetItemCount(); ++i) out.push_back(f.Manager->GetItem(i)->Caption());
    return out;
  };
  ASSERT_EQ(order(), (Texts{"&Open", "Save", "Cut"}));

  // Let go on its own category: nothing moves.
  post(WM_MOUSEMOVE, formPoint(0));
  post(WM_LBUTTONUP, formPoint(0));
  f.Manager->DragItem(open, nullptr);
  EXPECT_EQ(open->Category(), 0);
  EXPECT_EQ(order(), (Texts{"&Open", "Save", "Cut"}));

  // Over "Edit" the list shows it; let go there, the command moves.
  post(WM_MOUSEMOVE, formPoint(1));
  post(WM_LBUTTONUP, formPoint(1));
  f.Manager->DragItem(open, nullptr);
  EXPECT_EQ(open->Category(), 1);
  // The command is placed after Cut, the last of its new category, so it moves from the front of
  // the manager's items to the end.
  EXPECT_EQ(order(), (Texts{"Save", "Cut", "&Open"}));
  EXPECT_EQ(categories->ItemIndex(), 1);

  // Passing over "File" and leaving the list: it stays in "Edit".
  TPoint away = f.Form->ScreenToClient(categories->ClientToScreen(TPoint{-40, 5}));
  post(WM_MOUSEMOVE, formPoint(0));
  // Forty pixels to the left of the list. The move over "File" has highlighted that entry, so
  // leaving must undo the highlight, and the release outside must not move the command.
  post(WM_MOUSEMOVE, away);
  post(WM_LBUTTONUP, away);
  f.Manager->DragItem(open, nullptr);
  EXPECT_EQ(open->Category(), 1);
  EXPECT_EQ(categories->ItemIndex(), 1) << "the list shows the command's own category again";
}

TEST(BarCustomizingForm, TheMenuAnimationsBoxWritesTheManagerAndFollowsIt) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  form->ShowPage(2);
  PumpMessages();
  // The flat look shows the enhanced panel, with its own box.
  ASSERT_TRUE(form->EnhancedOptionsShown());
  auto* box = dynamic_cast<TComboBox*>(form->FindComponent("CBMenuAnimations2"));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("LabelMenuAnimations2"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(box), (Texts{"(None)", "Random", "Unfold", "Slide", "Fade"}));
  EXPECT_EQ(box->Style(), csDropDownList);
  EXPECT_EQ(label->Caption(), "&Menu animations:");
  EXPECT_EQ(label->FocusControl(), box);
  EXPECT_GE(box->Left(), label->Left() + label->Width() + 10);
  int widest = 0;
  // Measured with the form's own canvas, so the expected width follows the font the window really
  // has. A widest entry of 44 pixels gives a box 98 wide.
  for (const std::string& entry : TCustomizedForm::Entries(box)) widest = std::max(widest, form->Canvas()->TextWidth(entry));
  EXPECT_EQ(box->Width(), widest + 54) << "the widest entry and the button";
  // The entries stand in the order of the enumeration, so an index is at the same time the value;
  // the picks below rely on it.
  EXPECT_EQ(box->ItemIndex(), maNone);
  ASSERT_TRUE(box->HandleAllocated());

  // The user picks an entry: the manager takes the animation of that value.
  auto pick = [&](int index) {
    SendMessageW(box->Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(box->Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box->Handle()));
  };
  // None comes last, so that it too is a change, made from another animation, and not just the
  // value the box began with.
  for (TdxBarMenuAnimations value : {maRandom, maUnfold, maSlide, maFade, maNone}) {
    SCOPED_TRACE(static_cast<int>(value));
    pick(value);
    EXPECT_EQ(f.Manager->MenuAnimations(), value);
    EXPECT_EQ(box->ItemIndex(), value);
  }
  // Set elsewhere: the box shows it, in the standard look as well.
  for (TdxBarManagerStyle style : {bmsFlat, bmsStandard}) {
    SCOPED_TRACE(static_cast<int>(style));
    f.Manager->SetStyle(style);
    // No pump between setting and checking: the box must show the new value as soon as the manager
    // has it.
    for (TdxBarMenuAnimations value : {maFade, maSlide, maNone}) {
      f.Manager->SetMenuAnimations(value);
      EXPECT_EQ(box->ItemIndex(), value);
    }
    // Asks only for the box's own flag. In the standard look the panel around it is hidden, which
    // this flag does not tell.
    EXPECT_TRUE(box->Visible());
  }
}
