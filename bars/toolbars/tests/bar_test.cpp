// Bars: unique captions and names, the main menu's settings, own fonts,
// setters that lay the window out again, derived answers, assigning and
// changing the docking, the bar's background and the layout lock.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/itemcontrols/bareditcontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

namespace {
// A shown form with a manager and a bar docked at the top holding two
// glyph buttons.
struct TBarsForm {
  // The manager and the buttons get the form as their owner, and no test that uses this struct
  // deletes them. The raw pointers below are therefore only borrowed and must not be used after
  // the form has gone.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  // The bar is filled and made visible before the form shows, and the messages are pumped last, so
  // a test starts with a bar window already laid out with two item controls. The flat style set
  // here is also the one whose painter measures the tests read until they change it.
  TBarsForm() {
    Form->SetBounds(0, 0, 500, 300);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Bar = AddBar("Main", dsTop);
    AddButton(Bar);
    AddButton(Bar);
    Form->Show();
    PumpMessages();
  }
  // A new bar has no name, so setting the caption also names it: AddBar("Main", dsTop) gives a bar
  // named Main. Passing dsNone gives a floating bar. A caption another bar already has would be
  // refused, so each call in a test needs its own.
  TdxBar* AddBar(const std::string& caption, TdxBarDockingStyle style) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetDockingStyle(style);
    bar->SetVisible(true);
    return bar;
  }
  // Each call makes a new item with one link to it. The bar's window gains an item control for it
  // at its next layout, which does not happen while the manager is locked.
  TdxBarButton* AddButton(TdxBar* bar) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    bar->ItemLinks()->Add(button);
    return button;
  }
};
} // namespace

TEST(Bar, CaptionsStayUniqueAndNameTheirBars) {
  TBarsForm f;
  EXPECT_EQ(f.Bar->Name(), "Main") << "a bar without a name takes its caption";
  TdxBar* other = f.AddBar("Other", dsTop);
  // A caption that is taken raises nothing: the setter leaves the old caption in place.
  other->SetCaption("Main");
  EXPECT_EQ(other->Caption(), "Other") << "another bar has that caption";
  // A caption that is another bar's name gives a numbered name.
  other->SetName("Format");
  // Only the name of the other bar is Format, its caption is still Other. The third bar may
  // therefore have the caption, and just its name has to give way.
  TdxBar* third = f.Manager->Bars()->Add();
  third->SetCaption("Format");
  EXPECT_EQ(third->Caption(), "Format");
  EXPECT_EQ(third->Name(), "Format1");
  // Format belongs to the second bar and Format1 to the third, so the first free number is 2.
  EXPECT_EQ(f.Manager->Bars()->GetUniqueBarName("Format"), "Format2");
  // A bar with a name keeps it.
  third->SetCaption("Styles");
  EXPECT_EQ(third->Name(), "Format1");
}

TEST(Bar, TheMainMenuTakesWholeRowAndMultiLine) {
  TBarsForm f;
  TdxBar* menu = f.AddBar("Menu", dsTop);
  menu->SetIsMainMenu(true);
  EXPECT_TRUE(menu->WholeRow());
  EXPECT_TRUE(menu->MultiLine());
  // The setter has no effect while the bar is the main menu.
  menu->SetMultiLine(false);
  EXPECT_TRUE(menu->MultiLine()) << "the main menu always wraps";
  EXPECT_EQ(f.Manager->MainMenuBar(), menu);
  EXPECT_EQ(f.Manager->GetMainMenuControl(), menu->Control());
  // Another main menu takes over.
  f.Bar->SetIsMainMenu(true);
  // A manager has one main menu at a time, so flagging another bar clears the flag here, and with
  // it the two settings that the flag had switched on.
  EXPECT_FALSE(menu->IsMainMenu());
  EXPECT_FALSE(menu->MultiLine());
  EXPECT_FALSE(menu->WholeRow());
  EXPECT_EQ(f.Manager->MainMenuBar(), f.Bar);
  // Clearing the flag hands it to no other bar: the manager is left without a main menu, hence the
  // nullptr below.
  f.Bar->SetIsMainMenu(false);
  EXPECT_FALSE(f.Bar->MultiLine());
  EXPECT_FALSE(f.Bar->WholeRow());
  EXPECT_EQ(f.Manager->GetMainMenuControl(), nullptr);
}

