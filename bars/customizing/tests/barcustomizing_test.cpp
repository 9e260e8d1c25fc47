// Customizing: the mode and what it shows, the tool bar list popup, drops
// and their rules (through the modal drag driven by posted messages, and
// the drop rules directly), the insertion mark, and the design-time copy
// of the manager read from the owner form's resource for resets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/customizing/barcustomizing.h"
#include "bars/customizing/barcustomizingform.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/manager/barmdi.h"
#include "platform/controls/buttons.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

// A form class of its own, so that its form resource can be found by name.
class TCustomizingTestForm : public TForm {
  DECLARE_CLASS(TCustomizingTestForm, TForm)
public:
  explicit TCustomizingTestForm(TComponent* owner) : TForm(owner, TCreateNew{}) {}
};
IMPLEMENT_CLASS(TCustomizingTestForm)

namespace {

struct TCustomizeForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TCustomizeForm() {
    Form->SetBounds(0, 0, 500, 240);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Bar = AddBar("Tools", dsTop);
  }
  TdxBar* AddBar(const std::string& caption, TdxBarDockingStyle side, bool visible = true) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption(caption);
    bar->SetDockingStyle(side);
    bar->SetVisible(visible);
    return bar;
  }
  TdxBarButton* NewButton(const std::string& caption) {
    auto* button = new TdxBarButton(Form.get());
    button->SetBarManager(Manager);
    button->SetCaption(caption);
    return button;
  }
  TdxBarButton* AddButton(const std::string& caption, TdxBar* bar = nullptr) {
    TdxBarButton* button = NewButton(caption);
    (bar ? bar : Bar)->ItemLinks()->Add(button);
    return button;
  }
  std::vector<std::string> Captions(TdxBar* bar = nullptr) const {
    std::vector<std::string> out;
    TdxBarItemLinks* links = (bar ? bar : Bar)->ItemLinks();
    for (int i = 0; i < links->Count(); ++i)
      out.push_back((links->Items(i)->BeginGroup() ? "|" : "") + links->Items(i)->Item()->Caption());
    return out;
  }
  // A point of the form's client area at a place of an item control: `at`
  // 0..1 along the control, or just before it (negative: on the separator).
  TPoint FormPoint(int index, double at, TdxBar* bar = nullptr) const {
    TdxBarControl* window = (bar ? bar : Bar)->Control();
    TRect r = window->GetItemRect(window->ItemControls(index));
    TPoint client{r.Left + static_cast<int>(at * r.Width()), r.Top + r.Height() / 2};
    return Form->ScreenToClient(window->ClientToScreen(client));
  }
  // A sub-item of the bar (or of `parent`'s menu) holding `entries` as buttons.
  TdxBarSubItem* AddSubItem(const std::string& caption, std::initializer_list<const char*> entries,
                            TdxBarSubItem* parent = nullptr) {
    auto* item = new TdxBarSubItem(Form.get());
    item->SetBarManager(Manager);
    item->SetCaption(caption);
    (parent ? parent->ItemLinks() : Bar->ItemLinks())->Add(item);
    for (const char* entry : entries) item->ItemLinks()->Add(NewButton(entry));
    return item;
  }
  void ShowCustomizing() {
    Form->Show();
    PumpMessages();
    Manager->SetCustomizingMode(true);
    PumpMessages();
  }
  // Opens the menu of the sub-item at `index` of the bar as a click would.
  TCustomdxBarControl* OpenMenu(int index, TdxBarSubItem* item) {
    TdxBarControl* tools = Bar->Control();
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(tools->ItemControls(index));
    if (!opener) return nullptr;
    tools->SetHotControl(opener);
    opener->ControlActivate(true);
    PumpMessages();
    TCustomdxBarControl* menu = item->ItemLinks()->BarControl();
    return menu && menu->IsMenuWindow() && menu->HandleAllocated() ? menu : nullptr;
  }
  void Post(UINT msg, TPoint p, WPARAM w = 0) const {
    PostMessageW(Form->Handle(), msg, w, MAKELPARAM(p.X, p.Y));
  }
  void PostKey(UINT msg, WPARAM key) const { PostMessageW(Form->Handle(), msg, key, 0); }
};

using Texts = std::vector<std::string>;

} // namespace

TEST(BarCustomizing, TheModeShowsItemsHiddenOutsideItAndTellsOfTheForm) {
  TCustomizeForm f;
  f.AddButton("Open");
  TdxBarButton* hidden = f.AddButton("Hidden");
  hidden->SetVisible(ivInCustomizing);
  f.Form->Show();
  PumpMessages();
  EXPECT_EQ(f.Bar->Control()->ItemControlCount(), 1);
  std::vector<std::string> events;
  f.Manager->OnShowCustomizingForm = [&](TObject*) { events.push_back("show"); };
  f.Manager->OnHideCustomizingForm = [&](TObject*) { events.push_back("hide"); };
  f.Manager->SetCustomizingMode(true);
  EXPECT_TRUE(f.Manager->IsCustomizing());
  EXPECT_EQ(f.Bar->Control()->ItemControlCount(), 2);
  f.Manager->SetCustomizingMode(true);
  f.Manager->SetCustomizingMode(false);
  EXPECT_EQ(f.Bar->Control()->ItemControlCount(), 1);
  EXPECT_EQ(events, (Texts{"show", "hide"}));
}

