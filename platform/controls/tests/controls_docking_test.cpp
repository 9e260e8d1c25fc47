// Docking: controls docked by hand and by dragging into dock sites, the
// dock tree's zones, grabbers and close buttons, the site and client
// events with their vetoes, and the palette query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/docking.h"
#include "platform/controls/forms.h"
#include "platform/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Sets up one form for each test: Site is a dock site with a dock manager, Other is a dock site
// without one, and A and B are undocked 60 by 40 panels on the form that the tests move between
// them.
class DockingTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 500, 360);
    Site = MakePanel("Site", 0, 0, 300, 200);
    // With no outer bevel the zones can use the full 300 by 200 of the site, which the rectangles
    // expected below count on.
    Site->SetBevelOuter(bvNone);
    Site->SetDockSite(true);
    Site->SetUseDockManager(true);
    Other = MakePanel("Other", 320, 0, 150, 200);
    Other->SetDockSite(true);
    A = MakePanel("A", 10, 250, 60, 40);
    B = MakePanel("B", 100, 250, 60, 40);
    Form->Show();
    PumpMessages();
  }
  // The form is passed as the owner, so the fixture keeps plain pointers and deletes none of the
  // panels itself. The position is relative to the form until a test docks or reparents the panel.
  TPanel* MakePanel(const std::string& name, int x, int y, int w, int h) {
    auto* p = new TPanel(Form.get());
    p->SetName(name);
    p->SetBounds(x, y, w, h);
    p->SetParent(Form.get());
    return p;
  }
  // Looks the manager up anew at each call. The cast gives null when Site has no manager or one of
  // another class, so the first test asserts it before relying on it.
  TDockTree* Tree() const { return dynamic_cast<TDockTree*>(Site->DockManager()); }
  TFormPtr<TForm> Form;
  TPanel *Site = nullptr, *Other = nullptr, *A = nullptr, *B = nullptr;
};

// A windowless control with a real two-colour palette, which notes in Asked when someone queries
// it. Tests reset Asked by hand between messages.
class TPaletteBox : public TGraphicControl {
  DECLARE_CLASS(TPaletteBox, TGraphicControl)
public:
  explicit TPaletteBox(TComponent* owner) : TGraphicControl(owner) {
    // LOGPALETTE declares room for a single entry, so the second is placed directly behind it. The
    // head takes 8 bytes and an entry 4, so there is no gap, and CreatePalette can read two
    // entries from &log.head.
    struct {
      LOGPALETTE head;
      PALETTEENTRY more[1];
    } log{{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
    FPalette = CreatePalette(&log.head);
  }
  // The box owns the palette handle. GetPalette lends it out without giving it up, so callers must
  // not delete it.
  ~TPaletteBox() override { DeleteObject(FPalette); }
  HPALETTE GetPalette() override { return Asked = true, FPalette; }
  bool Asked = false;

private:
  HPALETTE FPalette;
};

} // namespace
IMPLEMENT_CLASS(TPaletteBox)

TEST_F(DockingTest, ManualDockLaysOutZonesBesideEachOther) {
  ASSERT_NE(Tree(), nullptr) << "a dock site with UseDockManager gets a dock tree";
  EXPECT_EQ(Other->DockManager(), nullptr) << "without UseDockManager there is none";
  std::vector<std::string> drops;
  Site->OnDockDrop = [&](TObject*, TDragDockObject* source, int, int) {
    drops.push_back(source->Control()->Name());
  };
  ASSERT_TRUE(A->ManualDock(Site));
  EXPECT_EQ(A->Parent(), Site);
  EXPECT_EQ(A->HostDockSite(), Site);
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 300, 200})) << "the whole site under a 12-pixel grabber";

  // Docking to the right of A halves its zone: 300 pixels become 0 to 150 for A and 150 to 300 for
  // B. Zones side by side make the tree's orientation doVertical.
  ASSERT_TRUE(B->ManualDock(Site, A, alRight));
  EXPECT_EQ(Tree()->Orientation(), doVertical);
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 150, 200}));
  EXPECT_EQ(B->BoundsRect(), (TRect{150, 12, 300, 200}));
  EXPECT_EQ(drops, (std::vector<std::string>{"A", "B"}));
  TRect zone;
  // GetControlBounds reports the zone with its grabber, so the top is 0 here while B's own bounds
  // start at 12.
  ASSERT_TRUE(Tree()->GetControlBounds(B, zone));
  EXPECT_EQ(zone, (TRect{150, 0, 300, 200}));

  // Docked again on the left of A, B moves before it.
  ASSERT_TRUE(B->ManualDock(Site, A, alLeft));
  EXPECT_EQ(Tree()->Zones(), (std::vector<TControl*>{B, A}));
  // Docking within the same site moves the client and does not count it twice.
  EXPECT_EQ(Site->DockClientCount(), 2);

  // The zones follow the site's size.
  Site->SetWidth(400);
  PumpMessages();
  // Both zones grow with the site: 400 is shared as 200 and 200, and A, now second, takes 200 to
  // 400.
  EXPECT_EQ(A->BoundsRect(), (TRect{200, 12, 400, 200}));

  // A freed client leaves its zone to the others.
  delete B;
  B = nullptr;
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 400, 200}));
}

