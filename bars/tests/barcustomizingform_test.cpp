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

#include "bars/bar.h"
#include "bars/barcustomizing.h"
#include "bars/barcustomizingform.h"
#include "bars/barcustomizingformpainters.h"
#include "bars/barglyph.h"
#include "bars/itemcontrolpainter.h"
#include "bars/statusbaroffice11.h"
#include "lookandfeel/tests/faketheme.h"
#include "bars/barnameeditor.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/scopeexit.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Fixture for the tests below: a shown form that owns a flat-style manager with two categories,
// four bars and three items. "Secret" is hidden, so the tool bar list skips it: list entries 0, 1,
// 2 are bars 0, 2, 3 of the manager.
struct TCustomizedForm {
  // The form owns the manager and the items, so the raw pointers handed out here are valid only
  // while it lives.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TCustomizedForm() {
    Form->SetBounds(300, 100, 500, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    // Cleared first, so that category 0 is surely "File" and category 1 "Edit" for AddItem's
    // index.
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
    // Shown only once everything is set up; the pump then handles the messages this raised before
    // a test starts.
    Form->Show();
    PumpMessages();
  }
  ~TCustomizedForm() {
    // A test may free the form early, and the manager goes with it; Manager then dangles and must
    // not be touched. Otherwise the mode is ended here, because the window is shared by all
    // managers and would be left over for the next test.
    if (Form) Manager->SetCustomizingMode(false);
    PumpMessages();
  }
  TdxBar* AddBar(const std::string& caption, bool visible) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetName(caption);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(visible);
    return bar;
  }
  // The description is built from the caption, so "Cut" gives "Cut it", the text the description
  // label is checked against.
  TdxBarButton* AddItem(const std::string& caption, int category) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    button->SetCategory(category);
    button->SetDescription(caption + " it");
    return button;
  }
  // Returns null when no window came up, so callers assert on it first. The lookup is global: it
  // finds the window whichever manager opened it.
  TdxBarCustomizingForm* Open() {
    Manager->SetCustomizingMode(true);
    PumpMessages();
    return dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  }
  // Copies the entries as plain strings, so that a whole list can be compared at once, order
  // included.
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
  // Used up from the front. Once it is empty, a question is answered false and the name is left as
  // it was.
  std::vector<std::string> Names;
  // The name proposed with each question, noted before an answer replaces it.
  std::vector<std::string> Asked;
  TNameAnswers() {
    // The hook captures this object, so it must not outlive it; the destructor takes it out.
    dxBarSetNameEditorProc([this](std::string& name, int, int, TdxBar*, TdxBarManager*) {
      Asked.push_back(name);
      if (Names.empty()) return false;
      name = Names.front();
      Names.erase(Names.begin());
      return true;
    });
    // Every confirmation is answered yes, so that no test waits for a user.
    TdxBarCustomizingForm::SetConfirmProc([](const std::string&) { return true; });
  }
  ~TNameAnswers() {
    dxBarSetNameEditorProc(nullptr);
    TdxBarCustomizingForm::SetConfirmProc(nullptr);
  }
};

} // namespace

TEST(BarCustomizingForm, OpensWithTheModeOnceAndClosingEndsTheMode) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Customize");
  EXPECT_EQ(form->BarManager(), f.Manager);
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), f.Form->Handle()) << "it stays above the form it customizes";
  // "Secret" is left out for being hidden, while "Formatting" is listed though not visible: only
  // Hidden keeps a bar from the list.
  EXPECT_EQ(TCustomizedForm::Entries(form->ToolbarList()), (Texts{"Menu", "Standard", "Formatting"}));
  EXPECT_EQ(form->ToolbarList()->ItemIndex(), 0) << "the first visible bar";

  // Another manager cannot open a second window.
  TCustomizedForm other;
  other.Manager->SetCustomizingMode(true);
  EXPECT_FALSE(other.Manager->IsCustomizing());
  EXPECT_EQ(dxBarGetCustomizingForm(), form);

  form->BCloseClick(nullptr);
  PumpMessages();
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
  EXPECT_FALSE(f.Manager->IsCustomizing());
  // Ending a mode that has already ended must do nothing, and above all not open the window again.
  f.Manager->SetCustomizingMode(false);
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
}