TEST(BarCustomizing, TheToolbarsPopupListsClosableBarsAndTheCustomizeEntry) {
  TCustomizeForm f;
  f.AddBar("Menu", dsTop)->SetIsMainMenu(true);
  f.AddBar("Secret", dsTop)->SetHidden(true);
  f.AddBar("Fixed", dsTop)->SetAllowClose(false);
  TdxBar* off = f.AddBar("Off", dsBottom, false);
  TdxBarItemLinks links(f.Form.get(), f.Manager);
  int seen = -1;
  f.Manager->OnShowToolbarsPopup = [&](TdxBarManager*, TdxBarItemLinks* popup) { seen = popup->Count(); };
  f.Manager->FillToolbarsPopup(&links);
  EXPECT_EQ(seen, 3) << "the handler sees the filled links";
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(links.Items(0)->Item()->Caption(), "Tools");
  EXPECT_EQ(links.Items(1)->Item()->Caption(), "Off");
  EXPECT_EQ(links.Items(2)->Item()->Caption(), "&Customize...");
  EXPECT_TRUE(links.Items(2)->BeginGroup());
  EXPECT_TRUE(dynamic_cast<TdxBarButton*>(links.Items(0)->Item())->Down());
  EXPECT_FALSE(dynamic_cast<TdxBarButton*>(links.Items(1)->Item())->Down());

  links.Items(1)->Item()->Click();
  EXPECT_TRUE(off->Visible()) << "the entry toggles its bar";
  links.Items(2)->Item()->Click();
  EXPECT_TRUE(f.Manager->IsCustomizing());
  f.Manager->SetCustomizingMode(false);

  links.Clear();
  f.Manager->SetCanCustomize(false);
  f.Manager->FillToolbarsPopup(&links);
  EXPECT_EQ(links.Count(), 2) << "no customize entry without CanCustomize";
  links.Clear();
  dxBarFreeTemporaryItems();
  EXPECT_EQ(dxBarTemporaryItemCount(), 0);
}

TEST(BarCustomizing, DropRulesDecideWhereAMarkShows) {
  TCustomizeForm f;
  f.AddButton("A");
  f.AddButton("B");
  f.AddButton("C");
  f.Form->Show();
  PumpMessages();
  TdxBarControl* w = f.Bar->Control();
  TdxBarItemLink* b = f.Bar->ItemLinks()->Items(1);
  auto place = [&](int i, bool first, bool sep = false) {
    return TdxBarDropPlace{w, w->ItemControls(i), sep, first, false};
  };
  struct Case {
    const char* name;
    TdxBarDropPlace place;
    const TdxBarItemLink* dragged;
    bool ctrl, expected;
  } cases[] = {
      {"on itself", place(1, true), b, false, false},
      {"end of the link before", place(0, false), b, false, false},
      {"start of the link before", place(0, true), b, false, true},
      {"start of the link after", place(2, true), b, false, false},
      {"end of the link after", place(2, false), b, false, true},
      {"copy onto the link before", place(0, false), b, true, true},
      {"a new item anywhere", place(1, true), nullptr, false, true},
      {"empty room", TdxBarDropPlace{w, nullptr}, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxBarCanDrop(c.place, c.dragged, c.ctrl), c.expected);
  }
}

// The customizing selection is one control of the manager: a bar it
// leaves shows nothing selected any more.
TEST(BarCustomizing, TheSelectionMovingToAnotherBarClearsTheOldBarsSelection) {
  TCustomizeForm f;
  TdxBar* other = f.AddBar("Other", dsTop);
  f.AddButton("Open");
  f.AddButton("Save");
  f.AddButton("Cut", other);
  f.ShowCustomizing();
  TdxBarControl* tools = f.Bar->Control();
  TdxBarControl* second = other->Control();
  ASSERT_TRUE(tools && second);
  tools->SetSelectedControl(tools->ItemControls(0));
  EXPECT_EQ(f.Manager->SelectedItemControl(), tools->ItemControls(0));
  // Within one bar the bar's own selection moves.
  tools->SetSelectedControl(tools->ItemControls(1));
  EXPECT_EQ(tools->SelectedControl(), tools->ItemControls(1));
  // To another bar: the first one lets go.
  second->SetSelectedControl(second->ItemControls(0));
  EXPECT_EQ(f.Manager->SelectedItemControl(), second->ItemControls(0));
  EXPECT_EQ(tools->SelectedControl(), nullptr);
  // To nothing (a command chosen in the customizing form): the same.
  f.Manager->SetSelectedItemControl(nullptr);
  EXPECT_EQ(second->SelectedControl(), nullptr);
  f.Manager->SetCustomizingMode(false);
}

TEST(BarCustomizing, DroppedLinksMoveCopyGroupAndGo) {
  TCustomizeForm f;
  f.AddButton("A");
  f.AddButton("B");
  TdxBarButton* c = f.AddButton("C");
  f.Bar->ItemLinks()->Items(2)->SetBeginGroup(true);
  TdxBar* empty = f.AddBar("Empty", dsBottom);
  f.Form->Show();
  PumpMessages();
  TdxBarControl* w = f.Bar->Control();
  TdxBarItemLinks* links = f.Bar->ItemLinks();

  // A new item onto the first half of a link that starts a group takes the group.
  TdxBarButton* x = f.NewButton("X");
  dxBarApplyDrop(f.Manager, x, nullptr, {w, w->ItemControls(2), false, true, false}, false, 0);
  EXPECT_EQ(f.Captions(), (Texts{"A", "B", "|X", "C"}));

  // A link moved to the end; the same with Ctrl copies.
  dxBarApplyDrop(f.Manager, links->Items(0)->Item(), links->Items(0), {w, w->ItemControls(3), false, false, false},
                 false, 0);
  EXPECT_EQ(f.Captions(), (Texts{"B", "|X", "C", "A"}));
  dxBarApplyDrop(f.Manager, c, links->Items(2), {w, w->ItemControls(0), false, true, false}, true, 0);
  EXPECT_EQ(f.Captions(), (Texts{"C", "B", "|X", "C", "A"}));

  // Let go on its own place: more than 3 pixels forward starts a group,
  // backward ends it, 3 pixels do nothing.
  TdxBarItemLink* b = links->Items(1);
  dxBarApplyDrop(f.Manager, b->Item(), b, {w, b->Control(), false, true, false}, false, 3);
  EXPECT_FALSE(b->BeginGroup());
  dxBarApplyDrop(f.Manager, b->Item(), b, {w, b->Control(), false, true, false}, false, 4);
  EXPECT_TRUE(b->BeginGroup());
  dxBarApplyDrop(f.Manager, b->Item(), b, {w, b->Control(), false, true, false}, false, -4);
  EXPECT_FALSE(b->BeginGroup());

  // Into an empty bar; off every bar (Ctrl keeps it, without it goes).
  dxBarApplyDrop(f.Manager, x, nullptr, {empty->Control(), nullptr, false, false, false}, false, 0);
  EXPECT_EQ(f.Captions(empty), (Texts{"X"}));
  dxBarApplyDrop(f.Manager, links->Items(0)->Item(), links->Items(0), {}, true, 0);
  EXPECT_EQ(links->Count(), 5);
  dxBarApplyDrop(f.Manager, links->Items(0)->Item(), links->Items(0), {}, false, 0);
  EXPECT_EQ(f.Captions(), (Texts{"B", "|X", "C", "A"}));
}