TEST_F(DockingTest, LeavingASiteAsksItAndCanBeRefused) {
  A->ManualDock(Site);
  std::vector<std::string> asked;
  bool allow = false;
  // The handler reads allow at each call, so one handler serves both the refused and the permitted
  // attempt. The target may be null, which is logged as "none".
  Site->OnUnDock = [&](TObject*, TControl* client, TWinControl* target, bool& ok) {
    asked.push_back(client->Name() + "->" + (target ? target->Name() : "none"));
    ok = allow;
  };
  EXPECT_FALSE(A->ManualDock(Other));
  EXPECT_EQ(A->HostDockSite(), Site) << "refused: it stays";
  allow = true;
  EXPECT_TRUE(A->ManualDock(Other));
  // Two entries, because the refused attempt asked the site as well.
  EXPECT_EQ(asked, (std::vector<std::string>{"A->Other", "A->Other"}));
  EXPECT_EQ(A->HostDockSite(), Other);
  EXPECT_EQ(Site->DockClientCount(), 0);
  EXPECT_TRUE(Tree()->Zones().empty());
  EXPECT_EQ(Other->DockClientCount(), 1);
  // A site without a manager puts the client where it was dropped.
  EXPECT_EQ(A->Left(), 0);
  // Taken off by hand, it is no docked control any more.
  A->SetParent(Form.get());
  EXPECT_EQ(A->HostDockSite(), nullptr);
  EXPECT_EQ(Other->DockClientCount(), 0);
}

TEST_F(DockingTest, ManualDockErrors) {
  auto* inner = MakePanel("Inner", 0, 0, 20, 20);
  // Moves Inner from the form into B, so that docking B into it would make B its own ancestor.
  inner->SetParent(B);
  // Inner has to be a dock site, so that the last case fails for being inside B and not for the
  // reason of the second case.
  inner->SetDockSite(true);
  struct TCase {
    const char* name;
    TControl* Client;
    TWinControl* Target;
    const char* Message;
  } cases[] = {
      {"no site", A, nullptr, "Control 'A' cannot dock: no dock site given"},
      {"not a dock site", A, B, "Control 'A' cannot dock into 'B': it is no dock site"},
      {"into itself", Site, Site, "Control 'Site' cannot dock into itself or a control inside it"},
      {"into its own child", B, inner, "Control 'B' cannot dock into itself or a control inside it"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { c.Client->ManualDock(c.Target); }, c.Message));
    // A rejected call must leave the client as undocked as it was before.
    EXPECT_EQ(c.Client->HostDockSite(), nullptr);
  }
}

TEST_F(DockingTest, GrabberCloseButtonHidesItsControl) {
  A->ManualDock(Site);
  // Docking below A stacks the zones and makes the orientation doHorizontal. The 200 pixels split
  // at 100, B's grabber takes 100 to 112, and B itself starts at 112.
  B->ManualDock(Site, A, alBottom);
  EXPECT_EQ(Tree()->Orientation(), doHorizontal);
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 300, 100}));
  EXPECT_EQ(B->BoundsRect(), (TRect{0, 112, 300, 200}));
  bool onClose = false;
  // A y of 105 lies in B's grabber, between 100 and 112, while an x of 100 is far from the close
  // button at the right end, so the hit is B with onClose false.
  EXPECT_EQ(Tree()->GrabberAt({100, 105}, &onClose), B);
  EXPECT_FALSE(onClose);
  EXPECT_EQ(Tree()->GrabberAt({100, 50}), nullptr) << "inside the control, not on its grabber";
  // The close button sits at the grabber's right end.
  MouseClick(Site, {294, 106});
  EXPECT_FALSE(B->Visible());
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 300, 200})) << "the visible control takes the room";
  // Docking it again shows it.
  B->ManualDock(Site);
  EXPECT_TRUE(B->Visible());
  // The grabbers are painted over the site: the close button's face.
  auto picture = RenderControl(Site);
  // Both points have a y of 6, inside the 12-pixel grabber at the top of the site, so the check
  // compares the close button with bare grabber.
  EXPECT_NE(picture->Canvas()->Pixels(294, 6), picture->Canvas()->Pixels(150, 6));
}