TEST(BarCustomizingForm, ToolbarsAreCreatedRenamedToggledAndDeleted) {
  TCustomizedForm f;
  TNameAnswers answers;
  // "Mine" answers the question of the New button, "Ours" that of the Rename button.
  answers.Names = {"Mine", "Ours"};
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);

  form->BNewClick(nullptr);
  // "Custom 1" is the name proposed; the bar itself is made with the answer, "Mine".
  EXPECT_EQ(answers.Asked, (Texts{"Custom 1"}));
  TdxBar* mine = f.Manager->FindBarByCaption("Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->Visible());
  EXPECT_EQ(mine->DockingStyle(), dsNone) << "a new bar floats";
  // The new bar is also the selected one, which the rename below relies on.
  EXPECT_EQ(form->BarOfEntry(form->ToolbarList()->ItemIndex()), mine);
  EXPECT_TRUE(form->Button("BRename")->Enabled());
  EXPECT_TRUE(form->Button("BDelete")->Enabled());

  form->BRenameClick(nullptr);
  EXPECT_EQ(mine->Caption(), "Ours");
  EXPECT_EQ(TCustomizedForm::Entries(form->ToolbarList()), (Texts{"Menu", "Standard", "Formatting", "Ours"}));

  // Space toggles the selected bar; the main menu cannot be closed.
  form->ToolbarList()->SetItemIndex(2);
  uint16_t key = VK_SPACE;
  form->LToolbarsKeyDown(nullptr, key, {});
  EXPECT_TRUE(f.Manager->FindBarByCaption("Formatting")->Visible());
  form->ToolbarList()->SetItemIndex(0);
  // Set again, so that the second call does not depend on what the first left in the variable.
  key = VK_SPACE;
  form->LToolbarsKeyDown(nullptr, key, {});
  EXPECT_TRUE(f.Manager->FindBarByCaption("Menu")->Visible());
  // Selecting an entry by code raises no click in a Windows list box, so the handler that brings
  // the buttons up to date is called directly.
  form->LToolbarsClick(nullptr);
  EXPECT_FALSE(form->Button("BDelete")->Enabled()) << "the main menu cannot be deleted";

  // A press in an entry's check square toggles its bar; beside it, not.
  TListBox* list = form->ToolbarList();
  TRect entry = list->ItemRect(1);
  TdxBar* standard = f.Manager->FindBarByCaption("Standard");
  // The check square is as wide as the entry is high. With an entry 16 pixels high, the press
  // lands 8 pixels in, inside the square; the next one lands 36 pixels in, beside it.
  form->LToolbarsMouseDown(nullptr, mbLeft, {}, entry.Left + entry.Height() / 2, entry.Top + 2);
  EXPECT_FALSE(standard->Visible());
  form->LToolbarsMouseDown(nullptr, mbLeft, {}, entry.Left + entry.Height() + 20, entry.Top + 2);
  // The bar was closed by the first press, so a wrong toggle here would show it again.
  EXPECT_FALSE(standard->Visible());
  list->SetItemIndex(1);
  form->LToolbarsDblClick(nullptr);
  EXPECT_TRUE(standard->Visible()) << "a double click anywhere on the entry";

  // Deleting the last entry selects the new last.
  form->ToolbarList()->SetItemIndex(3);
  // Counts the hidden bar too, so it is one more than the number of entries.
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
  // The window opens on the first category. Captions are listed as they are, accelerator mark
  // included.
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (Texts{"&Open", "Save"}));
  form->CategoryList()->SetItemIndex(1);
  // As with the tool bar list, the handler is called directly after a selection made by code.
  form->LCategoriesClick(nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (Texts{"Cut"}));
  form->CommandList()->SetItemIndex(0);
  form->LCommandsClick(nullptr);
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("LabelDescription"))->Caption(), "Cut it");

  TCheckBox* hints = form->Option("CBShowHint");
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->Checked());
  // Checking the box by code acts like the user's click: the manager's option is written, and the
  // box that depends on it is disabled.
  hints->SetChecked(false);
  EXPECT_FALSE(f.Manager->ShowHint());
  EXPECT_FALSE(form->Option("CBShowShortCutInHint")->Enabled());
  EXPECT_TRUE(form->Option("CBMenusShowRecentItemsFirst")->Visible());

  form->BCloseClick(nullptr);
  PumpMessages();
  // The style changes while no window is open, so this checks what a new window reads from the
  // manager. A change under an open window has its own test below.
  f.Manager->SetStyle(bmsStandard);
  form = f.Open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->Option("CBMenusShowRecentItemsFirst")->Visible()) << "no personalized menus in the standard look";
}