TEST(Bar, AnOwnFontStaysUntilTheBarGivesItUp) {
  TBarsForm f;
  f.Manager->Font()->SetName("Courier New");
  EXPECT_EQ(f.Bar->Font()->Name(), "Courier New") << "a bar follows the manager's font";
  EXPECT_FALSE(f.Bar->UseOwnFont());
  // The change is made on the font object itself, without a call to SetUseOwnFont. The bar has to
  // notice it and set the flag.
  f.Bar->Font()->SetName("Tahoma");
  EXPECT_TRUE(f.Bar->UseOwnFont()) << "changing the bar's font makes it its own";
  f.Manager->Font()->SetName("Arial");
  EXPECT_EQ(f.Bar->Font()->Name(), "Tahoma");
  // The manager's font became Arial while the bar had its own, so the bar must fetch it now;
  // merely clearing the flag would leave Tahoma.
  f.Bar->SetUseOwnFont(false);
  EXPECT_EQ(f.Bar->Font()->Name(), "Arial") << "giving it up takes the manager's again";
  EXPECT_FALSE(f.Bar->UseOwnFont());
}

TEST(Bar, SettersThatChangeTheLayoutRebuildTheWindow) {
  TBarsForm f;
  TdxBarControl* control = f.Bar->Control();
  // The width with the mark is the base for both checks below: hiding the mark must take off
  // exactly MarkSize.
  int withMark = control->Width();
  f.Bar->SetShowMark(false);
  EXPECT_EQ(control->Width(), withMark - TdxBarItemControlPainterMeta::MarkSize) << "the mark's room goes at once";
  // This is switched off while the mark is hidden, so that switching ShowMark on again is the only
  // thing that could widen the window. Nothing is cut in this bar, so the width stays at withMark
  // less MarkSize.
  f.Bar->SetAllowQuickCustomizing(false);
  f.Bar->SetShowMark(true);
  EXPECT_EQ(control->Width(), withMark - TdxBarItemControlPainterMeta::MarkSize)
      << "without quick customizing the mark shows only for cut items";
  // WholeRow docks the bar again: hidden and shown.
  std::vector<bool> heard;
  // The handler notes what Visible answers at the moment of each call, so the list shows the order
  // of the hiding and the showing and that there is just one of each.
  f.Manager->OnBarVisibleChange = [&](TObject*, TdxBar* bar) { heard.push_back(bar->Visible()); };
  f.Bar->SetWholeRow(true);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  // The window is asked for again instead of using the pointer from above, because the bar was
  // hidden in between and a hidden bar may have given its window up.
  EXPECT_EQ(f.Bar->Control()->Width(), f.Manager->Bars()->DockControls(dsTop)->ClientWidth());
}

