// Item links: effective group starts, the shown links, shortcuts, and the
// links of an owner other than a bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "bars/toolbars/bar.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/manager/barmanager.h"
#include "bars/manager/barmdi.h"
#include "bars/popups/barpopupmenu.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scopeexit.h"
#include "platform/rtl/typinfo.h"
#include "platform/classes/filer.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::bars;

namespace {
struct TLinksForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  TdxBarButton* Button(const std::string& caption) {
    auto* b = new TdxBarButton(Form.get());
    b->SetBarManager(Manager);
    b->SetCaption(caption);
    return b;
  }
};
} // namespace

TEST(BarItemLinks, GroupStartsAndShownLinks) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarItemLinks* links = bar->ItemLinks();
  TdxBarItemLink* a = links->Add(f.Button("A"));
  TdxBarItemLink* b = links->Add(f.Button("B"));
  TdxBarItemLink* c = links->Add(f.Button("C"));
  a->SetBeginGroup(true);
  b->SetBeginGroup(true);
  EXPECT_FALSE(a->GetBeginGroup()) << "never on the first shown link";
  EXPECT_TRUE(b->GetBeginGroup());
  EXPECT_FALSE(c->GetBeginGroup());
  // Hiding a link that begins a group hands its separator on.
  b->SetVisible(false);
  EXPECT_TRUE(c->GetBeginGroup());
  EXPECT_EQ(links->GetShownCount(), 2);
  EXPECT_EQ(links->GetShownItem(1), c);
  EXPECT_EQ(links->GetShownItem(2), nullptr);
  c->Item()->SetVisible(ivNever);
  EXPECT_EQ(links->GetShownCount(), 1);
  // Setting the user's caption names it in UserDefine; leaving it out of
  // UserDefine forgets it.
  a->SetUserCaption("Mine");
  EXPECT_EQ(a->GetCaption(), "Mine");
  EXPECT_TRUE(a->UserDefine().Contains(udCaption));
  a->SetUserDefine(TdxBarUserDefines{});
  EXPECT_EQ(a->GetCaption(), "A");
  EXPECT_EQ(a->UserCaption(), "");
}

TEST(BarItemLinks, ShortcutsRunTheFirstAvailableEnabledItem) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarButton* off = f.Button("Off");
  TdxBarButton* on = f.Button("On");
  TdxBarButton* hidden = f.Button("Hidden");
  int runs[3] = {};
  off->OnClick = [&](TObject*) { ++runs[0]; };
  on->OnClick = [&](TObject*) { ++runs[1]; };
  hidden->OnClick = [&](TObject*) { ++runs[2]; };
  TShortCut ctrlS = ShortCut('S', TShiftState{ssCtrl});
  for (TdxBarButton* b : {hidden, off, on}) {
    b->SetShortCut(ctrlS);
    bar->ItemLinks()->Add(b);
  }
  hidden->SetVisible(ivNever);
  off->SetEnabled(false);
  // A link hidden by its own Visible still answers.
  bar->ItemLinks()->Items(2)->SetVisible(false);
  EXPECT_TRUE(bar->ItemLinks()->ShortCutHandler(ctrlS));
  EXPECT_EQ(runs[0], 0);
  EXPECT_EQ(runs[1], 1);
  EXPECT_EQ(runs[2], 0);
  EXPECT_FALSE(bar->ItemLinks()->ShortCutHandler(ShortCut('Q', TShiftState{ssCtrl})));
  EXPECT_FALSE(bar->ItemLinks()->ShortCutHandler(0));
}

TEST(BarItemLinks, LinksOfAnotherOwner) {
  TLinksForm f;
  TComponent owner(f.Form.get());
  TdxBarItemLinks links(&owner, f.Manager);
  EXPECT_EQ(links.Bar(), nullptr);
  EXPECT_EQ(links.OwnerComponent(), &owner);
  EXPECT_EQ(links.BarManager(), f.Manager);
  int changes = 0;
  links.OnChange = [&](TdxBarItemLinks*) { ++changes; };
  TdxBarItemLink* link = links.Add(f.Button("Menu item"));
  EXPECT_EQ(link->BarManager(), f.Manager);
  EXPECT_EQ(link->Bar(), nullptr);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(link->BarControl(), nullptr);
}