TEST(BarCustomizing, TheModalDragFollowsPostedMouseAndKeys) {
  TCustomizeForm f;
  f.AddButton("A");
  f.AddButton("B");
  f.AddButton("C");
  f.Form->Show();
  PumpMessages();
  f.Manager->SetCustomizingMode(true);
  TdxBarItemLinks* links = f.Bar->ItemLinks();

  // A command from the customizing form dropped on B's first half.
  TdxBarButton* x = f.NewButton("X");
  f.Post(WM_MOUSEMOVE, f.FormPoint(1, 0.25));
  f.Post(WM_LBUTTONUP, f.FormPoint(1, 0.25));
  f.Manager->DragItem(x, nullptr);
  EXPECT_FALSE(f.Manager->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(f.Captions(), (Texts{"A", "X", "B", "C"}));
  EXPECT_EQ(f.Manager->SelectedItemControl(), links->Items(1)->Control()) << "the new link is selected";

  // Escape: nothing changes.
  f.Post(WM_MOUSEMOVE, f.FormPoint(3, 0.75));
  f.PostKey(WM_KEYDOWN, VK_ESCAPE);
  f.Manager->DragItem(links->Items(0)->Item(), links->Items(0));
  EXPECT_EQ(f.Captions(), (Texts{"A", "X", "B", "C"}));

  // A link dragged to C's second half moves there.
  f.Post(WM_MOUSEMOVE, f.FormPoint(3, 0.75));
  f.Post(WM_LBUTTONUP, f.FormPoint(3, 0.75));
  f.Manager->DragItem(links->Items(0)->Item(), links->Items(0));
  EXPECT_EQ(f.Captions(), (Texts{"X", "B", "C", "A"}));

  // Off the bars with Ctrl down: neither copied nor deleted; without: gone.
  TPoint outside{250, 200};
  f.Post(WM_MOUSEMOVE, outside);
  f.PostKey(WM_KEYDOWN, VK_CONTROL);
  f.Post(WM_LBUTTONUP, outside);
  f.Manager->DragItem(links->Items(0)->Item(), links->Items(0));
  EXPECT_EQ(f.Captions(), (Texts{"X", "B", "C", "A"}));
  f.Post(WM_MOUSEMOVE, outside);
  f.Post(WM_LBUTTONUP, outside);
  f.Manager->DragItem(links->Items(0)->Item(), links->Items(0));
  EXPECT_EQ(f.Captions(), (Texts{"B", "C", "A"}));

  // A quit message ends the drag and is posted again.
  f.PostKey(WM_QUIT, 0);
  PostQuitMessage(7);
  f.Manager->DragItem(links->Items(0)->Item(), links->Items(0));
  EXPECT_FALSE(f.Manager->Dragging());
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is left for the outer loop";
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
  EXPECT_EQ(f.Captions(), (Texts{"B", "C", "A"}));
  f.Manager->SetCustomizingMode(false);
}

TEST(BarCustomizing, TheInsertionMarkSegments) {
  auto h = dxBarInsertionMarkSegments(TRect{10, 20, 40, 42}, false, true);
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[0].first, (TPoint{10, 20}));
  EXPECT_EQ(h[0].second, (TPoint{16, 20}));
  EXPECT_EQ(h[2].first, (TPoint{12, 22}));
  EXPECT_EQ(h[2].second, (TPoint{12, 40}));
  EXPECT_EQ(h[5].first, (TPoint{10, 41}));
  auto v = dxBarInsertionMarkSegments(TRect{10, 20, 40, 42}, true, false);
  EXPECT_EQ(v[0].first, (TPoint{10, 36}));
  EXPECT_EQ(v[2].second, (TPoint{38, 38}));
  EXPECT_EQ(v[5].second, (TPoint{39, 42}));
}

TEST(BarCustomizing, TheDesignTimeTextDropsOnlyEventAssignments) {
  const std::string form =
      "object MainForm: TMainForm\n"
      "  Left = 0\n"
      "  Width = 300\n"
      "  Height = 200\n"
      "  OnShow = FormShow\n"
      "  object dxBarManager1: TdxBarManager\n"
      "    OnClickItem = ManagerClick\n"
      "    Bars = <\n"
      "      item\n"
      "        OneOnRow = True\n"
      "        Caption = 'On air'\n"
      "      end>\n"
      "    object Button1: TdxBarButton\n"
      "      OnClick = Button1Click\n"
      "      Caption = 'Open'\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::string text = dxBarDesignTimeFormText(form, "dxBarManager1", "TdxBarManager");
  EXPECT_EQ(text,
            "object TempForm: TdxBarTempForm\n"
            "  Width = 300\n"
            "  Height = 200\n"
            "  object dxBarManager1: TdxBarManager\n"
            "    Bars = <\n"
            "      item\n"
            "        OneOnRow = True\n"
            "        Caption = 'On air'\n"
            "      end>\n"
            "    object Button1: TdxBarButton\n"
            "      Caption = 'Open'\n"
            "    end\n"
            "  end\n"
            "end\n");
  EXPECT_EQ(dxBarDesignTimeFormText(form, "Other", "TdxBarManager"), "");
}

