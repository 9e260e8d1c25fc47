// The label editor: the depth offsets, the caption against the edit value
// and the name, streaming, auto size by angle and depth, and the
// accelerator that focuses another control.
#include "editors_ext/label/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors/properties/registeredproperties.h"
#include "editors/textedit/textedit.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "platform/classes/filer.h"
#include "platform/controls/controlmessages.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/rtl/services.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// The two results differ in sign: the extent is the room the depth takes on each axis, never
// negative, while the offset moves the text away from the side the depth runs to. With depth 3,
// cxoLeft gives offset {3, 0}, so three pixels stay free on the left, and cxoRight gives {-3, 0};
// the extent is {3, 0} for both.
TEST(LabelPropertiesTest, DrawingOffsetAndDepthExtentByOrientation) {
  struct Case {
    const char* name;
    TcxLabelOrientation orientation;
    TPoint offset, extent;
  };
  const Case cases[] = {
      {"left", cxoLeft, {3, 0}, {3, 0}},
      {"right", cxoRight, {-3, 0}, {3, 0}},
      {"top", cxoTop, {0, 3}, {0, 3}},
      {"bottom", cxoBottom, {0, -3}, {0, 3}},
      {"left top", cxoLeftTop, {3, 3}, {3, 3}},
      {"left bottom", cxoLeftBottom, {3, -3}, {3, 3}},
      {"right top", cxoRightTop, {-3, 3}, {3, 3}},
      {"right bottom", cxoRightBottom, {-3, -3}, {3, 3}},
  };
  TcxLabelProperties properties(nullptr);
  properties.SetDepth(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    properties.SetOrientation(c.orientation);
    EXPECT_EQ(properties.GetDrawingOffset(), c.offset);
    EXPECT_EQ(properties.GetDepthExtent(), c.extent);
  }
}

TEST(LabelPropertiesTest, SettersNotifyOnlyOnChangeAndAssignCopiesAll) {
  TcxLabelProperties source(nullptr), target(nullptr);
  int changes = 0;
  source.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  source.SetAngle(45);
  // Setting the value already held must stay silent: 45, 45 again and then depth 2 make two
  // notifications, not three.
  source.SetAngle(45);
  source.SetDepth(2);
  EXPECT_EQ(changes, 2);
  // These values have to differ from what a new target holds, or the checks after Assign would
  // pass even for a setting it skipped.
  source.SetLabelEffect(cxleFun);
  source.SetLabelStyle(cxlsOutLine);
  source.SetOrientation(cxoTop);
  source.SetShadowedColor(clRed);
  source.SetShowEndEllipsis(true);
  source.SetPenWidth(3);
  source.SetWordWrap(true);
  source.SetTransparent(true);
  source.Glyph()->SetSize(4, 4);
  int targetChanges = 0;
  target.SetOnPropertiesChanged([&](TObject*) { ++targetChanges; });
  target.Assign(&source);
  // Assign changes many settings but reports them as a single change.
  EXPECT_EQ(targetChanges, 1);
  EXPECT_EQ(target.Angle(), 45);
  EXPECT_EQ(target.Depth(), 2);
  EXPECT_EQ(target.LabelEffect(), cxleFun);
  EXPECT_EQ(target.LabelStyle(), cxlsOutLine);
  EXPECT_EQ(target.Orientation(), cxoTop);
  EXPECT_EQ(target.ShadowedColor(), clRed);
  EXPECT_TRUE(target.ShowEndEllipsis());
  EXPECT_EQ(target.PenWidth(), 3);
  EXPECT_TRUE(target.WordWrap());
  EXPECT_TRUE(target.Transparent());
  // Asked before Glyph() is read, because that read would itself make a glyph and hide one that
  // was not copied.
  ASSERT_TRUE(target.HasGlyph());
  EXPECT_EQ(target.Glyph()->Width(), 4);
}