TEST(BarItemLinks, ABarGivenItsLinksTwiceKeepsTheSecondList) {
  // The links refer to items read later; the second list frees the first
  // one's links before those references are resolved (found by fuzzing).
  const char* text = R"(object F: TForm
  object dxBarManager1: TdxBarManager
    Bars = <
      item
        Caption = 'Main'
        ItemLinks = <
          item
            Item = One
          end
          item
            Item = Two
          end>
        ItemLinks = <
          item
            Item = Two
          end>
      end>
    object One: TdxBarButton
      Caption = 'One'
    end
    object Two: TdxBarButton
      Caption = 'Two'
    end
  end
end
)";
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, form.get());
  auto* manager = dynamic_cast<TdxBarManager*>(form->FindComponent("dxBarManager1"));
  TdxBarItemLinks* links = manager->Bars()->Items(0)->ItemLinks();
  ASSERT_EQ(links->Count(), 1);
  EXPECT_EQ(links->Items(0)->Item(), form->FindComponent("Two"));
  EXPECT_TRUE(manager->FindItemByName("One")->Links().empty());
}

namespace {
// A button whose controls count how often a bar measures them: every
// layout of a bar or a dock site measures the controls it places.
class TMeasuredButton : public TdxBarButton {
  DECLARE_CLASS(TMeasuredButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
};
class TMeasuredButtonControl : public TdxBarButtonControl {
  DECLARE_CLASS(TMeasuredButtonControl, TdxBarButtonControl)
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  static inline int Measures = 0;
  // A bar laid out again from inside a measuring (its window made while
  // it measured) changes its controls under the measuring that is
  // running: whatever that measuring reads afterwards may be gone.
  static inline bool Measuring = false;
  static inline int MeasuredInsideMeasuring = 0;
  TSize CalcSize(TCanvas* canvas) const override {
    ++Measures;
    if (Measuring) ++MeasuredInsideMeasuring;
    bool outer = !Measuring;
    Measuring = true;
    TSize size = TdxBarButtonControl::CalcSize(canvas);
    if (outer) Measuring = false;
    return size;
  }
};

// The measured buttons can be named in form resources while it lives.
struct TMeasuredButtons {
  TMeasuredButtons() {
    dxBarRegisterItem(
        &TMeasuredButton::StaticClass(), &TMeasuredButtonControl::StaticClass(),
        [](TCustomdxBarControl* parent, TdxBarItemLink* link) -> TdxBarItemControl* {
          return new TMeasuredButtonControl(parent, link);
        },
        false);
    TMeasuredButtonControl::Measures = TMeasuredButtonControl::MeasuredInsideMeasuring = 0;
  }
  ~TMeasuredButtons() { dxBarUnregisterItem(&TMeasuredButton::StaticClass()); }
  // `text` with every TdxBarButton a measured one.
  static std::string Measured(std::string text) {
    const std::string from = "TdxBarButton", to = "TMeasuredButton";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }
};

// A bar docked at the bottom, a whole row without a border: a status bar's
// place, whose window frame depends on where the window lies.
const char* const StatusBarForm = R"FORM(object StatusForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 260
  Caption = 'Status'
  object dxBarManager1: TdxBarManager
    Bars = <
      item
        BorderStyle = bbsNone
        Caption = 'Status'
        DockingStyle = dsBottom
        ItemLinks = <
          item
            Item = dxBarButton1
            Visible = True
          end
          item
            Item = dxBarButton2
            Visible = True
          end>
        Name = 'Status'
        Visible = True
        WholeRow = True
      end>
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    object dxBarButton1: TdxBarButton
      Caption = '&Open'
      Category = 0
    end
    object dxBarButton2: TdxBarButton
      Caption = 'Ready'
      Category = 0
    end
  end
end
)FORM";
} // namespace
IMPLEMENT_CLASS(TMeasuredButton)
IMPLEMENT_CLASS(TMeasuredButtonControl)