TEST(BarCustomizing, ResetReadsTheOwnerFormsResourceAndRestoresUsage) {
  TFormPtr<TCustomizingTestForm> form{new TCustomizingTestForm(nullptr)};
  auto* manager = new TdxBarManager(form.get());
  manager->SetName("dxBarManager1");
  TdxBar* bar = manager->Bars()->Add();
  auto* open = new TdxBarButton(form.get());
  open->SetBarManager(manager);
  bar->ItemLinks()->Add(open)->SetUseCount(9);
  bar->ItemLinks()->Items(0)->SetMostRecentlyUsed(false);

  // The user's layout stored where the form's manager keeps it (one link)
  // stays out of the design-time copy.
  const std::string key = "Software\\TarnelTests\\BarsCustomizingReset";
  bar->SetName("Tools");
  manager->StoreLayoutInRegistry(key);
  TScopeExit dropKey([] { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarnelTests\\BarsCustomizingReset"); });
  std::unique_ptr<TCustomForm> copy(manager->ReadDesignTimeForm());
  ASSERT_NE(copy, nullptr);
  TdxBarManager* design = TdxBarManager::ManagerOfForm(copy.get());
  ASSERT_NE(design, nullptr);
  EXPECT_FALSE(design->StoreInIniFile());
  EXPECT_FALSE(design->StoreInRegistry()) << "freeing the copy stores nothing";
  EXPECT_FALSE(dxBarIsReadingDesignTimeForm());
  ASSERT_EQ(design->Bars()->Count(), 1);
  EXPECT_TRUE(design->Bars()->Items(0)->OneOnRow()) << "a property that begins with On stays";
  EXPECT_EQ(design->Bars()->Items(0)->ItemLinks()->Count(), 2);
  EXPECT_FALSE(design->OnClickItem) << "no event of the owner form is bound";
  copy.reset();

  // A sub-item of the same name gets its designed menu's state too.
  auto* save = new TdxBarButton(form.get());
  save->SetBarManager(manager);
  auto* sub = new TdxBarSubItem(form.get());
  sub->SetName("SubFile");
  sub->SetBarManager(manager);
  sub->ItemLinks()->Add(save)->SetUseCount(7);
  sub->ItemLinks()->Items(0)->SetMostRecentlyUsed(false);

  // Asked first: "No" keeps everything.
  std::vector<std::string> asked;
  bool answer = false;
  dxBarSetCustomizingQuestionProc([&](const std::string& text) {
    asked.push_back(text);
    return answer;
  });
  TScopeExit noQuestions([] { dxBarSetCustomizingQuestionProc(nullptr); });
  int usesBefore = bar->ItemLinks()->Items(0)->UseCount();
  ASSERT_NE(usesBefore, manager->RecentItemsThreshold());
  manager->ResetUsageDataWithConfirmation();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("It will not undo any explicit customizations.   Are you sure"), std::string::npos);
  EXPECT_EQ(bar->ItemLinks()->Items(0)->UseCount(), usesBefore);
  EXPECT_FALSE(sub->ItemLinks()->Items(0)->MostRecentlyUsed());
  answer = true;
  manager->ResetUsageDataWithConfirmation();
  EXPECT_EQ(bar->ItemLinks()->Items(0)->UseCount(), manager->RecentItemsThreshold()) << "the start value";
  EXPECT_TRUE(bar->ItemLinks()->Items(0)->MostRecentlyUsed());
  EXPECT_EQ(sub->ItemLinks()->Items(0)->UseCount(), manager->RecentItemsThreshold());
  EXPECT_TRUE(sub->ItemLinks()->Items(0)->MostRecentlyUsed());

  // A form without a resource of its own gives no copy.
  TFormPtr<TForm> plain{new TForm(nullptr, TCreateNew{})};
  auto* other = new TdxBarManager(plain.get());
  EXPECT_EQ(other->ReadDesignTimeForm(), nullptr);
}

TEST(BarCustomizing, BarsOfTheFormResourceKeepTheirNamesInTheCustomizingForm) {
  // The owner form's resource makes a bar named "Tools" (customizingform.form).
  TFormPtr<TCustomizingTestForm> owner{new TCustomizingTestForm(nullptr)};
  owner->SetBounds(100, 100, 400, 200);
  auto* manager = new TdxBarManager(owner.get());
  manager->SetName("dxBarManager1");
  TdxBar* tools = manager->Bars()->Add();
  tools->SetName("Tools");
  tools->SetCaption("Tools");
  TdxBar* mine = manager->Bars()->Add();
  mine->SetName("Mine");
  mine->SetCaption("Mine");
  manager->SetCustomizingMode(true);
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  ASSERT_NE(form, nullptr);
  form->ToolbarList()->SetItemIndex(0);
  form->UpdateBarButtons();
  EXPECT_FALSE(form->Button("BRename")->Enabled());
  form->ToolbarList()->SetItemIndex(1);
  form->UpdateBarButtons();
  EXPECT_TRUE(form->Button("BRename")->Enabled());
  manager->SetCustomizingMode(false);
}


TEST(BarCustomizing, UniqueItemNamesCountPastTakenOnesInAnyCase) {
  TCustomizeForm f;
  f.NewButton("a")->SetName("dxBarButton1");
  f.NewButton("b")->SetName("DXBARBUTTON2");
  EXPECT_EQ(dxBarGetUniqueItemName(f.Manager, "TdxBarButton"), "dxBarButton3");
  EXPECT_EQ(dxBarGetUniqueItemName(f.Manager, "TSystemMenuSubItem"), "SystemMenuSubItem1");
}

TEST(BarCustomizing, AFailedNewItemIsReportedAndLeavesNothingBehind) {
  TCustomizeForm f;
  f.NewButton("taken")->SetName("Taken");
  TdxBarItem* made = dxBarAddNewItem(f.Manager, "TdxBarButton", "dxBarButton1", 0, "New Item");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Owner(), f.Form.get());
  EXPECT_EQ(made->Caption(), "New Item");
  EXPECT_EQ(made->Category(), 0);
  struct Case {
    const char* name;
    const char* cls;
    const char* item;
    int category;
    const char* message;
  } cases[] = {
      {"unknown class", "TNoSuchItem", "Item1", 0, "'TNoSuchItem' is no registered item class"},
      {"no item class", "TdxBarManager", "Item1", 0, "'TdxBarManager' is no registered item class"},
      {"name taken", "TdxBarButton", "Taken", 0, "Taken"},
      {"bad name", "TdxBarButton", "1 bad name", 0, "1 bad name"},
      {"no such category", "TdxBarButton", "Item1", 7, "Category index 7 out of range 0..0"},
  };
  int items = f.Manager->GetItemCount();
  int components = f.Form->ComponentCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      dxBarAddNewItem(f.Manager, c.cls, c.item, c.category, "New Item");
      ADD_FAILURE() << "added";
    } catch (const EdxBarItemAddError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find("Cannot add a new item"), std::string::npos) << text;
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
      EXPECT_NE(text.find(c.cls), std::string::npos) << text;
    }
    EXPECT_EQ(f.Manager->GetItemCount(), items);
    EXPECT_EQ(f.Form->ComponentCount(), components);
  }
}

