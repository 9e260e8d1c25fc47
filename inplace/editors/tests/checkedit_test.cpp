// The check editor: toggling by keys, mouse and accelerator, values that
// are no user change, the glyph strip and system box it draws, its style
// defaults and its stored values through a form text.
#include "inplace/editors/checkedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "inplace/styles/checkeditstyle.h"
#include "opencontainer.h"
#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

// A check editor on a form of its own.
class TStandaloneCheck : public TdxInplaceCheckEdit {
  DECLARE_CLASS(TStandaloneCheck, TdxInplaceCheckEdit)
public:
  // The placement settings are applied in this body, where IsInplace already answers false. A
  // virtual call from the base constructor would not reach the override below.
  explicit TStandaloneCheck(TComponent* owner) : TdxInplaceCheckEdit(owner) { ApplyPlacementSettings(); }
  bool IsInplace() override { return false; }
};
IMPLEMENT_CLASS(TStandaloneCheck)

namespace {

// A host that records column moves and can forbid changes, so the tests can see what the editor
// asks of its container.
class TColumnContainer : public TOpenContainer {
public:
  using TOpenContainer::TOpenContainer;
  // Left arrives as true and Right as false, so the two keys in turn leave {true, false} in
  // Adjacent.
  void FocusAdjacentColumn(bool prior) override { Adjacent.push_back(prior); }
  bool CanEditModify() override { return Modify; }
  std::vector<bool> Adjacent;
  // Set to false by a test to make the host refuse changes; the space key must then leave the
  // state alone.
  bool Modify = true;
};


// Counts clicks and changes apart, because a toggle must raise both while a value from the host
// must raise neither.
class CheckEdit : public THostedEditorTest<TdxInplaceCheckEdit, TColumnContainer> {
protected:
  void SetUp() override {
    THostedEditorTest::SetUp();
    Edit->OnClick = [this](TObject*) { ++Clicks; };
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Edit->ShowEdit(Rect(10, 10, 110, 30));
    PumpMessages();
  }
  // Draws the editor's view data on a white bitmap of its size.
  std::unique_ptr<TBitmap> Render(TdxInplaceEdit* edit) {
    auto b = MakeBitmap(edit->Width(), edit->Height(), clWhite);
    // The view data is made anew for each picture, so it reflects the editor's present state, such
    // as pressed, disabled or centred.
    std::unique_ptr<TdxEditViewData> vd(edit->CreateViewData(false));
    edit->Draw(b->Canvas()->Handle(), Rect(0, 0, edit->Width(), edit->Height()), false, vd.get());
    return b;
  }
  // Walks over the size of the first bitmap only, so both must have the same size. Pictures that
  // Render makes of one editor do, as long as it is not resized in between.
  static bool SamePixels(TBitmap& a, TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (GetPixel(a.Canvas()->Handle(), x, y) != GetPixel(b.Canvas()->Handle(), x, y)) return false;
    return true;
  }
  int Clicks = 0;
  int Changes = 0;
};

// Starting from unchecked, two states alternate, while with grayed allowed the order is grayed,
// checked, unchecked. Each cycle runs one step past its return to unchecked to show that it starts
// over.
TEST_F(CheckEdit, ToggleCyclesThroughTheStates) {
  struct Case {
    const char* name;
    bool allowGrayed;
    std::vector<TdxCheckBoxState> cycle;
  } cases[] = {
      {"two states", false, {cbsChecked, cbsUnchecked, cbsChecked}},
      {"three states", true, {cbsGrayed, cbsChecked, cbsUnchecked, cbsGrayed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(0));
    Edit->SetAllowGrayed(c.allowGrayed);
    // Reset after the value and the grayed setting are in place, so that only the toggles below
    // are counted.
    Clicks = Changes = 0;
    for (TdxCheckBoxState want : c.cycle) {
      Edit->Toggle();
      EXPECT_EQ(Edit->State(), want);
    }
    // One click and one change for each toggle: 3 for two states, 4 for three.
    EXPECT_EQ(Clicks, static_cast<int>(c.cycle.size()));
    EXPECT_EQ(Changes, Clicks);
    EXPECT_TRUE(Edit->GetModified());
  }
}

TEST_F(CheckEdit, AValueFromTheHostIsNoUserChange) {
  Edit->SetModified(false);
  // The integer values are 0 unchecked, 1 checked and 2 grayed. The value must read back as the
  // same number.
  Edit->SetEditValue(Variant(2));
  EXPECT_EQ(Edit->State(), cbsGrayed);
  EXPECT_EQ(Clicks + Changes, 0);
  EXPECT_FALSE(Edit->GetModified());
  Variant v;
  Edit->GetEditValue(v);
  EXPECT_EQ(v.AsInteger(), 2);
  // The state is grayed at this point, so ending unchecked shows that Null was really taken and
  // not ignored.
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->State(), cbsUnchecked) << "null reads as unchecked";
  // Checked is set first so that the refused 7 has a state to leave untouched. A range check made
  // after the assignment would fail here.
  Edit->SetEditValue(Variant(1));
  EXPECT_RAISES(EdxEditInvalidInput, Edit->SetEditValue(Variant(7)), "check state 7 is out of range 0..2");
  EXPECT_EQ(Edit->State(), cbsChecked) << "unchanged";
}

TEST_F(CheckEdit, TheMouseTogglesOnlyWhenReleasedInside) {
  struct Case {
    const char* name;
    // Where the mouse goes between the press and the release, in the editor's coordinates. The
    // editor is shown 100 pixels wide, so x = 200 is outside it and x = 10 inside.
    std::vector<TPoint> moves;
    bool toggles;
  } cases[] = {
      {"click", {}, true},
      {"moved out", {{200, 5}}, false},
      {"moved out and back", {{200, 5}, {10, 5}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetEditValue(Variant(0));
    MouseDown(Edit, mbLeft, TPoint{10, 5});
    EXPECT_TRUE(Edit->Pressed());
    for (TPoint p : c.moves) MouseMove(Edit, p);
    // Releases where the last move ended, or at the press point when there was none. Only this
    // last position decides: leaving and coming back still toggles.
    MouseUp(Edit, mbLeft, c.moves.empty() ? TPoint{10, 5} : c.moves.back());
    EXPECT_FALSE(Edit->Pressed());
    EXPECT_EQ(Edit->State(), c.toggles ? cbsChecked : cbsUnchecked);
    // The capture must be released on both outcomes, or the editor would go on taking mouse input
    // meant for other windows.
    EXPECT_NE(GetCapture(), Edit->Handle()) << "the mouse is let go";
  }
}

TEST_F(CheckEdit, KeysToggleAndMoveBetweenColumns) {
  Edit->SetEditValue(Variant(0));
  // A full key press reaches the editor as several messages. Toggling on more than one of them
  // would bring the state back to unchecked.
  PressKey(VK_SPACE);
  EXPECT_EQ(Edit->State(), cbsChecked) << "once for the press, its character and the release";
  wchar_t forwarded = L' ';
  // A character alone, with no key press before it, is what the editor gets when the host passes
  // on a space typed elsewhere. It must toggle by itself.
  Edit->Perform(WM_CHAR, forwarded);
  EXPECT_EQ(Edit->State(), cbsUnchecked) << "a space the host forwards toggles";
  PressKey(VK_LEFT);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Container->Adjacent, (std::vector<bool>{true, false}));
  // The state is unchecked here, so a toggle that ignored the container would show up as checked.
  Container->Modify = false;
  PressKey(VK_SPACE);
  EXPECT_EQ(Edit->State(), cbsUnchecked) << "a value that may not change stays";
}

// The strip holds the cells in the order unchecked, checked, grayed, then the same three pressed.
// A pressed checked editor with six cells uses cell 3 + 1 = 4, aqua. With three cells there is no
// pressed set, so it stays at cell 1, lime.
TEST_F(CheckEdit, GlyphCellsFollowTheStateAndPress) {
  // A strip of cells 10 pixels wide, cell i filled with colour i.
  const TColor colours[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
  struct Case {
    const char* name;
    int count;
    bool pressed;
    TdxCheckBoxState state;
    TColor seen;
  } cases[] = {
      {"six cells, released", 6, false, cbsGrayed, clBlue},
      {"six cells, pressed", 6, true, cbsChecked, clAqua},
      {"three cells, pressed shows the released cell", 3, true, cbsChecked, clLime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap glyph;
    glyph.SetSize(10 * c.count, 10);
    for (int i = 0; i < c.count; ++i) {
      glyph.Canvas()->Brush()->SetColor(colours[i]);
      glyph.Canvas()->FillRect(Rect(10 * i, 0, 10 * i + 10, 10));
    }
    // A colour that none of the cells uses, so no part of a cell is left out as transparent and
    // the pixel count is exact.
    glyph.SetTransparentColor(clOlive);
    Edit->SetGlyph(&glyph);
    Edit->SetGlyphCount(c.count);
    Edit->SetEditValue(Variant(static_cast<int>(c.state)));
    // The button is held down while the picture is made, because the pressed cell is shown only
    // during a press.
    if (c.pressed) MouseDown(Edit, mbLeft, TPoint{5, 5});
    auto b = Render(Edit);
    // Releasing far outside ends the press without a toggle.
    if (c.pressed) MouseUp(Edit, mbLeft, TPoint{500, 500});
    // One cell is 10 by 10 pixels, so exactly 100 pixels of its colour means the whole cell was
    // drawn and no neighbour of that colour with it.
    EXPECT_EQ(CountPixels(*b, c.seen), 100);
  }
  TBitmap unused;
  unused.SetSize(30, 10);
  Edit->SetGlyph(&unused);
  // With a count of 0 the strip cannot be divided into cells, so the editor must draw the system
  // box, just as it does with no glyph at all.
  Edit->SetGlyphCount(0);
  auto ignored = Render(Edit);
  Edit->SetGlyph(nullptr);
  auto system = Render(Edit);
  EXPECT_TRUE(SamePixels(*ignored, *system)) << "a glyph with no cells is ignored";
}

TEST_F(CheckEdit, DisabledCheckedAndGrayedLookAlikeAndCentreHidesTheCaption) {
  Edit->SetText("Caption");
  Edit->SetEnabled(false);
  std::vector<std::unique_ptr<TBitmap>> pictures;
  // Three styles with two states each give six pictures. While the editor is disabled, neither the
  // style nor the difference between checked and grayed may be visible.
  for (TdxShowNullFieldStyle style : {nsUnchecked, nsInactive, nsGrayedChecked}) {
    Edit->SetShowNullFieldStyle(style);
    for (int state : {1, 2}) {
      Edit->SetEditValue(Variant(state));
      pictures.push_back(Render(Edit));
    }
  }
  for (size_t i = 1; i < pictures.size(); ++i) EXPECT_TRUE(SamePixels(*pictures[0], *pictures[i])) << i;
  Edit->SetEnabled(true);
  // With the box centred the caption is not drawn, so removing the text must not change a single
  // pixel.
  Edit->SetAlignment(taCenter);
  auto captioned = Render(Edit);
  Edit->SetText("");
  auto bare = Render(Edit);
  EXPECT_TRUE(SamePixels(*captioned, *bare));
}

TEST_F(CheckEdit, TheAcceleratorTogglesAStandaloneEditor) {
  auto* check = new TStandaloneCheck(Form.get());
  check->SetParent(Form.get());
  check->SetBounds(10, 150, 120, 21);
  check->SetText("&Check");
  PumpMessages();
  // The ampersand makes C the accelerator, and the lower-case letter matches it. The answer 1 says
  // the character was handled; 0 below lets the search go on to other controls.
  EXPECT_EQ(check->Perform(CM_DIALOGCHAR, 'c'), 1);
  EXPECT_EQ(check->State(), cbsChecked);
  EXPECT_TRUE(check->Focused());
  EXPECT_EQ(check->Perform(CM_DIALOGCHAR, 'x'), 0);
  EXPECT_EQ(check->State(), cbsChecked);
}

TEST_F(CheckEdit, StoredValuesStreamThroughAFormTextAndReadBackEqual) {
  RegisterClasses({&TStandaloneCheck::StaticClass()});
  auto form = MakeForm<TForm>();
  auto* check = new TStandaloneCheck(form.get());
  check->SetName("Check1");
  check->SetParent(form.get());
  // Two values are set on purpose. The editor keeps track of which ones were, and that set is
  // written to the form text as a single number.
  check->SetAlignment(taCenter);
  check->SetReadOnly(true);
  const std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("StoredValues = 65"), std::string::npos) << text;
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TStandaloneCheck*>(copy->FindComponent("Check1"));
  ASSERT_NE(read, nullptr);
  // The whole set is compared, so both a value lost in reading and one marked as set by the
  // reading itself would show.
  EXPECT_EQ(read->StoredValues(), check->StoredValues());
  UnRegisterClass(&TStandaloneCheck::StaticClass());
}

TEST(CheckEditStyle, NoBorderAndThreeDButtonsByDefaultAndAsPublished) {
  TdxCheckEditStyleController controller(nullptr);
  EXPECT_EQ(controller.BorderStyle(), xbsNone);
  EXPECT_EQ(controller.ButtonStyle(), bts3D);
  // Both values are moved off their defaults, to show that RestoreDefaults returns to the check
  // controller's own defaults.
  controller.SetBorderStyle(xbsSingle);
  controller.SetButtonStyle(btsFlat);
  controller.RestoreDefaults();
  EXPECT_EQ(controller.BorderStyle(), xbsNone);
  EXPECT_EQ(controller.ButtonStyle(), bts3D);
  // A style with no controller assigned falls back to the shared check controller, and its border
  // follows that controller.
  TdxCheckEditStyle style(nullptr);
  EXPECT_EQ(style.GetStyleController(), dxCheckEditStyleController());
  EXPECT_EQ(style.BorderStyle(), xbsNone) << "unassigned values follow the check controller";
  // Defaults are not written; a value equal to the plain controller's default is.
  auto owner = MakeForm<TForm>();
  RegisterClasses({&TdxCheckEditStyleController::StaticClass()});
  auto* stored = new TdxCheckEditStyleController(owner.get());
  stored->SetName("Checks");
  std::string text = WriteComponentText(owner.get());
  // The search covers the whole form text, so BorderStyle must not be written by the form either.
  EXPECT_EQ(text.find("BorderStyle"), std::string::npos) << text;
  // For a check controller xbsNone is the default, so xbs3D must be written. Were it taken for a
  // default and left out, the copy would come back with no border.
  stored->SetBorderStyle(xbs3D);
  text = WriteComponentText(owner.get());
  EXPECT_NE(text.find("BorderStyle = xbs3D"), std::string::npos) << text;
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TdxCheckEditStyleController*>(copy->FindComponent("Checks"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->BorderStyle(), xbs3D);
  UnRegisterClass(&TdxCheckEditStyleController::StaticClass());
}

} // namespace