TEST(BarItemLinks, FreeingAFormWhoseBarsChangeMeanwhileLaysNothingOut) {
  // Found by fuzzing: the form takes its dock sites off first, then frees
  // the items, whose links changing made a bar measure text through a
  // window of a site without a form.
  TMeasuredButtons measured;
  const std::string rich = R"FORM(object RichForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 260
  Caption = 'Rich bars'
  object dxBarManager1: TdxBarManager
    Bars = <
      item
        Caption = 'Main'
        DockingStyle = dsTop
        ItemLinks = <
          item
            Item = dxBarButton1
            Visible = True
          end
          item
            BeginGroup = True
            Item = dxBarButton2
            Visible = True
          end>
        MultiLine = True
        Name = 'Main'
        Visible = True
        WholeRow = True
      end
      item
        Caption = 'Floating'
        DockingStyle = dsNone
        FloatLeft = 100
        FloatTop = 100
        FloatClientWidth = 60
        FloatClientHeight = 24
        AlphaBlendValue = 200
        ItemLinks = <
          item
            Item = dxBarButton2
            Visible = True
          end>
        Name = 'Floating'
        Visible = True
      end
      item
        BorderStyle = bbsNone
        Caption = 'Status'
        DockingStyle = dsBottom
        ItemLinks = <
          item
            Item = dxBarButton1
            UserCaption = 'Ready'
            UserDefine = [udCaption]
            Visible = True
          end>
        Name = 'Status'
              DockedLeft = 0
        DockedTop = 0
        DockingStyle = dsTop
        FloatLeft = 276
        FloatTop = 213
        FloatClientWidth = 23
        FloatClientHeight = 22
        Visible = True
        WholeRow = True
      end>
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    ShowCloseButton = True
    Style = bmsFlat
    DockControlHeights = (
      0
      0
      26
      0)
    object dxBarButton1: TdxBarButton
      Caption = '&Open'
      Category = 0
      Hint = 'Open|Opens a file'
    end
    object dxBarButton2: TdxBarButton
      Align = iaRight
      ButtonStyle = bsDropDown
      Caption = '&Recent'
      Category = 0
    end
    object Group1: TdxBarGroup
      Enabled = False
      Items = (
        'dxBarButton1'
        'dxBarButton2')
    end
  end
end
)FORM";
  const std::string status = StatusBarForm;
  struct TCase {
    const char* name;
    const std::string& text;
    bool show;
  };
  const TCase cases[] = {
      {"rich bars, shown", rich, true},
      {"a status bar's place, shown", status, true},
      {"a status bar's place, never shown", status, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = TMeasuredButtons::Measured(c.text);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first form" : "second form, the classes' caches filled");
      TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
      TMeasuredButtonControl::Measures = 0;
      ReadComponentText(text, form.get());
      if (c.show) {
        form->Show();
        PumpMessages();
        ASSERT_GT(TMeasuredButtonControl::Measures, 0) << "the bars were laid out while the form showed";
      }
      TMeasuredButtonControl::Measures = 0;
      form.reset();
      EXPECT_EQ(TMeasuredButtonControl::Measures, 0) << "a bar or dock site was laid out while the form went";
    }
  }
}

TEST(BarItemLinks, ABarLaidOutBeforeItsWindowExistsIsNotLaidOutAgainWhileItMeasures) {
  // Found under a heap checker: a status bar's place read from a form is
  // laid out before its window exists; measuring the first button made the
  // window, whose frame laid the bar out anew inside that measuring, and
  // the button read memory that was gone.
  TMeasuredButtons measured;
  std::string text = TMeasuredButtons::Measured(StatusBarForm);
  for (bool show : {false, true}) {
    SCOPED_TRACE(show ? "shown" : "read only");
    TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
    ReadComponentText(text, form.get());
    if (show) {
      form->Show();
      PumpMessages();
    }
    TdxBar* bar = TdxBarManager::ManagerOfForm(form.get())->Bars()->Items(0);
    ASSERT_NE(bar->Control(), nullptr);
    EXPECT_EQ(bar->Control()->ItemControlCount(), 2);
    EXPECT_GT(TMeasuredButtonControl::Measures, 0);
    form.reset();
    EXPECT_EQ(TMeasuredButtonControl::MeasuredInsideMeasuring, 0);
  }
}

TEST(BarItemLinks, DropDownMenusAndSubItemsAnswerShortcutsInLinkOrder) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  auto* sub = new TdxBarSubItem(f.Form.get());
  sub->SetBarManager(f.Manager);
  TdxBarButton* drop = f.Button("Drop");
  TdxBarButton* inMenu = f.Button("In menu");
  TdxBarButton* inSub = f.Button("In sub-menu");
  std::string ran;
  inMenu->OnClick = [&](TObject*) { ran += "menu "; };
  inSub->OnClick = [&](TObject*) { ran += "sub "; };
  TShortCut ctrlM = ShortCut('M', TShiftState{ssCtrl});
  inMenu->SetShortCut(ctrlM);
  inSub->SetShortCut(ctrlM);
  menu->ItemLinks()->Add(inMenu);
  sub->ItemLinks()->Add(inSub);
  drop->SetDropDownMenu(menu);
  bar->ItemLinks()->Add(drop);
  bar->ItemLinks()->Add(sub);
  EXPECT_TRUE(bar->ItemLinks()->ShortCutHandler(ctrlM));
  EXPECT_EQ(ran, "sub ") << "only a bsDropDown button asks its menu";
  drop->SetButtonStyle(bsDropDown);
  EXPECT_TRUE(bar->ItemLinks()->ShortCutHandler(ctrlM));
  EXPECT_EQ(ran, "sub menu ") << "the drop-down comes first in link order";
}