TEST(BarCustomizing, TheCustomizingPopupOfALinkChangesThatLink) {
  TCustomizeForm f;
  f.AddButton("A");
  f.AddButton("B")->SetPaintStyle(psCaptionGlyph);
  TdxBarItemLink* b = f.Bar->ItemLinks()->Items(1);
  TdxBarItemLinks popup(f.Form.get(), f.Manager);
  int seen = -1;
  f.Manager->OnShowCustomizingPopup = [&](TdxBarManager*, TdxBarItemLinks* links) { seen = links->Count(); };
  dxBarFillCustomizingPopup(f.Manager, b, f.Bar->ItemLinks(), &popup);
  EXPECT_EQ(seen, 8);
  std::vector<std::string> captions;
  for (int i = 0; i < popup.Count(); ++i) captions.push_back(popup.Items(i)->Item()->Caption());
  EXPECT_EQ(captions, (Texts{"&Reset", "&Delete", "&Name:", "Defa&ult style", "&Text Only (Always)", "Text &Only (in Menus)",
                             "Image &and Text", "Begin a &Group"}));
  auto entry = [&](int tag) {
    for (int i = 0; i < popup.Count(); ++i)
      if (popup.Items(i)->Item()->Tag() == tag) return dynamic_cast<TdxBarButton*>(popup.Items(i)->Item());
    return static_cast<TdxBarButton*>(nullptr);
  };
  EXPECT_TRUE(entry(6)->Down()) << "the link's own paint style";
  EXPECT_FALSE(entry(3)->Down());
  EXPECT_TRUE(entry(7)->Enabled());
  EXPECT_FALSE(entry(7)->Down());

  entry(4)->Click();
  EXPECT_TRUE(b->UserDefine().Contains(udPaintStyle));
  EXPECT_EQ(b->UserPaintStyle(), psCaption);
  entry(7)->Click();
  EXPECT_TRUE(b->BeginGroup());
  entry(0)->Click();
  EXPECT_TRUE(b->UserDefine().Empty()) << "Reset drops what the user defined";
  entry(1)->Click();
  EXPECT_EQ(f.Captions(), (Texts{"A"}));

  // The first link cannot start a group.
  popup.Clear();
  dxBarFillCustomizingPopup(f.Manager, f.Bar->ItemLinks()->Items(0), f.Bar->ItemLinks(), &popup);
  EXPECT_FALSE(entry(7)->Enabled());

  // A button that keeps its paint style: the four entries off, the first down.
  struct TFixedStyleButton : TdxBarButton {
    using TdxBarButton::TdxBarButton;
    bool CanChangePaintStyle() const override { return false; }
  };
  auto* fixed = new TFixedStyleButton(f.Form.get());
  fixed->SetBarManager(f.Manager);
  fixed->SetPaintStyle(psCaptionGlyph);
  popup.Clear();
  dxBarFillCustomizingPopup(f.Manager, f.Bar->ItemLinks()->Add(fixed), f.Bar->ItemLinks(), &popup);
  for (int tag = 3; tag <= 6; ++tag) {
    EXPECT_FALSE(entry(tag)->Enabled()) << tag;
    EXPECT_EQ(entry(tag)->Down(), tag == 3) << tag;
  }
  popup.Clear();
  dxBarFreeTemporaryItems();
}

