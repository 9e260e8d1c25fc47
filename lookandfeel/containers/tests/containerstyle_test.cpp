// Container styles: assigned values, defaults, the style controller chain,
// update brackets and what a form stores.
#include "lookandfeel/containers/containerstyle.h"

#include <gtest/gtest.h>

#include "lookandfeel/containers/container.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/font.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::lookandfeel;

namespace {

// Checks where a container style takes each value from: its own assignment, its style controller
// or the default. Most tests use styles with no owner and no window, change them or their
// controller, and read the values back. TNotifications counts the change notifications, which
// shows when changes are merged or held back. The shadowless container and its metaclass declare
// one style value unused, for the test of which properties are stored.
class TShadowlessMeta : public TcxContainerMeta {
public:
  using TcxContainerMeta::TcxContainerMeta;
  TcxContainerStyleValues GetUnusedStyleValues() const override { return {csvShadow}; }
};
class TShadowlessContainer : public TcxContainer {
  DECLARE_CLASS_META(TShadowlessContainer, TcxContainer, TShadowlessMeta)
public:
  using TcxContainer::TcxContainer;
};
IMPLEMENT_CLASS(TShadowlessContainer)

struct TNotifications {
  // Takes over the OnChanged handler of the style. The handler holds this object's address, so the
  // counter must stay in place and outlive the last change of the style.
  explicit TNotifications(TcxContainerStyle& style) {
    style.OnChanged = [this] { ++Count; };
  }
  int Count = 0;
};

} // namespace

TEST(ContainerStyleTest, DefaultsUntilAssigned) {
  TcxContainerStyle style(nullptr);
  EXPECT_EQ(style.BorderColor(), clWindowFrame);
  EXPECT_EQ(style.BorderStyle(), cbsUltraFlat);  // the root look is ultra-flat
  EXPECT_EQ(style.Color(), clWindow);
  EXPECT_EQ(style.Edges(), cxBordersAll);
  EXPECT_TRUE(style.HotTrack());
  EXPECT_FALSE(style.Shadow());
  EXPECT_TRUE(style.TransparentBorder());
  EXPECT_TRUE(style.AssignedValues().Empty());
  style.SetHotTrack(true);  // equal to the default, still assigned
  EXPECT_TRUE(style.AssignedValues().Contains(csvHotTrack));
  // The border style stays unassigned here; its default is worked out from the kind of the look
  // and feel on each reading.
  style.LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(style.BorderStyle(), cbs3D);
  style.LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(style.BorderStyle(), cbsFlat);
  std::string name;
  // Index 7 is the last of the eight values, and 8 is the first one beyond them.
  EXPECT_TRUE(style.GetValueName(7, name));
  EXPECT_EQ(name, "TransparentBorder");
  EXPECT_FALSE(style.GetValueName(8, name));
}

TEST(ContainerStyleTest, UnassignedValuesFollowTheController) {
  TcxStyleController controller(nullptr);
  TcxContainerStyle style(nullptr);
  TNotifications notes(style);
  style.SetStyleController(&controller);
  controller.Style()->SetBorderStyle(cbsThick);
  controller.Style()->Font()->SetSize(14);
  EXPECT_EQ(style.BorderStyle(), cbsThick);
  EXPECT_EQ(style.Font()->Size(), 14);
  EXPECT_NE(style.Font(), controller.Style()->Font());  // copied, not shared
  EXPECT_FALSE(style.AssignedValues().Contains(csvFont));
  // IsValueAssigned also looks up the controller chain, while AssignedValues covers only what was
  // assigned in the style itself.
  EXPECT_TRUE(style.IsValueAssigned(csvBorderStyle));
  // A value assigned here wins over the controller, so the controller's later change to cbs3D must
  // not show.
  style.SetBorderStyle(cbsSingle);
  controller.Style()->SetBorderStyle(cbs3D);
  EXPECT_EQ(style.BorderStyle(), cbsSingle);
  // A lower bound, since the test fixes that changes are passed on, not how many notifications
  // each one makes.
  EXPECT_GE(notes.Count, 3);
  // The controller's look and feel leads the style's.
  controller.Style()->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(style.LookAndFeel()->Kind(), lfStandard);
}

TEST(ContainerStyleTest, FreeingTheControllerLeavesDefaults) {
  auto controller = std::make_unique<TcxStyleController>(nullptr);
  TcxContainerStyle style(nullptr);
  style.SetStyleController(controller.get());
  controller->Style()->SetShadow(true);
  EXPECT_TRUE(style.Shadow());
  // Frees the controller while the style still refers to it. The style has to drop the pointer and
  // go back to its defaults.
  controller.reset();
  EXPECT_EQ(style.StyleController(), nullptr);
  EXPECT_FALSE(style.Shadow());
}

TEST(ContainerStyleTest, AControllerCannotStyleItsOwnStyle) {
  TcxStyleController controller(nullptr);
  // Unlike a longer cycle, this request is ignored without an exception, and the style does not
  // become a listener either.
  controller.Style()->SetStyleController(&controller);
  EXPECT_EQ(controller.Style()->StyleController(), nullptr);
  EXPECT_EQ(controller.ListenerCount(), 0);
}