TEST(Bar, DerivedAnswers) {
  TBarsForm f;
  EXPECT_TRUE(f.Bar->CanClose());
  EXPECT_FALSE(f.Bar->CanReset()) << "a bar made in code has nothing to reset to";
  TdxBar* status = f.AddBar("Status", dsBottom);
  f.AddButton(status);
  // No border alone is not enough: a bar counts as a status bar only once it also takes the whole
  // row.
  status->SetBorderStyle(bbsNone);
  EXPECT_FALSE(status->IsStatusBarLike());
  status->SetWholeRow(true);
  EXPECT_TRUE(status->IsStatusBarLike());
  // The grip depends on where the window lies on the form, so pending messages are handled before
  // it is asked about.
  PumpMessages();
  EXPECT_TRUE(status->IsSizeGripVisible()) << "at the form's bottom-right corner";
  status->SetSizeGrip(false);
  EXPECT_FALSE(status->IsSizeGripVisible());
  TdxBarItemControlPainterClass painter = f.Manager->GetPainterClass();
  // A bar of the status kind has nothing at its sides and only the painter's top border in its
  // height.
  EXPECT_EQ(status->GetBorderWidth(dsBottom), 0);
  EXPECT_EQ(status->GetBorderHeight(dsBottom), painter->GetStatusTopBorder());
  // The grip area lies at the start of the bar, so it adds to the width in a top dock and to the
  // height in a left one. With a border of 2 and a grip of 10, a top bar would have 2 * 2 + 10 =
  // 14 in width and 4 in height.
  int border = painter->GetBarBorderSize(), grip = painter->GetGripAreaSize();
  EXPECT_EQ(f.Bar->GetBorderWidth(dsTop), 2 * border + grip);
  EXPECT_EQ(f.Bar->GetBorderHeight(dsTop), 2 * border);
  EXPECT_EQ(f.Bar->GetBorderHeight(dsLeft), 2 * border + grip);
  // An Office11 main menu keeps its border only across the bar.
  f.Manager->SetStyle(bmsOffice11);
  f.Bar->SetIsMainMenu(true);
  // The grip is read again because another style may bring another painter class with other
  // measures; `painter` from above still means the flat one.
  grip = f.Manager->GetPainterClass()->GetGripAreaSize();
  EXPECT_EQ(f.Bar->GetBorderWidth(dsTop), grip);
  EXPECT_EQ(f.Bar->GetBorderHeight(dsTop), 4);
  EXPECT_EQ(f.Bar->GetBorderWidth(dsLeft), 4);
  EXPECT_EQ(f.Bar->GetBorderHeight(dsLeft), grip);
  f.Bar->SetIsMainMenu(false);
  // A floating bar's frame is what its window has around its client area.
  TdxBar* floating = f.AddBar("Floating", dsNone);
  f.AddButton(floating);
  PumpMessages();
  TdxBarControl* window = floating->Control();
  ASSERT_TRUE(window && window->IsFloating());
  // The expected values come from the live window, not from the painter, so they hold whatever
  // frame the window has.
  EXPECT_EQ(floating->GetBorderWidth(dsNone), window->Width() - window->ClientWidth());
  EXPECT_EQ(floating->GetBorderHeight(dsNone), window->Height() - window->ClientHeight());
  floating->SetIsMainMenu(true);
  EXPECT_FALSE(floating->CanClose()) << "the main menu is never closed";
}

TEST(Bar, AssigningCopiesTheSettingsAndTheDocking) {
  // Two forms with a manager each, so nothing the target shows can come from sharing a manager,
  // and the caption Copied is free in both.
  TBarsForm source, target;
  TdxBar* from = source.Bar;
  from->SetAllowClose(false);
  from->SetCaption("Copied");
  from->SetDockedLeft(7);
  // A negative place is valid, as on a screen to the left of the main one, and must not be cut to
  // 0.
  from->SetFloatLeft(-5);
  from->SetHidden(true);
  from->SetNotDocking(TdxBarDockingStyles{dsLeft});
  from->SetRow(2);
  from->SetUseRestSpace(true);
  from->SetDockingStyle(dsBottom);
  // SetVisible is not called on this bar; that it is visible and has a window afterwards is left
  // to Assign.
  TdxBar* to = target.Manager->Bars()->Add();
  to->Assign(from);
  EXPECT_FALSE(to->AllowClose());
  EXPECT_EQ(to->Caption(), "Copied");
  EXPECT_EQ(to->DockedLeft(), 7);
  EXPECT_EQ(to->FloatLeft(), -5);
  EXPECT_TRUE(to->Hidden());
  EXPECT_TRUE(to->NotDocking().Contains(dsLeft));
  EXPECT_EQ(to->Row(), 2);
  EXPECT_TRUE(to->UseRestSpace());
  EXPECT_EQ(to->DockingStyle(), dsBottom);
  EXPECT_TRUE(to->Visible());
  ASSERT_TRUE(to->Control());
  // The docking crosses over as a style and is resolved among the target's own docks: the window
  // must not end up in the source form.
  EXPECT_EQ(to->Control()->Parent(), target.Manager->Bars()->DockControls(dsBottom));
}