TEST(BarItemLinks, UserValuesNameThemselvesAndKeepTheirLimits) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarButton* button = f.Button("B");
  button->SetPaintStyle(psCaptionGlyph);
  TdxBarItemLink* link = bar->ItemLinks()->Add(button);
  EXPECT_EQ(link->GetPaintStyle(), psCaptionGlyph) << "the button's own";
  link->SetUserPaintStyle(psCaptionGlyph);
  EXPECT_FALSE(link->UserDefine().Contains(udPaintStyle)) << "the effective style already";
  link->SetUserPaintStyle(psCaption);
  EXPECT_EQ(link->GetPaintStyle(), psCaption);
  EXPECT_TRUE(link->UserDefine().Contains(udPaintStyle));
  link->SetUserWidth(5);
  EXPECT_EQ(link->UserWidth(), 20) << "below the least width";
  EXPECT_EQ(link->GetWidth(), 20);
  link->SetUserDefine(TdxBarUserDefines{udCaption});
  EXPECT_EQ(link->UserPaintStyle(), psStandard);
  EXPECT_EQ(link->UserWidth(), 0);
  EXPECT_EQ(link->GetPaintStyle(), psCaptionGlyph);
  EXPECT_EQ(link->GetWidth(), 0);
  // Positions among the available, visible and shown links.
  TdxBarItemLink* second = bar->ItemLinks()->Add(f.Button("C"));
  link->SetVisible(false);
  EXPECT_EQ(link->GetAvailableIndex(), 0);
  EXPECT_EQ(link->GetVisibleIndex(), -1);
  EXPECT_EQ(second->GetVisibleIndex(), 0);
  EXPECT_EQ(second->GetShownIndex(), 0);
  // An item of nil frees the link.
  second->SetItem(nullptr);
  EXPECT_EQ(bar->ItemLinks()->Count(), 1);
}

TEST(BarItemLinks, RecursiveSubItemsAreRefused) {
  TLinksForm f;
  auto* outer = new TdxBarSubItem(f.Form.get());
  auto* inner = new TdxBarSubItem(f.Form.get());
  for (TdxBarSubItem* s : {outer, inner}) s->SetBarManager(f.Manager);
  auto* menu = new TdxBarPopupMenu(f.Form.get());
  TdxBarButton* drop = f.Button("Drop");
  drop->SetButtonStyle(bsDropDown);
  drop->SetDropDownMenu(menu);
  outer->ItemLinks()->Add(inner);
  menu->ItemLinks()->Add(outer);
  struct Case {
    const char* name;
    TdxBarSubItem* into;
    TdxBarItem* item;
  };
  const Case cases[] = {
      {"a sub-item in its own links", outer, outer},
      {"a sub-item holding it at some depth", inner, outer},
      {"a button whose drop-down menu holds it", outer, drop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = c.into->ItemLinks()->Count();
    try {
      c.into->ItemLinks()->Add(c.item);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "You cannot create recursive subitems");
    }
    ASSERT_EQ(c.into->ItemLinks()->Count(), before + 1);
    EXPECT_EQ(c.into->ItemLinks()->UpdateCount(), 0) << "the collection is not left updating";
    EXPECT_EQ(c.into->ItemLinks()->Items(before)->Item(), nullptr) << "the link is left without the item";
  }
  // Elsewhere a sub-item may be placed freely.
  EXPECT_NO_THROW(menu->ItemLinks()->Add(inner));
}

