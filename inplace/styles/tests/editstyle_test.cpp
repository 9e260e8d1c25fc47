// Edit styles over their controllers: which value a getter answers, who is
// laid out again when something changes, and what a form would store.
#include "inplace/styles/editstyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fakeedit.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::inplace;

namespace {

// A style made as the editor makes it: constructed, then linked.
std::unique_ptr<TdxEditStyle> MakeStyle(TFakeEdit& edit) {
  // Every test here declares its editor before its style, so the style is destroyed first, while
  // the pointer it was given still leads to a live editor.
  auto style = std::make_unique<TdxEditStyle>(&edit);
  // Attaching is a step of its own because a virtual call made from the base constructor would not
  // reach a descendant's override, such as the GetStyleController of TLooseStyle below.
  style->AttachToController();
  return style;
}

// Puts the default controller back as it was after each test.
class EditStyles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(dxDefaultEditStyleController(), nullptr); }
  // One default controller serves the whole process, so a value left on it would change what the
  // next test reads.
  void TearDown() override { dxDefaultEditStyleController()->RestoreDefaults(); }
  TdxEditStyleController& Default() { return *dxDefaultEditStyleController(); }
};

TEST_F(EditStyles, UnassignedValuesComeFromTheDefaultController) {
  TFakeEdit edit;
  auto style = MakeStyle(edit);
  EXPECT_EQ(style->BorderStyle(), xbs3D);
  EXPECT_EQ(style->BorderColor(), clWindowFrame);
  EXPECT_EQ(style->ButtonStyle(), btsDefault);
  EXPECT_EQ(style->ButtonTransparence(), ebtNone);
  EXPECT_EQ(style->Edges(), dxAllEditEdges);
  EXPECT_FALSE(style->HotTrack());
  EXPECT_FALSE(style->Shadow());

  Default().SetBorderStyle(xbsSingle);
  Default().SetShadow(true);
  EXPECT_EQ(style->BorderStyle(), xbsSingle);
  EXPECT_TRUE(style->Shadow());
  // Two setters called outside an update bracket make two rounds of notices. The getters read in
  // between add none.
  EXPECT_EQ(edit.Layouts, 2) << "each change of the default controller lays the editor out";
}

TEST_F(EditStyles, TheEditorsOwnControllerComesBeforeTheDefault) {
  TFakeEdit plain, owning;
  TdxEditStyleController own(nullptr);
  own.SetBorderStyle(xbsFlat);
  // NotifyLink compares the editor's StyleController() with the controller doing the telling. With
  // Own set, the default controller passes this editor over while own still lays it out.
  owning.Own = &own;
  // The fake editor only stores the pointer, so the link that carries changes of own is added by
  // hand here and removed by hand at the end.
  own.AddLink(&owning);
  auto plainStyle = MakeStyle(plain);
  auto owningStyle = MakeStyle(owning);
  EXPECT_EQ(owningStyle->BorderStyle(), xbsFlat);

  Default().SetBorderStyle(xbsThick);
  EXPECT_EQ(plain.Layouts, 1);
  EXPECT_EQ(owning.Layouts, 0) << "the default controller leaves alone editors with their own";
  EXPECT_EQ(owningStyle->BorderStyle(), xbsFlat);
  // Only owning is in the link list of own, so its count goes from 0 to 1 while plain keeps the 1
  // it got from the default controller.
  own.SetHotTrack(true);
  EXPECT_EQ(owning.Layouts, 1);
  EXPECT_EQ(plain.Layouts, 1);
  own.RemoveLink(&owning);
}