TEST(Bar, ChangingTheDockingTellsTheManager) {
  TBarsForm f;
  std::vector<TdxBarDockingStyle> heard;
  f.Manager->OnBarDockingStyleChange = [&](TObject*, TdxBar* bar) { heard.push_back(bar->DockingStyle()); };
  // Without a dock control the style alone decides, and the bar goes to the manager's own site at
  // that edge.
  f.Bar->ChangeDocking(dsLeft, nullptr);
  EXPECT_EQ(f.Bar->Control()->Parent(), f.Manager->Bars()->DockControls(dsLeft));
  auto* placed = new TdxBarDockControl(f.Form.get());
  placed->SetParent(f.Form.get());
  f.Bar->ChangeDocking(dsTop, placed);
  EXPECT_EQ(f.Bar->DockControl(), placed) << "a placed site wins over the style";
  f.Bar->SetDockedDockControl(placed);
  // Aligning the site changes its docking style, and the bars docked in it follow: this one goes
  // from dsTop to dsRight while its window keeps the same parent.
  placed->SetAlign(dalRight);
  EXPECT_EQ(f.Bar->DockingStyle(), dsRight) << "a bar in a placed dock takes its style";
  EXPECT_EQ(f.Bar->DockedDockingStyle(), dsRight);
  EXPECT_EQ(f.Bar->Control()->Parent(), placed);
  // Only the first event is pinned down. How many follow for the later moves is left open.
  EXPECT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), dsLeft);
}

TEST(Bar, ItsOwnBackgroundIsTiledBehindTheItems) {
  TBarsForm f;
  // Across the whole row the window is far wider than its two buttons, which leaves bare
  // background to look at.
  f.Bar->SetWholeRow(true);
  auto tile = MakeBitmap(8, 8, clRed, pf24bit);
  f.Bar->SetBackgroundBitmap(tile.get());
  TdxBarControl* control = f.Bar->Control();
  EXPECT_TRUE(control->HasBackgroundBitmap());
  PumpMessages();
  auto picture = RenderControl(control);
  // Beyond the last item only the background shows.
  TRect last = control->ItemControls(control->ItemControlCount() - 1)->Bounds();
  // Right is the first column past the button, so this looks at the third column beyond it,
  // halfway down. The tile has a single colour, so where the tiling starts does not matter.
  EXPECT_EQ(picture->Canvas()->Pixels(last.Right + 2, control->Height() / 2), ColorToRGB(clRed));
  f.Bar->SetBackgroundBitmap(nullptr);
  EXPECT_FALSE(control->HasBackgroundBitmap());
}

TEST(Bar, TheManagersLockHoldsTheLayoutUntilLifted) {
  TBarsForm f;
  TdxBar* floating = f.AddBar("Floating", dsNone);
  f.AddButton(floating);
  PumpMessages();
  f.Manager->SetLockUpdate(true);
  EXPECT_TRUE(f.Bar->LockUpdate());
  EXPECT_TRUE(floating->LockUpdate());
  // The links are added at once even under the lock; what waits is the layout that makes item
  // controls for them, so the windows still count 2 and 1.
  f.AddButton(f.Bar);
  f.AddButton(floating);
  EXPECT_EQ(f.Bar->Control()->ItemControlCount(), 2) << "no layout while locked";
  EXPECT_EQ(floating->Control()->ItemControlCount(), 1);
  // No messages are pumped after this: lifting the lock must lay out both the docked and the
  // floating window before it returns.
  f.Manager->SetLockUpdate(false);
  EXPECT_FALSE(f.Bar->LockUpdate());
  EXPECT_EQ(f.Bar->Control()->ItemControlCount(), 3);
  EXPECT_EQ(floating->Control()->ItemControlCount(), 2);
}