TEST(BarItemLinks, TheDraggedLinkHandsItsSeparatorOnWhenItGoes) {
  // Links A, B, C, D with the given group starts; the link at `dragged`
  // goes (as a move by drag and drop frees it); the raw group starts left.
  struct Case {
    const char* name;
    std::vector<bool> groups;
    int dragged;
    bool whileDragged;
    std::vector<bool> after;
  };
  const Case cases[] = {
      {"first link, next begins a group", {false, true, false, false}, 0, true, {false, false, false}},
      {"first link, next plain", {true, false, false, false}, 0, true, {false, false, false}},
      {"group start, next plain", {false, true, false, false}, 1, true, {false, true, false}},
      {"group start, next one too", {false, true, true, false}, 1, true, {false, true, false}},
      {"plain link, next begins a group", {false, false, true, false}, 1, true, {false, true, false}},
      {"last visible link", {false, false, false, true}, 3, true, {false, false, false}},
      {"not dragged", {false, true, false, false}, 1, false, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLinksForm f;
    TdxBar* bar = f.Manager->Bars()->Add();
    TdxBarItemLinks* links = bar->ItemLinks();
    for (size_t i = 0; i < c.groups.size(); ++i)
      links->Add(f.Button(std::string(1, static_cast<char>('A' + i))))->SetBeginGroup(c.groups[i]);
    TdxBarItemLink* dragged = links->Items(c.dragged);
    if (c.whileDragged) dxBarSetDraggingItemLink(dragged);
    delete dragged;
    EXPECT_EQ(dxBarDraggingItemLink(), nullptr);
    dxBarSetDraggingItemLink(nullptr);
    ASSERT_EQ(links->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(links->Items(i)->BeginGroup(), c.after[i]) << "link " << i;
  }
  // A link hidden between them is passed over: the next visible one takes it.
  TLinksForm f;
  TdxBarItemLinks* links = f.Manager->Bars()->Add()->ItemLinks();
  links->Add(f.Button("A"));
  TdxBarItemLink* moved = links->Add(f.Button("B"));
  moved->SetBeginGroup(true);
  links->Add(f.Button("Hidden"))->SetVisible(false);
  TdxBarItemLink* next = links->Add(f.Button("C"));
  dxBarSetDraggingItemLink(moved);
  delete moved;
  EXPECT_TRUE(next->BeginGroup());
  EXPECT_FALSE(links->Items(1)->BeginGroup());
}

TEST(BarItemLinks, AssignedLinksTakeTheGroupStartsAsShownAndKeepTheSystemMenuFirst) {
  TLinksForm f;
  TdxBarItemLinks* source = f.Manager->Bars()->Add()->ItemLinks();
  source->Add(f.Button("First"))->SetBeginGroup(true);
  source->Add(f.Button("Hidden"))->SetBeginGroup(true);
  source->Items(1)->SetVisible(false);
  source->Add(f.Button("After"));
  TdxBarItemLinks* target = f.Manager->Bars()->Add()->ItemLinks();
  auto* system = new TSystemMenuSubItem(f.Form.get());
  system->SetBarManager(f.Manager);
  target->Add(f.Button("Old"));
  target->Add(system)->SetIndex(0);
  target->Assign(source);
  ASSERT_EQ(target->Count(), 4);
  EXPECT_EQ(target->Items(0)->Item(), system);
  // No separator on a first link; a hidden link's separator is the next
  // shown one's.
  EXPECT_FALSE(target->Items(1)->BeginGroup());
  EXPECT_TRUE(target->Items(3)->BeginGroup());
  EXPECT_EQ(target->Items(3)->Item()->Caption(), "After");
  // The hidden link comes hidden and last in the recent order.
  EXPECT_FALSE(target->Items(2)->Visible());
  const auto& recent = target->RecentList();
  auto at = [&](int i) { return std::find(recent.begin(), recent.end(), target->Items(i)) - recent.begin(); };
  EXPECT_GT(at(2), at(1));
  EXPECT_GT(at(2), at(3));
  delete system;
}

TEST(BarItemLinks, SelectableAndAccelLinksFollowTheShownLinks) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarItemLinks* links = bar->ItemLinks();
  TdxBarItemLink* open = links->Add(f.Button("&Open"));
  TdxBarItemLink* hidden = links->Add(f.Button("&Hidden"));
  TdxBarItemLink* other = links->Add(f.Button("&Other"));
  hidden->SetVisible(false);
  // Without a window: every shown link fits, none has a control to select,
  // accelerators go round the visible links from the one after the start.
  EXPECT_EQ(links->GetFitCount(), 2);
  EXPECT_EQ(links->FirstSelectableLink(), nullptr);
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, nullptr), other);
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, other), open);
  EXPECT_EQ(links->FindAccelLink('H', TShiftState{}, nullptr), nullptr);
  // Shown on a docked bar: both fit and are selected round and round.
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  PumpMessages();
  ASSERT_TRUE(bar->Control());
  EXPECT_EQ(links->GetFitCount(), 2);
  EXPECT_EQ(links->FirstSelectableLink(), open);
  EXPECT_EQ(links->LastSelectableLink(), other);
  EXPECT_EQ(links->NextSelectableLink(other), open);
  EXPECT_EQ(links->PrevSelectableLink(open), other);
  // On the screen a tool bar goes round its selectable links (a button
  // without a glyph shows its caption, so its letter reaches it).
  f.Form->Show();
  PumpMessages();
  ASSERT_TRUE(IsWindowVisible(bar->Control()->Handle()));
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, nullptr), open);
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, open), other);
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, other), open);
  EXPECT_EQ(links->FindAccelLink('H', TShiftState{}, nullptr), nullptr);
  other->Item()->SetEnabled(false);
  EXPECT_EQ(links->FindAccelLink('O', TShiftState{}, open), open);
}