TEST(BarCustomizingForm, TheNameDialogNeedsANameAndRefusesAnotherBarsName) {
  TCustomizedForm f;
  // Created without an owner, so the guard on the next line has to free it.
  TdxBarNameEd* dialog = TCustomForm::Create<TdxBarNameEd>(nullptr);
  TScopeExit free([&] { dialog->Free(); });
  std::vector<std::string> errors;
  TdxBarNameEd::SetErrorProc([&](const std::string& text) { errors.push_back(text); });
  // Guards run in reverse order: the hook is taken out before the list of errors it writes to is
  // destroyed.
  TScopeExit reset([] { TdxBarNameEd::SetErrorProc(nullptr); });
  TdxBar* standard = f.Manager->FindBarByCaption("Standard");
  // The dialog is given the bar being renamed. This makes it a rename, as its title shows, and
  // lets that bar keep its own name.
  dialog->Setup("Standard", 0, 1, standard, f.Manager);
  EXPECT_EQ(dialog->Caption(), "Rename Toolbar");
  EXPECT_TRUE(dialog->BOK()->Enabled());
  dialog->EName()->SetText("");
  EXPECT_FALSE(dialog->BOK()->Enabled());

  // The closing query is put as if OK had been pressed, so that the name is judged.
  dialog->SetModalResult(mrOk);
  // The bar's own name passes, another bar's is refused, and the same name in other letter case
  // passes, since the comparison is case-sensitive.
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"Standard", true}, {"Formatting", false}, {"formatting", true}};
  for (const Case& c : cases) {
    dialog->EName()->SetText(c.name);
    // Starts as true, so only a refusal by the query can change it.
    bool canClose = true;
    dialog->FormCloseQuery(dialog, canClose);
    EXPECT_EQ(canClose, c.accepted) << c.name;
  }
  // One message for three names: the accepted ones must report nothing.
  EXPECT_EQ(errors, (Texts{"A toolbar named 'Formatting' already exists. Type another name."}));
}

TEST(BarCustomizingForm, PaintersDrawCommandsLikeTheirBars) {
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  // A 24-bit bitmap gives back drawn colours exactly, so pixels can be compared for equality.
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  TRect r{0, 0, 200, 22};

  f.Manager->SetStyle(bmsStandard);
  // Each painter is chosen by the manager's current style, so it has to be fetched again after a
  // change of style.
  TdxBarCustomizingFormPainterClass standard = dxBarCustomizingFormPainterFor(f.Manager);
  standard->DrawButtonItem(canvas, r, false, "Open", open);
  // Of the pixels probed, x = 5 lies in the glyph column and x = 150 in the text part, well past
  // the end of the short caption.
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clBtnFace));
  standard->DrawButtonItem(canvas, r, true, "Open", open);
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clHighlight)) << "no glyph: the selected column is highlighted";
  EXPECT_EQ(canvas->Pixels(150, 5), ColorToRGB(clHighlight));

  f.Manager->SetStyle(bmsFlat);
  TdxBarCustomizingFormPainterClass flat = dxBarCustomizingFormPainterFor(f.Manager);
  EXPECT_NE(flat, standard);
  flat->DrawButtonItem(canvas, r, false, "Open", open);
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(clBtnFace));
  // Unlike the standard look, the flat one fills only the glyph column with the button colour and
  // leaves the text part in the window colour.
  EXPECT_EQ(canvas->Pixels(150, 5), ColorToRGB(clWindow));
  open->SetButtonStyle(bsDropDown);
  flat->DrawButtonItem(canvas, r, true, "Open", open);
  // Both pixels are in the top row, at x = 0 and x = 187. Being equal to each other and different
  // from the selected fill, they belong to the frame.
  EXPECT_EQ(canvas->Pixels(0, 0), canvas->Pixels(200 - 13, 0)) << "a frame around all and the arrow box";
  EXPECT_NE(canvas->Pixels(0, 0), ColorToRGB(flat->GetItemColor(true, open)));

  f.Manager->SetStyle(bmsOffice11);
  EXPECT_NE(dxBarCustomizingFormPainterFor(f.Manager), flat);
}