TEST(Bar, HidingWritesThePlaceBackIntoTheBar) {
  TBarsForm f;
  TdxBar* second = f.AddBar("Second", dsTop);
  f.AddButton(second);
  // Row 0 is the row of the first bar, so the two share it, which the OneOnRow check below relies
  // on.
  second->SetRow(0);
  second->SetDockedLeft(250);
  PumpMessages();
  TdxBarControl* c = second->Control();
  // The place is read from the window before the bar hides. The layout may put it elsewhere than
  // the 250 asked for, and it is the real place that must be written back.
  int left = c->Left();
  second->SetVisible(false);
  EXPECT_EQ(second->DockedLeft(), left);
  EXPECT_EQ(second->Row(), 0);
  EXPECT_FALSE(second->OneOnRow()) << "it shared its row";
  EXPECT_EQ(second->DockedDockingStyle(), dsTop);
  // A floating bar keeps its window's place and client size.
  TdxBar* floating = f.AddBar("Floating", dsNone);
  f.AddButton(floating);
  PumpMessages();
  TdxBarControl* window = floating->Control();
  // The window is moved directly, without the bar's FloatLeft and FloatTop setters, so the bar has
  // to take over the window's own place.
  window->SetBounds(120, 140, window->Width(), window->Height());
  int clientWidth = window->ClientWidth();
  floating->SetVisible(false);
  EXPECT_EQ(floating->FloatLeft(), 120);
  EXPECT_EQ(floating->FloatTop(), 140);
  EXPECT_EQ(floating->FloatClientWidth(), clientWidth);
}

// A class of its own ties the test to one form resource, which supplies the manager, the bar and
// the buttons looked up below by name.
class TBarResetTestForm : public TForm {
  DECLARE_CLASS(TBarResetTestForm, TForm)
public:
  using TForm::TForm;
};
IMPLEMENT_CLASS(TBarResetTestForm)

TEST(Bar, ResetBringsBackTheBarOfTheFormResource) {
  RegisterClasses({&TBarResetTestForm::StaticClass()});
  TFormPtr<TBarResetTestForm> form = MakeForm<TBarResetTestForm>();
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("dxBarManager1"));
  ASSERT_NE(manager, nullptr);
  TdxBar* bar = manager->Bars()->Items(0);
  ASSERT_TRUE(bar->CanReset());
  std::vector<std::string> heard;
  manager->OnBarBeforeReset = [&](TObject*, TdxBar* b) { heard.push_back("before " + b->Caption()); };
  manager->OnBarAfterReset = [&](TObject*, TdxBar* b) { heard.push_back("after " + b->Caption()); };
  // The user's changes: a link gone, another added, a group start dropped.
  delete bar->ItemLinks()->Items(0);
  // The bar starts as " ButtonOpen|ButtonSave". With the first link deleted ButtonSave moves to
  // index 0, ButtonOther is added behind it, and the group start taken off index 0 is therefore
  // ButtonSave's.
  bar->ItemLinks()->Add(manager->FindItemByName("ButtonOther"));
  bar->ItemLinks()->Items(0)->SetBeginGroup(false);
  // Writes the links as one string, each name after a "|" when it begins a group and after a space
  // when not, so that order, members and groups are compared together.
  auto names = [bar] {
    std::string s;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
      s += (bar->ItemLinks()->Items(i)->BeginGroup() ? "|" : " ") + bar->ItemLinks()->Items(i)->Item()->Name();
    return s;
  };
  ASSERT_EQ(names(), " ButtonSave ButtonOther");
  {
    // The recorder answers the question with Cancel and keeps what was asked. Its block ends
    // before the next one starts, so each answer applies to one reset only.
    TMessageBoxRecorder boxes(IDCANCEL);
    bar->ResetWithConfirmation();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Are you sure you want to reset the changes made to the 'Tools' toolbar?");
    EXPECT_EQ(boxes.Boxes[0].Flags, static_cast<unsigned>(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(names(), " ButtonSave ButtonOther") << "cancelled";
    // The reset events belong to a reset that really takes place, so a refused one raises neither.
    EXPECT_TRUE(heard.empty());
  }
  {
    TMessageBoxRecorder boxes(IDOK);
    bar->ResetWithConfirmation();
  }
  EXPECT_EQ(names(), " ButtonOpen|ButtonSave");
  EXPECT_EQ(heard, (std::vector<std::string>{"before Tools", "after Tools"}));
  EXPECT_EQ(bar->Control()->ItemControlCount(), 2) << "the window shows the links again";
  // A full reset brings back the docking too.
  manager->SetUseFullReset(true);
  bar->SetDockingStyle(dsBottom);
  // Called directly, without the question, this must restore the links as well as the docking.
  bar->Reset();
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Control()->Parent(), manager->Bars()->DockControls(dsTop));
  EXPECT_EQ(names(), " ButtonOpen|ButtonSave");
}

