// The alignment engine: aligned children share the client area in the
// order top, bottom, left, right, client (nearest the edge first), hidden
// ones take no room, a container's border narrows the area, and anchored
// children follow the edges they are anchored to when the parent resizes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// A container with an optional border the alignment must leave free.
class TAlignBox : public TCustomControl {
  DECLARE_CLASS(TAlignBox, TCustomControl)
public:
  explicit TAlignBox(TComponent* owner) : TCustomControl(owner) {
    // Lets the box take other controls as children.
    SetControlStyle(ControlStyle() + csAcceptsControls);
  }
  // Zero leaves the whole client area to the children.
  int Border = 0;

protected:
  // Negative amounts shrink the rectangle on each side: a border of 5 leaves (5, 5) to (195, 95)
  // of a 200 x 100 box.
  void AdjustClientRect(TRect& rect) override { InflateRect(rect, -Border, -Border); }
};

// These children have no window of their own, so most tests here can check the alignment without
// creating one.
class TAlignItem : public TGraphicControl {
  DECLARE_CLASS(TAlignItem, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;
};

struct TChild {
  const char* Name;
  TAlign Align;
  TRect Bounds;  // as placed before aligning
  bool Visible = true;
};

struct TAlignCase {
  const char* name;
  int Border;
  std::vector<TChild> Children;
  // In the order of Children, which need not be the order in which they are aligned.
  std::vector<TRect> Expected;  // per child, after aligning in a 200 x 100 box
};

} // namespace

IMPLEMENT_CLASS(TAlignBox)
IMPLEMENT_CLASS(TAlignItem)

TEST(Alignment, AlignedChildrenShareTheClientArea) {
  // Bounds takes left, top, width and height. In the case that is too tall, the top child ends at
  // 80 and the bottom one starts at 40, so the client child has no room and gets height 0 at 80.
  const TAlignCase cases[] = {
      {"top, bottom and client",
       0,
       {{"A", alTop, Bounds(0, 0, 50, 20)}, {"B", alBottom, Bounds(0, 0, 50, 30)}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(0, 0, 200, 20), Bounds(0, 70, 200, 30), Bounds(0, 20, 200, 50)}},
      {"two tops stack in the order of their positions",
       0,
       {{"Low", alTop, Bounds(0, 50, 10, 10)}, {"High", alTop, Bounds(0, 0, 10, 20)}},
       {Bounds(0, 20, 200, 10), Bounds(0, 0, 200, 20)}},
      {"two bottoms: the lower one lies at the edge",
       0,
       {{"Upper", alBottom, Bounds(0, 40, 10, 10)}, {"Lower", alBottom, Bounds(0, 80, 10, 15)}},
       {Bounds(0, 75, 200, 10), Bounds(0, 85, 200, 15)}},
      {"left, right and client",
       0,
       {{"L", alLeft, Bounds(0, 0, 30, 5)}, {"R", alRight, Bounds(0, 0, 40, 5)}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(0, 0, 30, 100), Bounds(160, 0, 40, 100), Bounds(30, 0, 130, 100)}},
      {"top and bottom take the full width before the sides",
       0,
       {{"L", alLeft, Bounds(0, 0, 30, 5)}, {"T", alTop, Bounds(0, 0, 5, 10)}, {"B", alBottom, Bounds(0, 0, 5, 10)}},
       {Bounds(0, 10, 30, 80), Bounds(0, 0, 200, 10), Bounds(0, 90, 200, 10)}},
      {"a hidden child takes no room",
       0,
       {{"Hidden", alTop, Bounds(0, 0, 5, 20), false}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(0, 0, 5, 20), Bounds(0, 0, 200, 100)}},
      {"the container's border stays free",
       5,
       {{"T", alTop, Bounds(0, 0, 5, 10)}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(5, 5, 190, 10), Bounds(5, 15, 190, 80)}},
      {"children taller than the room end at zero height",
       0,
       {{"T", alTop, Bounds(0, 0, 5, 80)}, {"B", alBottom, Bounds(0, 0, 5, 60)}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(0, 0, 200, 80), Bounds(0, 40, 200, 60), Bounds(0, 80, 200, 0)}},
      {"a child without alignment stays where it is",
       0,
       {{"Free", alNone, Bounds(7, 8, 9, 10)}, {"C", alClient, Bounds(0, 0, 5, 5)}},
       {Bounds(7, 8, 9, 10), Bounds(0, 0, 200, 100)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAlignBox box(nullptr);
    box.Border = c.Border;
    box.SetBounds(0, 0, 200, 100);
    // Holds the alignment back until the children are in place. Otherwise the first ones would be
    // moved before the rest arrive, and the starting positions that decide the stacking order
    // would be lost.
    box.DisableAlign();
    std::vector<TAlignItem*> items;
    for (const TChild& child : c.Children) {
      // The box owns its items and frees them at the end of each case.
      auto* item = new TAlignItem(&box);
      item->SetName(child.Name);
      item->SetBoundsRect(child.Bounds);
      item->SetVisible(child.Visible);
      item->SetAlign(child.Align);
      item->SetParent(&box);
      items.push_back(item);
    }
    // Aligns the children together, from the positions given in the case.
    box.EnableAlign();
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(c.Children[i].Name);
      EXPECT_EQ(items[i]->BoundsRect(), c.Expected[i]);
    }
  }
}

TEST(Alignment, AlignedChildrenFollowTheContainerSize) {
  TAlignBox box(nullptr);
  box.SetBounds(0, 0, 200, 100);
  auto* top = new TAlignItem(&box);
  top->SetHeight(20);
  top->SetAlign(alTop);
  top->SetParent(&box);
  auto* client = new TAlignItem(&box);
  client->SetAlign(alClient);
  client->SetParent(&box);
  // The top child keeps its height of 20 and takes the new width; the client child gets the
  // remaining 130 of 150.
  box.SetBounds(0, 0, 300, 150);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 20));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 20, 300, 130));
  // A child changing its own height makes room for the others again.
  top->SetHeight(50);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 50, 300, 100));
  // Hiding the top child gives its 50 pixels back, so the client child fills the box.
  top->SetVisible(false);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 300, 150));
}