TEST(BarCustomizingForm, CommandGlyphsGoThroughTheBarGlyphRoutine) {
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  // Red with a transparent bottom-left pixel (magenta).
  constexpr TColor Red = RGBToColor(200, 40, 0), Clear = RGBToColor(255, 0, 255);
  auto glyph = MakeBitmap(16, 16, Red, pf24bit);
  // The bottom-left pixel of a 16 by 16 glyph is (0, 15). With the glyph drawn at (3, 3) it lands
  // on (3, 18), the pixel probed below.
  glyph->Canvas()->SetPixels(0, 15, Clear);
  open->SetGlyph(glyph.get());
  // A fixed depth keeps the result independent of the screen the test runs on. The guard sets it
  // back to 0 even when an assertion ends the test early.
  dxBarSetScreenDepthForTesting(32);
  TScopeExit depth([] { dxBarSetScreenDepthForTesting(0); });
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  TRect r{0, 0, 200, 22};
  auto faded = [](TColor c) {
    // Moves a channel three tenths of the way to 255, with MulDiv rounding to the nearest. For
    // Red, 200 gives 200 + 17 = 217, 40 gives 40 + 65 = 105 and 0 gives 77.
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
    // The cases share one bitmap, so it is wiped to white first; otherwise a pixel left by the
    // case before could pass for this one's.
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(r);
    dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, r, c.selected, "Open", open);
    EXPECT_EQ(canvas->Pixels(10, 10), ColorToRGB(c.inside));
    EXPECT_EQ(canvas->Pixels(3, 18), ColorToRGB(c.transparent));
    // The glyph covers 3 to 18 both ways, so (19, 19) is the first pixel past its corner. It shows
    // the column's fill unless a shadow falls there.
    EXPECT_EQ(canvas->Pixels(19, 19), ColorToRGB(c.beside));
  }
  // Office11 keeps the column's fill under the glyph's transparent pixel.
  f.Manager->SetStyle(bmsOffice11);
  dxBarCustomizingFormPainterFor(f.Manager)->DrawButtonItem(canvas, r, false, "Open", open);
  EXPECT_EQ(canvas->Pixels(10, 10), ColorToRGB(Red));
  // Compared with (1, 18), a pixel of the same row left of the glyph: equal colours mean that
  // nothing was drawn over the fill.
  EXPECT_EQ(canvas->Pixels(3, 18), ColorToRGB(canvas->Pixels(1, 18)));
  EXPECT_EQ(canvas->Pixels(3, 18), ColorToRGB(dxOffice11MenuIndentColor1));
}