TEST(Bar, AFloatingBarGetsItsWindowBackWhenTheFormsWindowIsRecreated) {
  TBarsForm f;
  TdxBar* floating = f.AddBar("Floating", dsNone);
  f.AddButton(floating);
  // The edit is the bar's second item, hence index 1 when its control is looked up below.
  auto* edit = new TdxBarEdit(f.Form.get());
  edit->SetBarManager(f.Manager);
  floating->ItemLinks()->Add(edit);
  PumpMessages();
  TdxBarControl* window = floating->Control();
  ASSERT_TRUE(window && window->IsFloating() && window->HandleAllocated());
  window->SetBounds(130, 150, window->Width(), window->Height());
  // The edit is open for typing: its edit window goes with the bar's.
  edit->SetFocus(true);
  auto* editControl = dynamic_cast<TdxBarEditControl*>(window->ItemControls(1));
  ASSERT_NE(editControl, nullptr);
  EXPECT_TRUE(editControl->Focused()) << "opened for typing";
  // The old handle is kept only to prove that the form really got a new window; without that the
  // checks after it would show nothing.
  HWND oldForm = f.Form->Handle();
  f.Form->RecreateWnd();
  PumpMessages();
  ASSERT_NE(f.Form->Handle(), oldForm);
  EXPECT_TRUE(floating->Visible());
  // The pointer is fetched again, since the bar may have a new control after the form's window was
  // made anew.
  window = floating->Control();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->HandleAllocated()) << "the owned window died with the form's";
  EXPECT_TRUE(IsWindow(window->Handle()));
  EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), f.Form->Handle()) << "owned by the new form window";
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_EQ(window->Left(), 130) << "where it was";
  EXPECT_EQ(window->Top(), 150);
  EXPECT_EQ(window->ItemControlCount(), 2);
  // The docked bar is still fine.
  TdxBarControl* docked = f.Bar->Control();
  ASSERT_TRUE(docked && docked->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(docked->Handle()));
  EXPECT_EQ(docked->ItemControlCount(), 2);
  // A floating bar hidden meanwhile stays hidden.
  floating->SetVisible(false);
  // The bar is hidden when the form's window goes, so it must not be among those brought back, and
  // it has no control until it is shown again.
  f.Form->RecreateWnd();
  PumpMessages();
  EXPECT_EQ(floating->Control(), nullptr);
  floating->SetVisible(true);
  ASSERT_NE(floating->Control(), nullptr);
  EXPECT_TRUE(floating->Control()->HandleAllocated());
}