TEST(BarCustomizing, ResettingABarBringsBackTheLinksOfTheFormResource) {
  TFormPtr<TCustomizingTestForm> owner{new TCustomizingTestForm(nullptr)};
  auto* manager = new TdxBarManager(owner.get());
  manager->SetName("dxBarManager1");
  TdxBar* tools = manager->Bars()->Add();
  tools->SetName("Tools");
  tools->SetCaption("Tools");
  for (const char* name : {"ButtonOpen", "ButtonSave", "ButtonOther"}) {
    auto* button = new TdxBarButton(owner.get());
    button->SetName(name);
    button->SetCaption(name);
    button->SetBarManager(manager);
  }
  tools->ItemLinks()->Add(manager->FindItemByName("ButtonOther"));
  TdxBarCustomizingForm::SetConfirmProc([](const std::string&) { return true; });
  TScopeExit reset([] { TdxBarCustomizingForm::SetConfirmProc(nullptr); });
  manager->SetCustomizingMode(true);
  auto* form = dynamic_cast<TdxBarCustomizingForm*>(dxBarGetCustomizingForm());
  ASSERT_NE(form, nullptr);
  form->ToolbarList()->SetItemIndex(0);
  form->BResetClick(nullptr);
  ASSERT_EQ(tools->ItemLinks()->Count(), 2);
  EXPECT_EQ(tools->ItemLinks()->Items(0)->Item()->Name(), "ButtonOpen");
  EXPECT_EQ(tools->ItemLinks()->Items(1)->Item()->Name(), "ButtonSave");
  manager->SetCustomizingMode(false);
}

// --- What the drag passes over --------------------------------------------------------------

namespace {
// Steps run inside the modal drag loop, one a timer tick: each may look at
// what the drag opened and post the next mouse messages.
std::vector<std::function<void()>>& LaterSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}
void __stdcall RunLaterStep(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (LaterSteps().empty()) return;
  auto step = std::move(LaterSteps().front());
  LaterSteps().erase(LaterSteps().begin());
  step();
  if (!LaterSteps().empty()) SetTimer(nullptr, 0, 20, RunLaterStep);
}
void RunInDrag(std::vector<std::function<void()>> steps) {
  LaterSteps() = std::move(steps);
  SetTimer(nullptr, 0, 20, RunLaterStep);
}

// A point of the form's client area inside a control of any bar window.
TPoint FormPointIn(TForm* form, TCustomdxBarControl* window, int index, double along) {
  TRect r = window->GetItemRect(window->ItemControls(index));
  TPoint client = window->IsMenuWindow() || window->IsVertical()
                      ? TPoint{r.Left + r.Width() / 2, r.Top + static_cast<int>(along * r.Height())}
                      : TPoint{r.Left + static_cast<int>(along * r.Width()), r.Top + r.Height() / 2};
  return form->ScreenToClient(window->ClientToScreen(client));
}
} // namespace

// A command dragged over a sub-item of a bar opens its menu; over a
// sub-item row of that menu the nested menu opens; the drop goes there.
TEST(BarCustomizing, TheDragOpensTheMenusOfSubItemsItPassesOver) {
  TCustomizeForm f;
  f.AddButton("A");
  auto* file = f.AddSubItem("File", {"New"});
  auto* recent = f.AddSubItem("Recent", {"R1"}, file);
  f.ShowCustomizing();
  TdxBarButton* x = f.NewButton("X");
  TCustomdxBarControl* fileMenu = nullptr;
  TCustomdxBarControl* recentMenu = nullptr;
  f.Post(WM_MOUSEMOVE, f.FormPoint(1, 0.5));
  RunInDrag({
      [&] {
        fileMenu = file->ItemLinks()->BarControl();
        if (!fileMenu || !fileMenu->IsMenuWindow()) return f.PostKey(WM_KEYDOWN, VK_ESCAPE);
        f.Post(WM_MOUSEMOVE, FormPointIn(f.Form.get(), fileMenu, 1, 0.5));
      },
      [&] {
        recentMenu = recent->ItemLinks()->BarControl();
        if (!recentMenu || !recentMenu->IsMenuWindow()) return f.PostKey(WM_KEYDOWN, VK_ESCAPE);
        TPoint p = FormPointIn(f.Form.get(), recentMenu, 0, 0.25);
        f.Post(WM_MOUSEMOVE, p);
        f.Post(WM_LBUTTONUP, p);
      },
  });
  f.Manager->DragItem(x, nullptr);
  ASSERT_TRUE(fileMenu) << "the bar's sub-item opened its menu";
  ASSERT_TRUE(recentMenu) << "the menu's sub-item row opened the nested menu";
  ASSERT_EQ(recent->ItemLinks()->Count(), 2);
  EXPECT_EQ(recent->ItemLinks()->Items(0)->Item(), x);
  EXPECT_EQ(f.Bar->ItemLinks()->Count(), 2) << "the bar itself took nothing";
  f.Manager->SetCustomizingMode(false);
  PumpMessages();
}

// Bars that may not be customized take no drop; a bar whose window the
// system does not name under the cursor (disabled) still takes one.
TEST(BarCustomizing, DropsGoOnlyToCustomizableBarsWhereverTheSystemPoints) {
  TCustomizeForm f;
  f.AddButton("A");
  TdxBar* locked = f.AddBar("Locked", dsBottom);
  f.AddButton("L", locked);
  locked->SetAllowCustomizing(false);
  f.ShowCustomizing();

  TdxBarButton* x = f.NewButton("X");
  f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.25, locked));
  f.Post(WM_LBUTTONUP, f.FormPoint(0, 0.25, locked));
  f.Manager->DragItem(x, nullptr);
  EXPECT_EQ(f.Captions(locked), (Texts{"L"}));

  EnableWindow(f.Bar->Control()->Handle(), FALSE);
  f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.25));
  f.Post(WM_LBUTTONUP, f.FormPoint(0, 0.25));
  f.Manager->DragItem(x, nullptr);
  EnableWindow(f.Bar->Control()->Handle(), TRUE);
  EXPECT_EQ(f.Captions(), (Texts{"X", "A"}));
  f.Manager->SetCustomizingMode(false);
}