TEST_F(DockingTest, DockDragAsksTheSiteAndDocksOnDrop) {
  std::vector<std::string> log;
  // The drag kind decides that BeginDrag starts a docking drag, which raises the dock events and
  // not those of drag and drop.
  A->SetDragKind(dkDock);
  A->OnStartDock = [&](TObject*, TDragDockObject*&) { log.push_back("start"); };
  A->OnEndDock = [&](TObject*, TObject* target, int, int) {
    log.push_back(std::string("end ") + (target ? static_cast<TControl*>(target)->Name() : "none"));
  };
  bool canDock = false;
  // Clearing can makes the site refuse before it is offered the drag. The test switches canDock
  // between two otherwise equal drags.
  Site->OnGetSiteInfo = [&](TObject*, TControl* client, TRect&, TPoint, bool& can) {
    log.push_back("info " + client->Name());
    can = canDock;
  };
  Site->OnDockOver = [&](TObject*, TDragDockObject* source, int, int, TDragState state, bool&) {
    // Logs just the entry, so the number of moves in between does not matter to the expected log.
    // The width shows the room offered to the control.
    if (state == dsDragEnter) log.push_back("over " + std::to_string(source->DockRect().Width()));
  };
  // DragMoveTo takes screen points, so the middle of the 300 by 200 site is converted first.
  TPoint middle = Site->ClientToScreen({150, 100});
  // Drags start where the mouse is: away from every window.
  SetCursorPos(0, 0);

  // A site that says no is no target: nothing docks.
  A->BeginDrag(true);
  DragMoveTo(middle);
  DragDone(true);
  EXPECT_EQ(A->HostDockSite(), nullptr);
  // There is no "over" entry: OnDockOver is not reached once OnGetSiteInfo has said no, and the
  // drag ends without a target.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "info A", "end none"}));

  log.clear();
  canDock = true;
  A->BeginDrag(true);
  DragMoveTo(middle);
  DragDone(true);
  EXPECT_EQ(A->HostDockSite(), Site);
  EXPECT_EQ(A->BoundsRect(), (TRect{0, 12, 300, 200}));
  // The empty site offers its whole width, hence "over 300".
  EXPECT_EQ(log, (std::vector<std::string>{"start", "info A", "over 300", "end Site"}));

  // Dropped near the right edge of A, B goes beside it on the right.
  B->SetDragKind(dkDock);
  B->BeginDrag(true);
  // An x of 290 is 10 pixels from the right edge of the 300-pixel site, so B gets the right half,
  // 150 to 300.
  DragMoveTo(Site->ClientToScreen({290, 100}));
  DragDone(true);
  EXPECT_EQ(Tree()->Zones(), (std::vector<TControl*>{A, B}));
  EXPECT_EQ(Tree()->Orientation(), doVertical);
  EXPECT_EQ(B->BoundsRect(), (TRect{150, 12, 300, 200}));
  SetCursorPos(0, 0);

  // Escape (a cancelled drag) leaves it where it is.
  log.clear();
  A->BeginDrag(true);
  // The pointer is over another dock site when the drag is cancelled, so a drop there could have
  // moved A. Staying in Site shows that the cancel counted.
  DragMoveTo(Other->ClientToScreen({20, 20}));
  DragDone(false);
  EXPECT_EQ(A->HostDockSite(), Site);
}

TEST_F(DockingTest, PaletteChangeReachesControlsWithAPalette) {
  EXPECT_EQ(Form->Perform(WM_QUERYNEWPALETTE), 0) << "no control has a palette";
  auto* box = new TPaletteBox(Form.get());
  box->SetBounds(0, 220, 20, 20);
  box->SetParent(Form.get());
  // The result turns from 0 to 1 once a visible control on the form has a palette.
  EXPECT_EQ(Form->Perform(WM_QUERYNEWPALETTE), 1);
  EXPECT_TRUE(box->Asked);
  box->Asked = false;
  // WParam names the window that changed the palette. The form's own handle is ignored, while the
  // 0 sent below counts as another window's change and is passed on.
  Form->Perform(WM_PALETTECHANGED, reinterpret_cast<uintptr_t>(Form->Handle()));
  EXPECT_FALSE(box->Asked) << "the form's own change is no news";
  Form->Perform(WM_PALETTECHANGED, 0);
  EXPECT_TRUE(box->Asked);
  box->SetVisible(false);
  EXPECT_EQ(Form->Perform(WM_QUERYNEWPALETTE), 0) << "hidden controls realise nothing";
}
