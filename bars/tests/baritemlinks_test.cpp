// Item links: effective group starts, the shown links, shortcuts, and the
// links of an owner other than a bar.
#include <gtest/gtest.h>

#include "bars/bar.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "platform/testing/uitesting.h"

namespace {
// A manager on a form that is never shown: links can be tested without any window of a bar.
struct TLinksForm {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = new TdxBarManager(Form.get());
  // The form owns the button, so tests may pass the result straight on to a link.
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
  // C's own flag was never set; it starts the group in place of the hidden B.
  EXPECT_TRUE(c->GetBeginGroup());
  EXPECT_EQ(links->GetShownCount(), 2);
  // Indexes count shown links only: with B hidden, A is 0 and C is 1. An index past the end gives
  // null.
  EXPECT_EQ(links->GetShownItem(1), c);
  EXPECT_EQ(links->GetShownItem(2), nullptr);
  // Hides the item itself, which takes its link out as well, though the link's own Visible is
  // still set.
  c->Item()->SetVisible(ivNever);
  EXPECT_EQ(links->GetShownCount(), 1);
  // The user's caption wins only while udCaption is set.
  a->SetUserCaption("Mine");
  EXPECT_EQ(a->GetCaption(), "A");
  // The user's caption was stored all along; the flag only decides which of the two is returned.
  a->SetUserDefine(TdxBarUserDefines{udCaption});
  EXPECT_EQ(a->GetCaption(), "Mine");
}

TEST(BarItemLinks, ShortcutsRunTheFirstAvailableEnabledItem) {
  TLinksForm f;
  TdxBar* bar = f.Manager->Bars()->Add();
  TdxBarButton* off = f.Button("Off");
  TdxBarButton* on = f.Button("On");
  TdxBarButton* hidden = f.Button("Hidden");
  // Runs of the off, on and hidden items, in that order.
  int runs[3] = {};
  off->OnClick = [&](TObject*) { ++runs[0]; };
  on->OnClick = [&](TObject*) { ++runs[1]; };
  hidden->OnClick = [&](TObject*) { ++runs[2]; };
  TShortCut ctrlS = ShortCut('S', TShiftState{ssCtrl});
  // The item that should run is added last, so the handler has to pass over the hidden and the
  // disabled one to reach it.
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
  // 0 stands for no shortcut and must not match anything.
  EXPECT_FALSE(bar->ItemLinks()->ShortCutHandler(0));
}

TEST(BarItemLinks, LinksOfAnotherOwner) {
  TLinksForm f;
  // Locals are destroyed in reverse order: the links go first, then their owner, then the form.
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
  // Only that a change is reported matters here, not how many times adding one link does so.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(link->BarControl(), nullptr);
}