TEST(BarCustomizingForm, TheThemedListShowsASelectedButtonAsTheHotToolBarButton) {
  // Declared before the form, so that it is in place when the form is created and still there when
  // the form is destroyed.
  TFakeThemeLibrary library;
  TCustomizedForm f;
  TdxBarButton* open = f.AddItem("&Open", 0);
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  glyph->Canvas()->SetPixels(0, 15, clBlue);
  open->SetGlyph(glyph.get());
  auto bitmap = MakeBitmap(200, 22, clWhite, pf24bit);
  // The painter is used directly, so the manager's style plays no part in the choice.
  TdxBarCustomizingFormXPPainter xp;
  // Forgets the theme calls made while the form was built and shown; only those of the painter
  // count.
  library.Calls.clear();
  xp.DrawButtonItem(bitmap->Canvas(), TRect{0, 0, 200, 22}, false, "Open", open);
  EXPECT_TRUE(library.CallsOf("DrawThemeBackground").empty());
  xp.DrawButtonItem(bitmap->Canvas(), TRect{0, 0, 200, 22}, true, "Open", open);
  TThemeCall hot{"DrawThemeBackground", L"ToolBar", 1, 2, TRect{0, 0, 23, 22}};
  // Comparing whole lists also proves that there was just one call. Its rectangle is the 23 pixels
  // of the glyph column, not the 200 of the entry.
  EXPECT_EQ(library.CallsOf("DrawThemeBackground"), std::vector<TThemeCall>{hot});
  // The glyph is drawn over the button, which shows beside it.
  EXPECT_EQ(bitmap->Canvas()->Pixels(10, 10), ColorToRGB(clRed));
}

TEST(BarCustomizingForm, AManagerGoingAwayClosesItsWindow) {
  // Held by pointer, so that the test can free the form while the fixture itself lives on.
  auto f = std::make_unique<TCustomizedForm>();
  ASSERT_NE(f->Open(), nullptr);
  // Frees the manager with the form. The window must be gone at once, before any message is
  // handled; the pump at the end shows that messages still waiting do no harm.
  f->Form.reset();
  EXPECT_EQ(dxBarGetCustomizingForm(), nullptr);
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
    // Off first and on last, so each option is left on and the boxes depending on it are enabled
    // for the rows that follow.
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
  EXPECT_FALSE(form->Option("CBMenusShowRecentItemsFirst")->Visible());
  EXPECT_EQ(form->CommandList()->Color(), clBtnFace);
  // Going back must undo both effects, so the window follows the style in each direction.
  f.Manager->SetStyle(bmsFlat);
  EXPECT_TRUE(form->Option("CBMenusShowRecentItemsFirst")->Visible());
  EXPECT_EQ(form->CommandList()->Color(), clWindow);

  // A bar renamed or made unclosable elsewhere: its entry and buttons.
  TListBox* bars = form->ToolbarList();
  // Bar 3 of the manager is entry 2 of the list, because hidden "Secret" takes index 1. The
  // assertion below confirms the match.
  TdxBar* formatting = f.Manager->Bars()->Items(3);
  bars->SetItemIndex(2);
  ASSERT_EQ(form->BarOfEntry(2), formatting);
  formatting->SetCaption("Format");
  EXPECT_EQ(TCustomizedForm::Entries(bars), (std::vector<std::string>{"Menu", "Standard", "Format"}));
  EXPECT_EQ(bars->ItemIndex(), 2) << "the selection stays";
  EXPECT_TRUE(form->Button("BDelete")->Enabled());
  // No click follows: the button must react to the change of the bar itself.
  formatting->SetAllowClose(false);
  EXPECT_FALSE(form->Button("BDelete")->Enabled()) << "a bar that may not close cannot be deleted";

  // At run time an item that joins the category shown appears in its list.
  form->CategoryList()->SetItemIndex(1);
  form->LCategoriesClick(nullptr);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (std::vector<std::string>{"Cut"}));
  // Selected beforehand, so that losing the selection when the list is refreshed would be noticed.
  form->CommandList()->SetItemIndex(0);
  // AddItem sets manager, caption and category one after the other, so the open list must be right
  // after the last of these changes.
  f.AddItem("&Paste", 1);
  EXPECT_EQ(TCustomizedForm::Entries(form->CommandList()), (std::vector<std::string>{"Cut", "&Paste"}));
  EXPECT_EQ(form->CommandList()->ItemIndex(), 0) << "the selected command stays selected";
  f.AddItem("&Close", 0);
  EXPECT_EQ(form->CommandList()->Items()->Count(), 2) << "another category's item waits for its category";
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
  EXPECT_EQ(help->Caption(), "?");
  // A glyph set while the window is open shows on the button.
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  f.Manager->SetHelpButtonGlyph(&glyph);
  // The glyph takes the place of the "?" caption.
  EXPECT_EQ(help->Caption(), "");
  // Asks the native button for its image, which proves that the glyph reached the window itself
  // and not just a property.
  EXPECT_NE(SendMessageW(help->Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  // A click: the manager's event, then help on its context.
  THelpRecorder recorder;
  // The help file belongs to the whole application, so it is saved here and put back by the guard
  // for the tests that follow.
  std::string savedFile = Application->HelpFile();
  Application->SetHelpFile("tools.hlp");
  TScopeExit restoreFile([&] { Application->SetHelpFile(savedFile); });
  int clicks = 0;
  f.Manager->OnHelpButtonClick = [&](TObject*) { ++clicks; };
  // Context 0 means none: the event still fires, but no help is asked for.
  f.Manager->SetHelpContext(0);
  form->BHelpClick(help);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(recorder.Calls.empty()) << "no help without a context";
  f.Manager->SetHelpContext(42);
  form->BHelpClick(help);
  EXPECT_EQ(clicks, 2);
  // Asserted rather than expected, since the next lines read the first call.
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].Command, static_cast<unsigned>(HELP_CONTEXT));
  EXPECT_EQ(recorder.Calls[0].Data, 42u);
  f.Manager->SetShowHelpButton(false);
  EXPECT_FALSE(help->Visible());
}