TEST(Alignment, AnchoredChildrenKeepTheirDistancesToAnchoredEdges) {
  struct TAnchorCase {
    const char* name;
    TAnchors Anchors;
    TRect Expected;  // placed at (40, 30, 50 x 20) in 200 x 100, parent grown to 300 x 160
  };
  // The parent grows by 100 and 60. An edge anchored on the far side moves by that much: left goes
  // from 40 to 140, top from 30 to 90, and a child held on both sides grows from 50 x 20 to 150 x
  // 80.
  const TAnchorCase cases[] = {
      {"left and top: stays", {akLeft, akTop}, Bounds(40, 30, 50, 20)},
      {"left and right: stretches", {akLeft, akTop, akRight}, Bounds(40, 30, 150, 20)},
      {"right: moves with the right edge", {akTop, akRight}, Bounds(140, 30, 50, 20)},
      {"bottom: moves with the bottom edge", {akLeft, akBottom}, Bounds(40, 90, 50, 20)},
      {"all four: grows both ways", {akLeft, akTop, akRight, akBottom}, Bounds(40, 30, 150, 80)},
      // The centre (65, 40) keeps its share of the size: (97.5 rounded, 64).
      {"none: keeps its centre proportionally", {}, Bounds(73, 54, 50, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAlignBox box(nullptr);
    box.SetBounds(0, 0, 200, 100);
    auto* item = new TAlignItem(&box);
    item->SetParent(&box);
    item->SetBounds(40, 30, 50, 20);
    // Set once the child is in place, so its distances to the edges are those of the 200 x 100
    // parent.
    item->SetAnchors(c.Anchors);
    box.SetBounds(0, 0, 300, 160);
    EXPECT_EQ(item->BoundsRect(), c.Expected);
    // Back to the first size, the child is back where it was.
    box.SetBounds(0, 0, 200, 100);
    // This covers the rounded case as well: from left 73 the child must come back to 40 exactly.
    EXPECT_EQ(item->BoundsRect(), Bounds(40, 30, 50, 20));
  }
}

TEST(Alignment, FormWindowResizeRealignsWindowedChildren) {
  auto form = MakeForm<TForm>();
  form->SetBorderStyle(bsSingle);
  form->SetClientWidth(200);
  form->SetClientHeight(100);
  auto* bottom = new TAlignBox(form.get());
  bottom->SetHeight(25);
  bottom->SetAlign(alBottom);
  bottom->SetParent(form.get());
  auto* fill = new TAlignBox(form.get());
  fill->SetAlign(alClient);
  fill->SetParent(form.get());
  auto* corner = new TAlignItem(form.get());
  corner->SetParent(form.get());
  corner->SetBounds(180, 60, 10, 10);
  // The child lies 10 from the right and 30 from the bottom edge, which gives left 240 and top 100
  // in the 260 x 140 area checked below.
  corner->SetAnchors({akRight, akBottom});
  form->Show();
  PumpMessages();
  // The window's real client size is what counts once it exists.
  form->SetClientWidth(260);
  form->SetClientHeight(140);
  PumpMessages();
  EXPECT_EQ(form->ClientWidth(), 260);
  // The bottom box keeps its 25 pixels, so it starts at 140 - 25 = 115, where the filling box
  // ends.
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 115, 260, 25));
  EXPECT_EQ(fill->BoundsRect(), Bounds(0, 0, 260, 115));
  EXPECT_EQ(corner->BoundsRect(), Bounds(240, 100, 10, 10));
  RECT r;
  // Asks Windows itself, so that the real window is checked and not only the stored bounds. The
  // rectangle is in screen coordinates, hence only the sizes are compared.
  GetWindowRect(bottom->Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 25);
  EXPECT_EQ(r.right - r.left, 260);
}

TEST(Alignment, ConstraintsKeepSizesWithinTheirLimitsEvenWhenAligned) {
  TAlignBox box(nullptr);
  box.SetBounds(0, 0, 200, 100);
  auto* side = new TAlignItem(&box);
  // The name is needed for the error message checked at the end.
  side->SetName("Side");
  side->SetParent(&box);
  side->Constraints()->SetMaxWidth(120);
  side->Constraints()->SetMinHeight(30);
  side->SetAlign(alClient);
  // Client alignment would give 200 x 100; the maximum cuts the width to 120, and the height
  // already exceeds its minimum.
  EXPECT_EQ(side->BoundsRect(), Bounds(0, 0, 120, 100));
  side->SetAlign(alNone);
  side->SetBounds(5, 5, 10, 10);
  // Only the height has a minimum, so it is raised from 10 to 30 while the width stays 10.
  EXPECT_EQ(side->BoundsRect(), Bounds(5, 5, 10, 30));
  // A minimum above the maximum raises the maximum with it.
  side->Constraints()->SetMinWidth(150);
  EXPECT_EQ(side->Constraints()->MaxWidth(), 150);
  // The new minimum acts at once on the existing size, widening the child from 10 to 150 without
  // another SetBounds.
  EXPECT_EQ(side->Width(), 150);
  EXPECT_RAISES(EInvalidOperation, side->Constraints()->SetMaxHeight(-1),
                "Constraints.MaxHeight of Side cannot be negative: -1");
}