TEST_F(EditStyles, AssigningMarksTheValueOnceAndAnEqualValueAgainDoesNothing) {
  // Each row assigns the value the getter would answer anyway, so the only thing that can change
  // is whether the value counts as assigned. The name is looked up with GetPropInfo and must match
  // the published property.
  struct Case {
    const char* name;
    TdxEditStyleValue bit;
    std::function<void(TdxEditStyle&)> setDefault;
  } cases[] = {
      {"BorderColor", svBorderColor, [](TdxEditStyle& s) { s.SetBorderColor(clWindowFrame); }},
      {"BorderStyle", svBorderStyle, [](TdxEditStyle& s) { s.SetBorderStyle(xbs3D); }},
      {"ButtonStyle", svButtonStyle, [](TdxEditStyle& s) { s.SetButtonStyle(btsDefault); }},
      {"ButtonTransparence", svButtonTransparence, [](TdxEditStyle& s) { s.SetButtonTransparence(ebtNone); }},
      {"Edges", svEdges, [](TdxEditStyle& s) { s.SetEdges(dxAllEditEdges); }},
      {"HotTrack", svHotTrack, [](TdxEditStyle& s) { s.SetHotTrack(false); }},
      {"Shadow", svShadow, [](TdxEditStyle& s) { s.SetShadow(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh editor and style for each row keep the counts absolute: Layouts starts at 0 and the
    // assigned set ends up holding just the row's own bit.
    TFakeEdit edit;
    auto style = MakeStyle(edit);
    EXPECT_FALSE(GetPropInfo(style.get(), c.name)->IsStored(style.get()));
    c.setDefault(*style);
    EXPECT_EQ(style->AssignedValues(), TdxEditStyleValues{c.bit});
    EXPECT_EQ(edit.Layouts, 1) << "an equal value still counts the first time";
    EXPECT_TRUE(GetPropInfo(style.get(), c.name)->IsStored(style.get()));
    c.setDefault(*style);
    EXPECT_EQ(edit.Layouts, 1) << "the same value again changes nothing";
  }
}

TEST_F(EditStyles, AnAssignedValueNoLongerFollowsTheControllers) {
  TFakeEdit edit;
  auto style = MakeStyle(edit);
  style->SetBorderStyle(xbsSingle);
  // xbsNone differs from both the assigned xbsSingle and the default xbs3D, so a getter that still
  // followed the controller would show it.
  Default().SetBorderStyle(xbsNone);
  EXPECT_EQ(style->BorderStyle(), xbsSingle);
  EXPECT_EQ(style->HotTrack(), false);
  Default().SetHotTrack(true);
  EXPECT_TRUE(style->HotTrack()) << "unassigned values still follow";
}

TEST_F(EditStyles, RestoreDefaultsFollowsTheControllersAgainAndStoresNothing) {
  TFakeEdit edit;
  auto style = MakeStyle(edit);
  style->SetBorderStyle(xbsNone);
  style->SetShadow(true);
  style->SetEdges(TdxEditEdges{edgLeft});
  // The three setters above have already laid the editor out, so the count is taken here. Dropping
  // three assigned values must then add one layout, not three.
  const int before = edit.Layouts;
  style->RestoreDefaults();
  EXPECT_EQ(edit.Layouts, before + 1);
  EXPECT_EQ(style->AssignedValues(), TdxEditStyleValues{});
  EXPECT_EQ(style->BorderStyle(), xbs3D);
  EXPECT_FALSE(style->Shadow());
  EXPECT_EQ(style->Edges(), dxAllEditEdges);
  for (const char* name :
       {"AssignedValues", "BorderColor", "BorderStyle", "ButtonStyle", "ButtonTransparence", "Edges", "HotTrack",
        "Shadow"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GetPropInfo(style.get(), name)->IsStored(style.get()));
  }
}

TEST_F(EditStyles, AssignCopiesWhatTheSourceReadsAsAssignedValues) {
  TFakeEdit a, b;
  auto source = MakeStyle(a);
  auto target = MakeStyle(b);
  // This is the only value the source has assigned itself; the other six reach it from the default
  // controller. Assign reads all seven through the source, so the target ends with seven assigned
  // values, not one.
  source->SetButtonStyle(btsFlat);
  Default().SetBorderColor(clRed);  // read by the source, unassigned there
  target->Assign(source.get());
  EXPECT_EQ(target->AssignedValues(),
            (TdxEditStyleValues{svBorderColor, svBorderStyle, svButtonStyle, svButtonTransparence, svEdges,
                                svHotTrack, svShadow}));
  EXPECT_EQ(target->ButtonStyle(), btsFlat);
  EXPECT_EQ(target->BorderColor(), clRed);
  Default().SetBorderColor(clBlue);
  EXPECT_EQ(target->BorderColor(), clRed) << "copied, no longer followed";
  // A controller carries the same seven values but is not a style, and Assign must refuse it with
  // an exception rather than copy from it.
  TdxEditStyleController notAStyle(nullptr);
  EXPECT_THROW(target->Assign(&notAStyle), EConvertError);
}

TEST_F(EditStyles, AssignedValuesAsAWholeChangeOnlyWhenDifferent) {
  TFakeEdit edit;
  auto style = MakeStyle(edit);
  // Marking svShadow without passing a shadow value is a change in itself and costs one layout.
  // Setting the same set again costs none.
  style->SetAssignedValues(TdxEditStyleValues{svShadow});
  EXPECT_EQ(edit.Layouts, 1);
  style->SetAssignedValues(TdxEditStyleValues{svShadow});
  EXPECT_EQ(edit.Layouts, 1);
}

TEST_F(EditStyles, DestroyingTheStyleUnlinksTheEditor) {
  // The default controller is shared, so the count is compared with what was there before rather
  // than with zero. Links keep the order they were added in, so with 3 links beforehand the new
  // one sits at index 3.
  const int links = Default().LinkCount();
  {
    TFakeEdit edit;
    auto style = MakeStyle(edit);
    EXPECT_EQ(Default().LinkCount(), links + 1);
    EXPECT_EQ(Default().Links(links), &edit);
  }
  EXPECT_EQ(Default().LinkCount(), links);
}

TEST(EditStyleWithoutController, UsesTheConstantDefaultsWhenNoControllerAnswers) {
  // A style of a descendant whose controller is none.
  class TLooseStyle : public TdxEditStyle {
  public:
    using TdxEditStyle::TdxEditStyle;
    // With no controller to ask, the getters must fall back on constants equal to the published
    // defaults. The style is built directly because MakeStyle would make a plain TdxEditStyle.
    TdxEditStyleController* GetStyleController() const override { return nullptr; }
  };
  TFakeEdit edit;
  TLooseStyle style(&edit);
  // Attaching must also cope with there being no controller to link to.
  style.AttachToController();
  EXPECT_EQ(style.BorderStyle(), xbs3D);
  EXPECT_EQ(style.BorderColor(), clWindowFrame);
  EXPECT_EQ(style.Edges(), dxAllEditEdges);
}

} // namespace