TEST(BarCustomizingForm, TheMenuAnimationsBoxWritesTheManagerAndFollowsIt) {
  TCustomizedForm f;
  TdxBarCustomizingForm* form = f.Open();
  ASSERT_NE(form, nullptr);
  // Brings up the page with the box, which needs a window handle for the messages sent below.
  form->ShowPage(2);
  PumpMessages();
  auto* box = dynamic_cast<TComboBox*>(form->FindComponent("CBMenuAnimations"));
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("LabelMenuAnimations"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(label, nullptr);
  // The order matters: an entry's index is the value of its animation, from maNone at 0 for
  // "(None)" on.
  EXPECT_EQ(TCustomizedForm::Entries(box), (Texts{"(None)", "Random", "Unfold", "Slide", "Fade"}));
  EXPECT_EQ(box->Style(), csDropDownList);
  EXPECT_EQ(label->Caption(), "&Menu animations:");
  EXPECT_EQ(label->FocusControl(), box);
  EXPECT_GE(box->Left(), label->Left() + label->Width() + 10);
  int widest = 0;
  for (const std::string& entry : TCustomizedForm::Entries(box)) widest = std::max(widest, form->Canvas()->TextWidth(entry));
  // With a widest entry of 50 pixels the box would be 104 wide.
  EXPECT_EQ(box->Width(), widest + 54) << "the widest entry and the button";
  EXPECT_EQ(box->ItemIndex(), maNone);
  ASSERT_TRUE(box->HandleAllocated());

  // The user picks an entry: the manager takes the animation of that value.
  auto pick = [&](int index) {
    // CB_SETCURSEL changes the selection without telling the parent, so the notification a real
    // pick would cause is sent by hand on the next line.
    SendMessageW(box->Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(box->Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box->Handle()));
  };
  // maNone comes last because the manager starts with it; picked first, it would prove nothing.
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
    // Ends on maNone, so the first value is a real change again when the second style begins.
    for (TdxBarMenuAnimations value : {maFade, maSlide, maNone}) {
      f.Manager->SetMenuAnimations(value);
      EXPECT_EQ(box->ItemIndex(), value);
    }
    EXPECT_TRUE(box->Visible());
  }
}