// The glyph is made on first read, a change drawn into it is a change of
// the settings, and a null glyph frees it.
TEST(LabelPropertiesTest, GlyphNotifiesItsChangesAndNullFreesIt) {
  TcxLabelProperties properties(nullptr);
  int changes = 0;
  properties.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  EXPECT_FALSE(properties.HasGlyph());
  EXPECT_FALSE(properties.IsGlyphStored());
  properties.Glyph()->SetSize(3, 2);
  EXPECT_TRUE(properties.HasGlyph());
  EXPECT_TRUE(properties.IsGlyphStored());
  // Only a lower bound, so the test does not depend on how many notifications one resize of the
  // bitmap raises.
  EXPECT_GE(changes, 1);
  TBitmap other;
  other.SetSize(5, 4);
  changes = 0;
  properties.SetGlyph(&other);
  EXPECT_GE(changes, 1);
  EXPECT_EQ(properties.Glyph()->Width(), 5);
  // The properties keep a bitmap of their own, so the caller still owns the one it passed in and
  // may destroy it.
  EXPECT_NE(properties.Glyph(), &other);
  changes = 0;
  properties.SetGlyph(nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(properties.HasGlyph());
  EXPECT_FALSE(properties.IsGlyphStored());
}

TEST(LabelPropertiesTest, DisplayTextOfValues) {
  TcxLabelProperties properties(nullptr);
  EXPECT_EQ(properties.GetDisplayText(Null()), "");
  EXPECT_EQ(properties.GetDisplayText(Variant()), "");
  EXPECT_EQ(properties.GetDisplayText(Variant(42)), "42");
  EXPECT_EQ(properties.GetDisplayText(Variant("Текст")), "Текст");
  EXPECT_EQ(properties.GetEditCapabilities(), 69u);
}

TEST(LabelPropertiesTest, RegisteredWithItsDescription) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxLabelProperties::StaticClass());
  // A negative index means the class is not registered, so the test stops here before using it to
  // fetch the description.
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "Label|Represents a Label");
}

// Gives each test a form with one label on it. Label is a bare pointer to a control created with
// the form as its owner, so it must not be used after Form is gone.
class LabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 400, 300);
    Label = new TcxLabel(Form.get());
    Label->SetName("Label1");
    Label->SetParent(Form.get());
    Label->Style()->Font()->SetName("Tahoma");
    Label->Style()->Font()->SetSize(10);
  }
  // Measures with the label's current font, so the expected sizes follow the fonts of the machine
  // instead of fixed pixel counts.
  TSize TextSize(const std::string& text) {
    TcxScreenCanvas canvas;
    canvas.SetFont(Label->Style()->Font());
    return {canvas.TextWidth(text), canvas.TextHeight(text)};
  }
  TFormPtr<TForm> Form;
  TcxLabel* Label = nullptr;
};

TEST_F(LabelTest, CaptionFollowsTheNameUntilSet) {
  EXPECT_EQ(Label->Caption(), "Label1");
  EXPECT_FALSE(Label->IsCaptionSet());
  Label->SetName("Renamed");
  EXPECT_EQ(Label->Caption(), "Renamed");
  Label->SetCaption("Name &here");
  EXPECT_TRUE(Label->IsCaptionSet());
  EXPECT_EQ(Label->EditValue().AsString(), "Name &here");
  Label->SetName("Again");
  EXPECT_EQ(Label->Caption(), "Name &here");
  // Another letter case alone changes nothing.
  Label->SetCaption("NAME &HERE");
  EXPECT_EQ(Label->Caption(), "Name &here");
  Label->SetEditValue(Variant(12));
  EXPECT_EQ(Label->Caption(), "12");
  // A null value empties the caption; it does not bring back the name "Again".
  Label->SetEditValue(Null());
  EXPECT_EQ(Label->Caption(), "");
}