// Ctrl alone: where only a copy changes anything, pressing it shows the
// mark and letting it go hides it again.
TEST(BarCustomizing, CtrlAloneShowsAndHidesTheMarkWhereOnlyACopyGoes) {
  TCustomizeForm f;
  f.AddButton("A");
  f.AddButton("B");
  f.AddButton("C");
  f.ShowCustomizing();
  TdxBarControl* w = f.Bar->Control();
  TdxBarItemLinks* links = f.Bar->ItemLinks();
  // The mark at the start of C: its first column runs down the left edge.
  TRect c = w->GetItemRect(w->ItemControls(2));
  TPoint probe{c.Left + 2, c.Top + c.Height() / 2};
  auto pixel = [&] {
    HDC dc = GetDC(w->Handle());
    COLORREF colour = GetPixel(dc, probe.X, probe.Y);
    ReleaseDC(w->Handle(), dc);
    return colour;
  };
  std::vector<COLORREF> seen;
  f.Post(WM_MOUSEMOVE, f.FormPoint(2, 0.25));
  RunInDrag({
      [&] {
        seen.push_back(pixel());
        f.PostKey(WM_KEYDOWN, VK_CONTROL);
      },
      [&] {
        seen.push_back(pixel());
        f.PostKey(WM_KEYUP, VK_CONTROL);
      },
      [&] {
        seen.push_back(pixel());
        f.PostKey(WM_KEYDOWN, VK_ESCAPE);
      },
  });
  f.Manager->DragItem(links->Items(1)->Item(), links->Items(1));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[1], seen[0]) << "Ctrl down drew the mark";
  EXPECT_EQ(seen[2], seen[0]) << "Ctrl up took it away";
  EXPECT_EQ(f.Captions(), (Texts{"A", "B", "C"}));
  f.Manager->SetCustomizingMode(false);
}

// A drop on another bar while a bar is in menu mode: that bar lets go and
// the target bar takes menu mode with the new button selected.
TEST(BarCustomizing, ADropOnAnotherBarMovesMenuModeThere) {
  TCustomizeForm f;
  TdxBar* other = f.AddBar("Other", dsBottom);
  f.AddButton("A");
  f.AddButton("O", other);
  f.ShowCustomizing();
  TdxBarControl* tools = f.Bar->Control();
  tools->SetActive(true);
  ASSERT_EQ(TCustomdxBarControl::ActiveBarControl(), tools);
  TdxBarButton* x = f.NewButton("X");
  f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.75, other));
  f.Post(WM_LBUTTONUP, f.FormPoint(0, 0.75, other));
  f.Manager->DragItem(x, nullptr);
  ASSERT_EQ(f.Captions(other), (Texts{"O", "X"}));
  EXPECT_FALSE(tools->Active());
  EXPECT_TRUE(other->Control()->Active());
  EXPECT_EQ(f.Manager->SelectedItemControl(), other->ItemLinks()->Items(1)->Control());
  other->Control()->CloseAll();
  f.Manager->SetCustomizingMode(false);
}

// A link dragged out of a menu onto its bar: the menu closes under the
// drag (the press that began it still running in its window) and the link
// moves.
TEST(BarCustomizing, ALinkDraggedOutOfItsMenuMovesWhenTheMenuCloses) {
  TCustomizeForm f;
  f.AddButton("A");
  auto* file = f.AddSubItem("File", {"New", "Open"});
  f.ShowCustomizing();
  TCustomdxBarControl* menu = f.OpenMenu(1, file);
  ASSERT_TRUE(menu);
  TRect row = menu->GetItemRect(menu->ItemControls(0));
  f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.75));
  f.Post(WM_LBUTTONUP, f.FormPoint(0, 0.75));
  SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.Left + 5, row.Top + row.Height() / 2));
  PumpMessages();
  EXPECT_FALSE(f.Manager->Dragging());
  EXPECT_EQ(f.Captions(), (Texts{"A", "New", "File"}));
  ASSERT_EQ(file->ItemLinks()->Count(), 1);
  EXPECT_EQ(file->ItemLinks()->Items(0)->Item()->Caption(), "Open");
  EXPECT_EQ(file->ItemLinks()->BarControl(), nullptr) << "its menu closed";
  f.Manager->SetCustomizingMode(false);
  PumpMessages();
}