// Controllers may style one another in a chain, never in a cycle: each
// would ask the other for its values without end.
TEST(ContainerStyleTest, AControllerThatWouldCloseACycleIsRefused) {
  TcxStyleController a(nullptr), b(nullptr), c(nullptr);
  // The names are needed because the error message spells out the cycle with them.
  a.SetName("A");
  b.SetName("B");
  c.SetName("C");
  a.Style()->SetStyleController(&b);
  b.Style()->SetStyleController(&c);
  c.Style()->SetShadow(true);
  EXPECT_TRUE(a.Style()->Shadow());  // a chain is fine
  struct Case {
    const char* name;
    TcxStyleController* styled;
    TcxStyleController* controller;
    const char* message;
  };
  // The chain is already A -> B -> C. Making B follow A, or C follow A, would lead back to the
  // start, and the message lists the path from the styled controller round to itself.
  const Case cases[] = {
      {"two controllers", &b, &a, "StyleController A would close a cycle of style controllers: B -> A -> B"},
      {"three controllers", &c, &a, "StyleController A would close a cycle of style controllers: C -> A -> B -> C"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TcxStyleController* before = k.styled->Style()->StyleController();
    EXPECT_TRUE(Raises<EInvalidOperation>([&] { k.styled->Style()->SetStyleController(k.controller); }, k.message));
    // A refusal must leave the earlier controller in place: B keeps C, and C still has none.
    EXPECT_EQ(k.styled->Style()->StyleController(), before);
  }
  // Values are still read through the chain, and it ends.
  EXPECT_TRUE(a.Style()->Shadow());
  // The one listener is the style of B, still registered once after the refused calls.
  EXPECT_EQ(c.ListenerCount(), 1);
}

TEST(ContainerStyleTest, UpdateBracketsNotifyOnce) {
  TcxContainerStyle style(nullptr);
  TNotifications notes(style);
  style.BeginUpdate();
  style.SetColor(clRed);
  style.SetEdges({bLeft});
  style.SetShadow(true);
  EXPECT_EQ(notes.Count, 0);
  style.EndUpdate();
  // Three changed values inside the bracket end in a single notification.
  EXPECT_EQ(notes.Count, 1);
  style.EndUpdate();  // unbalanced: nothing
  EXPECT_EQ(notes.Count, 1);
  style.SetColor(clRed);  // unchanged
  EXPECT_EQ(notes.Count, 1);
  style.Font()->SetSize(20);  // editing the font counts as assigning it
  EXPECT_TRUE(style.AssignedValues().Contains(csvFont));
}

TEST(ContainerStyleTest, DirectStylesKeepTheirOwnValues) {
  // Declared before the style because a direct style keeps the pointer without owning the font, so
  // the font must live longer.
  TFont shared;
  TcxContainerStyle style(nullptr, true);
  TNotifications notes(style);
  // The eight value flags fill bits 0 to 7, so 0xFF means that a direct style reports each of them
  // as assigned.
  EXPECT_EQ(style.AssignedValues().Bits(), 0xFFu);
  EXPECT_EQ(style.BorderColor(), clDefault);
  EXPECT_TRUE(style.Edges().Empty());
  EXPECT_TRUE(style.TransparentBorder());
  style.SetFont(&shared);
  EXPECT_EQ(style.Font(), &shared);
  style.SetColor(clYellow);
  EXPECT_EQ(style.Color(), clYellow);
  EXPECT_EQ(notes.Count, 0);  // a direct style tells nobody
}

TEST(ContainerStyleTest, RestoreDefaultsForgetsEverything) {
  TcxContainerStyle style(nullptr);
  style.SetColor(clRed);
  style.LookAndFeel()->SetKind(lfFlat);
  // Attached after the edits, so the count starts at zero for RestoreDefaults.
  TNotifications notes(style);
  style.RestoreDefaults();
  EXPECT_TRUE(style.AssignedValues().Empty());
  EXPECT_EQ(style.LookAndFeel()->AssignedValues(), TcxLookAndFeelValues{});
  // The values and the look and feel are both reset, yet the owner is told once.
  EXPECT_EQ(notes.Count, 1);
}

TEST(ContainerStyleTest, UnusedValuesOfTheContainerClassAreNotStored) {
  TShadowlessContainer container(nullptr);
  TcxContainerStyle* style = container.Style();
  // The shadow is really assigned, so it can only be left out of storage because the container
  // class does not use it.
  style->SetShadow(true);
  style->SetColor(clRed);
  const TPropInfo* shadow = GetPropInfo(style, "Shadow");
  const TPropInfo* color = GetPropInfo(style, "Color");
  EXPECT_FALSE(shadow->IsStored(style));
  EXPECT_TRUE(color->IsStored(style));
  // Edges is used by the class but was never assigned, which is the other reason not to store a
  // value.
  EXPECT_FALSE(GetPropInfo(style, "Edges")->IsStored(style));
}