TEST_F(LabelTest, CaptionStreamedOnlyWhenSet) {
  auto* unset = new TcxLabel(Form.get());
  unset->SetName("Unset");
  unset->SetParent(Form.get());
  // An empty caption still counts as set. It has to be written out, otherwise the label read back
  // would show its name, "Label1".
  Label->SetCaption("");
  Label->Properties()->SetAngle(30);
  std::string text = WriteComponentText(Form.get());
  size_t labelAt = text.find("object Label1"), unsetAt = text.find("object Unset");
  ASSERT_NE(labelAt, std::string::npos);
  ASSERT_NE(unsetAt, std::string::npos);
  // Cuts the text into one slice per label, so that a caption belonging to the form or the other
  // label cannot satisfy or spoil a check. This relies on Label1 being written before Unset, the
  // order in which they were created.
  std::string labelText = text.substr(labelAt, unsetAt - labelAt), unsetText = text.substr(unsetAt);
  EXPECT_NE(labelText.find("Caption = ''"), std::string::npos) << labelText;
  EXPECT_EQ(unsetText.find("Caption"), std::string::npos) << unsetText;

  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxLabel*>(copy->FindComponent("Label1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Caption(), "");
  EXPECT_TRUE(read->IsCaptionSet());
  EXPECT_EQ(read->Properties()->Angle(), 30);
  auto* readUnset = dynamic_cast<TcxLabel*>(copy->FindComponent("Unset"));
  ASSERT_NE(readUnset, nullptr);
  EXPECT_EQ(readUnset->Caption(), "Unset");
}

TEST_F(LabelTest, AutoSizeByAngleAndDepth) {
  const std::string caption = "Turned text";
  // Turned text gets the width of one "w" added along its length. If the text measures 70 by 16
  // and "w" is 9 wide, 90 degrees gives a width of 16 + 8 = 24 and a height of 70 + 9 + 4 = 83.
  const TSize text = TextSize(caption), w = TextSize("w");
  struct Case {
    const char* name;
    int angle;
    uint16_t depth;
    TcxLabelOrientation orientation;
    TSize size;
  };
  const Case cases[] = {
      {"plain", 0, 0, cxoRightBottom, {text.cx + 8, text.cy + 4}},
      {"turned by 90", 90, 0, cxoRightBottom, {text.cy + 8, text.cx + w.cx + 4}},
      {"turned by -90", -90, 0, cxoRightBottom, {text.cy + 8, text.cx + w.cx + 4}},
      {"turned by 180", 180, 0, cxoRightBottom, {text.cx + w.cx + 8, text.cy + 4}},
      {"depth down and right", 0, 3, cxoRightBottom, {text.cx + 11, text.cy + 7}},
      {"depth to the left", 0, 3, cxoLeft, {text.cx + 11, text.cy + 4}},
  };
  // A new caption resizes the label at once.
  Label->SetCaption(caption);
  EXPECT_EQ(Label->Width(), text.cx + 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label->Properties()->SetAngle(c.angle);
    Label->Properties()->SetDepth(c.depth);
    Label->Properties()->SetOrientation(c.orientation);
    // Asks for 10 by 10 after all three settings are in place; auto size must replace both
    // numbers.
    Label->SetBounds(5, 5, 10, 10);
    EXPECT_EQ(Label->Width(), c.size.cx);
    EXPECT_EQ(Label->Height(), c.size.cy);
  }
  // Depth 3 to the left is still set from the last case, yet a caption of blanks gets no width at
  // all, and a height of one bare text row without the usual 4 extra pixels.
  Label->SetCaption("  ");
  Label->SetBounds(5, 5, 50, 50);
  EXPECT_EQ(Label->Width(), 0);
  EXPECT_EQ(Label->Height(), TextSize("1").cy);
  Label->SetAutoSize(false);
  Label->SetBounds(5, 5, 50, 60);
  EXPECT_EQ(Label->Width(), 50);
  EXPECT_EQ(Label->Height(), 60);
}

// Alignment fixes one side to the form's client area, and auto size then decides only the other:
// the height for alTop, the width for alLeft.
TEST_F(LabelTest, AutoSizeAlongTheAlignedSide) {
  Label->SetCaption("Aligned");
  const TSize text = TextSize("Aligned");
  Label->SetAlign(alTop);
  EXPECT_EQ(Label->Width(), Form->ClientWidth());
  EXPECT_EQ(Label->Height(), text.cy + 4);
  Label->SetAlign(alLeft);
  EXPECT_EQ(Label->Width(), text.cx + 8);
  EXPECT_EQ(Label->Height(), Form->ClientHeight());
}

TEST_F(LabelTest, AcceleratorFocusesTheFocusControlOrBeeps) {
  auto* edit = new TcxTextEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetTop(100);
  Label->SetCaption("&Name");
  Label->SetFocusControl(edit);
  Label->SetFocusControl(Label);  // the label itself is refused
  EXPECT_EQ(Label->FocusControl(), edit);
  Form->Show();
  PumpMessages();
  // The label cannot take the focus itself, which is why its accelerator hands it to another
  // control.
  EXPECT_FALSE(Label->CanFocus());
  EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'N'), 1);
  PumpMessages();
  EXPECT_TRUE(edit->Focused());

  struct TRecordingBeep : TBeepService {
    void MessageBeep(unsigned) override { ++Count; }
    int Count = 0;
  } beep;
  // Declared after beep, so it is destroyed first and never refers to a dead object.
  TServiceOverride<TBeepService> scoped(beep);
  // With the target disabled the key still counts as handled, returning 1, but it beeps instead of
  // moving the focus. A letter that is not the accelerator returns 0.
  edit->SetEnabled(false);
  EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'N'), 1);
  EXPECT_EQ(beep.Count, 1);
  EXPECT_EQ(Label->Perform(CM_DIALOGCHAR, 'X'), 0);
  // The label must drop its pointer when the focus control dies, or the next accelerator would
  // reach freed memory.
  delete edit;
  EXPECT_EQ(Label->FocusControl(), nullptr);
}

} // namespace