// The menu a link is dragged out of closes under the drag, but its window,
// where the press that began the drag still runs, lives on hidden and cut
// off from the menu until the drag ends, however it ends; then it goes.
TEST(BarCustomizing, TheWindowOfAMenuClosedUnderADragOfItsLinkLastsUntilTheDragEnds) {
  struct TCase {
    const char* name;
    bool drop;
    Texts bar, menu;
  } cases[] = {
      {"dropped on the bar", true, {"A", "New", "File"}, {"Open"}},
      {"cancelled by Escape", false, {"A", "File"}, {"New", "Open"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomizeForm f;
    f.AddButton("A");
    auto* file = f.AddSubItem("File", {"New", "Open"});
    f.ShowCustomizing();
    const int windowsBefore = ThreadWindowCount();
    TCustomdxBarControl* menu = f.OpenMenu(1, file);
    ASSERT_TRUE(menu);
    HWND window = menu->Handle();
    TRect row = menu->GetItemRect(menu->ItemControls(0));
    bool closed = false, alive = false, visible = true, cutOff = false, dragging = false;
    f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.75));
    RunInDrag({[&] {
      closed = file->ItemLinks()->BarControl() == nullptr;
      alive = IsWindow(window) != FALSE;
      visible = IsWindowVisible(window) != FALSE;
      cutOff = FindControl(window) == nullptr;
      dragging = f.Manager->Dragging();
      if (c.drop) {
        // Again: the system may have moved the mouse meanwhile (to where
        // the real cursor is) as windows went.
        f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.75));
        f.Post(WM_LBUTTONUP, f.FormPoint(0, 0.75));
      } else {
        f.PostKey(WM_KEYDOWN, VK_ESCAPE);
      }
    }});
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.Left + 5, row.Top + row.Height() / 2));
    PumpMessages();
    EXPECT_TRUE(dragging) << "the steps ran inside the drag";
    EXPECT_TRUE(closed) << "the menu closed under the drag";
    EXPECT_TRUE(alive) << "its window lived on";
    EXPECT_FALSE(visible) << "hidden";
    EXPECT_TRUE(cutOff) << "no longer the menu's";
    EXPECT_FALSE(IsWindow(window)) << "the drag's end destroyed it";
    EXPECT_FALSE(f.Manager->Dragging());
    EXPECT_EQ(f.Captions(), c.bar);
    Texts menuCaptions;
    for (int i = 0; i < file->ItemLinks()->Count(); ++i)
      menuCaptions.push_back(file->ItemLinks()->Items(i)->Item()->Caption());
    EXPECT_EQ(menuCaptions, c.menu);
    EXPECT_EQ(ThreadWindowCount(), windowsBefore) << "no window left behind";
    f.Manager->SetCustomizingMode(false);
    PumpMessages();
  }
}

// The drag passes back over the sub-item: its menu opens again in a new
// window, still holding the dragged link, and closes again. Both windows
// live on until the drag ends, and both go then.
TEST(BarCustomizing, EveryWindowOfTheDraggedLinksMenuLastsUntilTheDragEnds) {
  TCustomizeForm f;
  f.AddButton("A");
  auto* file = f.AddSubItem("File", {"New", "Open"});
  f.ShowCustomizing();
  const int windowsBefore = ThreadWindowCount();
  TCustomdxBarControl* menu = f.OpenMenu(1, file);
  ASSERT_TRUE(menu);
  HWND first = menu->Handle(), second = nullptr;
  TRect row = menu->GetItemRect(menu->ItemControls(0));
  bool closedAgain = false, firstAlive = false, secondAlive = false, firstShown = true, secondShown = true;
  f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.5));
  RunInDrag({
      [&] { f.Post(WM_MOUSEMOVE, f.FormPoint(1, 0.5)); },
      [&] {
        TCustomdxBarControl* again = file->ItemLinks()->BarControl();
        if (again && again->HandleAllocated()) second = again->Handle();
        f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.5));
      },
      [&] {
        closedAgain = file->ItemLinks()->BarControl() == nullptr;
        firstAlive = IsWindow(first) != FALSE;
        firstShown = IsWindowVisible(first) != FALSE;
        if (second) {
          secondAlive = IsWindow(second) != FALSE;
          secondShown = IsWindowVisible(second) != FALSE;
        }
        f.PostKey(WM_KEYDOWN, VK_ESCAPE);
      },
  });
  SendMessageW(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.Left + 5, row.Top + row.Height() / 2));
  PumpMessages();
  ASSERT_TRUE(second) << "the menu opened again";
  EXPECT_NE(second, first);
  EXPECT_TRUE(closedAgain) << "and closed again";
  EXPECT_TRUE(firstAlive);
  EXPECT_TRUE(secondAlive);
  EXPECT_FALSE(firstShown);
  EXPECT_FALSE(secondShown);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(ThreadWindowCount(), windowsBefore) << "no window left behind";
  f.Manager->SetCustomizingMode(false);
  PumpMessages();
}

// A menu that closes during a drag that carries none of its links (here a
// command passing over its sub-item) destroys its window at once.
TEST(BarCustomizing, AMenuClosedUnderADragOfSomethingElseGoesAtOnce) {
  TCustomizeForm f;
  f.AddButton("A");
  auto* file = f.AddSubItem("File", {"New"});
  f.ShowCustomizing();
  TdxBarButton* x = f.NewButton("X");
  HWND window = nullptr;
  bool gone = false;
  f.Post(WM_MOUSEMOVE, f.FormPoint(1, 0.5));
  RunInDrag({
      [&] {
        TCustomdxBarControl* menu = file->ItemLinks()->BarControl();
        if (menu && menu->HandleAllocated()) window = menu->Handle();
        f.Post(WM_MOUSEMOVE, f.FormPoint(0, 0.5));
      },
      [&] {
        gone = window && !IsWindow(window);
        f.PostKey(WM_KEYDOWN, VK_ESCAPE);
      },
  });
  f.Manager->DragItem(x, nullptr);
  ASSERT_TRUE(window) << "the drag opened the menu";
  EXPECT_TRUE(gone) << "its window went when it closed, inside the drag";
  f.Manager->SetCustomizingMode(false);
  PumpMessages();
}

// A sub-item dragged over its own link does not open its menu (it would
// be dropped inside itself); the drop beside it still goes to the bar.
TEST(BarCustomizing, ASubItemDraggedOverItselfLeavesItsMenuShut) {
  TCustomizeForm f;
  f.AddButton("A");
  auto* file = f.AddSubItem("File", {"New"});
  f.ShowCustomizing();
  bool opened = true;
  f.Post(WM_MOUSEMOVE, f.FormPoint(1, 0.75));
  RunInDrag({[&] {
    opened = file->ItemLinks()->BarControl() != nullptr;
    f.Post(WM_LBUTTONUP, f.FormPoint(1, 0.75));
  }});
  f.Manager->DragItem(file, nullptr);
  EXPECT_FALSE(opened);
  EXPECT_EQ(f.Captions(), (Texts{"A", "File", "File"}));
  f.Manager->SetCustomizingMode(false);
}
