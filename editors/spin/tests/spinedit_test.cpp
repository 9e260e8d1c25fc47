// The spin editor: its settings and conversions, steps within the bounds
// by buttons, keys and the wheel, the repeat timer of a held button, the
// characters it takes, and its settings in form resources.
#include "editors/spin/spinedit.h"

#include <gtest/gtest.h>

#include "editors/properties/registeredproperties.h"
#include "editors/properties/tests/edittesting.h"
#include "editors/spin/spineditview.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/timerservice.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

// A provider whose fields hold floating-point values, or not.
class TNumberProvider : public TTestProvider {
public:
  bool DefaultIsFloatValue() override { return Float; }
  bool Float = true;
};

// Expected texts are written with a point; this swaps each point for the decimal separator in
// force, so 2.25 becomes 2,25 where a comma is set.
std::string Decimal(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '.') c = FormatSettings().DecimalSeparator;
  return out;
}

TEST(SpinEditProperties, FastButtonsAddTwoButtonsAndValueTypeFollowsTheProvider) {
  TcxSpinEditProperties p(nullptr);
  int changes = 0;
  p.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  EXPECT_EQ(p.Buttons()->Count(), 2);
  p.SpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(p.Buttons()->Count(), 4);
  // Turning the fast buttons on adds two buttons yet notifies once.
  EXPECT_EQ(changes, 1);
  p.SpinButtons()->SetShowFastButtons(false);
  EXPECT_EQ(p.Buttons()->Count(), 2);

  // Unset, the type is the provider's; without one floating point.
  EXPECT_EQ(p.ValueType(), vtFloat);
  TNumberProvider provider;
  p.SetDefaultValuesProvider(&provider);
  // The provider's answer flips after it was handed over, and the type follows, so the answer is
  // not fixed at the moment the provider is set.
  provider.Float = false;
  EXPECT_EQ(p.ValueType(), vtInt);
  p.SetValueType(vtFloat);
  EXPECT_EQ(p.ValueType(), vtFloat);
  EXPECT_TRUE(p.IsValueTypeStored());
  // The provider is declared after p and so destroyed before it; detaching it here keeps p from
  // holding a pointer to a dead object.
  p.SetDefaultValuesProvider(nullptr);
}

TEST(SpinEditProperties, DisplayTextsByValueType) {
  struct Case {
    const char* name;
    TcxSpinEditValueType type;
    Variant value;
    std::string text;
  };
  const Case cases[] = {
      {"null", vtInt, Null(), ""},
      {"a half rounds to the even 2", vtInt, Variant(2.5), "2"},
      {"a half rounds to the even 4", vtInt, Variant(3.5), "4"},
      {"a negative integer", vtInt, Variant(-7), "-7"},
      {"a fraction", vtFloat, Variant(2.25), Decimal("2.25")},
      {"fifteen digits", vtFloat, Variant(1.0 / 3.0), Decimal("0.333333333333333")},
      {"a number in a string", vtInt, Variant(std::string("12")), "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEditProperties p(nullptr);
    p.SetValueType(c.type);
    Variant display;
    p.PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(display.AsString(), c.text);
  }
  TcxSpinEditProperties p(nullptr);
  Variant display;
  EXPECT_TRUE(RaisesContaining<EConvertError>([&] { p.PrepareDisplayValue(Variant(std::string("abc")), display, false); },
                                              "Could not convert to numeric value"));
}

// The text a float editor shows while focused holds every digit of its
// value, and validating it gives the value back: the editor never refuses
// its own text.
TEST(SpinEditProperties, AFocusedFloatTextIsTakenBackAsItsValue) {
  const struct {
    const char* name;
    // A value such as 0.30000000000000004 needs seventeen significant digits; fifteen would show
    // 0.3, which reads back as a different double.
    double value;
  } cases[] = {
      {"seventeen digits whose rounding ends one off", 16577.880939934053},
      {"another of them", 0.30000000000000004},
      {"a subnormal", 2.5e-320},
      {"the smallest subnormal", 4.9406564584124654e-324},
      {"the largest double", 1.7976931348623157e308},
      {"a negative exponent form", -1.25e-300},
      {"a plain decimal", 2.5},
  };
  for (char decimal : {'.', ','}) {
    TFormatSettings settings;
    settings.DecimalSeparator = decimal;
    // The thousand separator has to differ from the decimal one, or a text such as 1,5 could be
    // read two ways.
    settings.ThousandSeparator = decimal == ',' ? ' ' : ',';
    TFormatSettingsOverride use(settings);
    TcxSpinEditProperties p(nullptr);
    p.SetValueType(vtFloat);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", decimal '" + decimal + "'");
      Variant display;
      p.PrepareDisplayValue(Variant(c.value), display, true);
      std::string errorText;
      bool error = false;
      p.ValidateDisplayValue(display, errorText, error, nullptr);
      EXPECT_FALSE(error) << "'" << display.AsString() << "' refused: " << errorText;
      Variant back;
      // Stops here on failure, since back would hold no parsed value to compare. The comparison
      // after it is exact, not near, because the very same double has to return.
      ASSERT_TRUE(p.TryTextToValue(display.AsString(), back)) << display.AsString();
      EXPECT_EQ(back.AsDouble(), c.value);
    }
  }
}

// Passes once InitializeSpin has run, which puts the class in the list with the text of
// cxSSpinEditDescription. The index is asserted first because a missing class has no description
// to read.
TEST(SpinEditProperties, RegisteredWithItsText) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int index = list->GetIndexByClass(&TcxSpinEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "SpinEdit|Represents a spin editor");
}

// Writes a form to text, reads it into an empty form and compares the settings, then repeats the
// trip from the copy to see that the text no longer changes.
TEST(SpinEditStreaming, SettingsAndValueSurviveAFormResource) {
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  form->SetName("SpinForm");
  auto* spin = new TcxSpinEdit(form.get());
  spin->SetParent(form.get());
  spin->SetName("Spin1");
  TcxSpinEditProperties* p = spin->Properties();
  p->SetValueType(vtFloat);
  p->SetIncrement(2.5);
  p->SetMaxValue(100);
  p->SpinButtons()->SetPosition(sbpHorzRight);
  p->SpinButtons()->SetShowFastButtons(true);
  p->SetUseCtrlIncrement(true);
  spin->SetValue(Variant(42.5));
  std::string text = WriteComponentText(form.get());
  for (const char* line : {"Properties.ValueType = vtFloat", "Properties.Increment = 2.5",
                           "Properties.SpinButtons.Position = sbpHorzRight",
                           "Properties.SpinButtons.ShowFastButtons = True", "Properties.UseCtrlIncrement = True"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("LargeIncrement"), std::string::npos);  // defaults stay out
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  // The reader has to create Spin1 from the class name in the text, which relies on TcxSpinEdit
  // being registered for streaming.
  ReadComponentText(text, copy.get());
  auto* read = static_cast<TcxSpinEdit*>(copy->FindComponent("Spin1"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->Increment(), 2.5);
  EXPECT_EQ(read->Properties()->MaxValue(), 100);
  // Four buttons show that reading ShowFastButtons also rebuilt the button list.
  EXPECT_EQ(read->Properties()->Buttons()->Count(), 4);
  EXPECT_EQ(read->Value().AsDouble(), 42.5);
  // Loading applies the style's font: from then on the text is a fixed point.
  std::string again = WriteComponentText(copy.get());
  auto third = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(again, third.get());
  // Compared with the second text, not the first, as the first was written before any loading took
  // place.
  EXPECT_EQ(WriteComponentText(third.get()), again);
}

TEST(SpinEditViewInfo, TheEditorsViewInfoIsTheSpinEditors) {
  // Made while the text editor's constructor ran, it must be made again
  // of the spin editor's class: the spin layout writes its own fields.
  for (int i = 0; i < 2; ++i) {
    auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    auto* spin = new TcxSpinEdit(form.get());
    spin->SetParent(form.get());
    spin->HandleNeeded();
    // The layout reaches the view info through static_cast and writes ButtonsPosition, ArrowSize
    // and the separator into it, so an object of the base class would be written past its end.
    EXPECT_NE(dynamic_cast<TcxSpinEditViewInfo*>(spin->EditViewInfo()), nullptr);
  }
}

// Gives each test a shown form with one focused spin editor. The form owns the editor, so Spin is
// a plain pointer that ends with Form.
class SpinEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(0, 0, 300, 200);
    Spin = new TcxSpinEdit(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 120, 21);
    // Comes before SetFocus because a hidden window cannot take the focus.
    Form->Show();
    Spin->SetFocus();
    PumpMessages();
  }
  void Key(uint16_t key, TShiftState shift = {}) {
    PressKey(key, shift);
    PumpMessages();
  }
  // The middle of the spin button of a step, in the editor's coordinates.
  TPoint ButtonAt(int step) {
    TcxCustomEditViewInfo* vi = Spin->EditViewInfo();
    for (int i = 0; i < vi->ButtonCount(); ++i)
      if (vi->Button(i)->ButtonIndex == step) {
        const TRect& r = vi->Button(i)->Bounds;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      }
    // A point outside the editor when the step has no button.
    return {-1, -1};
  }
  TFormPtr<TForm> Form;
  TcxSpinEdit* Spin = nullptr;
};

// Each row sets the bounds, the step and a start text, performs one action, and checks both the
// result of DoIncrement and the text. A minimum and maximum of 0 together mean no bounds.
TEST_F(SpinEditTest, StepsStayWithinTheBounds) {
  struct Case {
    const char* name;
    TcxSpinEditValueType type;
    double min, max, increment;
    std::string start;
    int action;
    bool changed;
    std::string text;
  };
  // Integer steps are rounded first, 2.5 to 2, and a result past a limit is held there: 9 + 5
  // gives 10, and 2147483640 + 10 gives 2147483647. An empty text with a minimum of 5 counts as 5,
  // so up gives 6. In floating point, 1e308 + 1e308 exceeds the largest double, about 1.8e308, and
  // the text stays as it was.
  const Case cases[] = {
      {"an integer step of 2.5 is 2", vtInt, 0, 0, 2.5, "0", cxSpinUp, true, "2"},
      {"up stops at the maximum", vtInt, 0, 10, 5, "9", cxSpinUp, true, "10"},
      {"at the maximum up does nothing", vtInt, 0, 10, 5, "10", cxSpinUp, false, "10"},
      {"below the minimum down does nothing", vtInt, 0, 10, 1, "-5", cxSpinDown, false, "-5"},
      {"below the minimum up goes to it", vtInt, 0, 10, 1, "-5", cxSpinUp, true, "0"},
      {"above the maximum down goes to it", vtInt, 0, 10, 1, "15", cxSpinDown, true, "10"},
      {"without bounds any value", vtInt, 0, 0, 1, "-100000", cxSpinDown, true, "-100001"},
      {"fast steps take the large increment", vtInt, 0, 0, 1, "3", cxSpinFastUp, true, "13"},
      {"fast down", vtInt, 0, 0, 1, "3", cxSpinFastDown, true, "-7"},
      {"a fraction", vtFloat, 0, 0, 0.5, Decimal("1.5"), cxSpinUp, true, "2"},
      {"no number reads as the minimum", vtInt, 5, 10, 1, "", cxSpinUp, true, "6"},
      // The value type's own limits stop a step as the bounds do.
      {"up at the integer limit stays", vtInt, 0, 0, 1, "2147483647", cxSpinUp, false, "2147483647"},
      {"up stops at the integer limit", vtInt, 0, 0, 5, "2147483645", cxSpinUp, true, "2147483647"},
      {"down at the integer limit stays", vtInt, 0, 0, 1, "-2147483648", cxSpinDown, false, "-2147483648"},
      {"fast up stops at the integer limit", vtInt, 0, 0, 1, "2147483640", cxSpinFastUp, true, "2147483647"},
      {"fast down stops at the integer limit", vtInt, 0, 0, 1, "-2147483640", cxSpinFastDown, true,
       "-2147483648"},
      {"a maximum beyond the integer limit", vtInt, 0, 1e12, 1, "2147483647", cxSpinUp, false, "2147483647"},
      {"a floating step past the largest number changes nothing", vtFloat, 0, 0, 1e308, Decimal("1E308"), cxSpinUp,
       false, Decimal("1E308")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEditProperties* p = Spin->Properties();
    p->SetValueType(c.type);
    // Parks the minimum far below before the maximum changes: after the row with 5 to 10 comes one
    // with a maximum of 0, which would lie under the old minimum of 5.
    p->SetMinValue(-1e9);
    p->SetMaxValue(c.max);
    p->SetMinValue(c.min);
    p->SetIncrement(c.increment);
    Spin->SetText(c.start);
    EXPECT_EQ(Spin->DoIncrement(c.action), c.changed);
    EXPECT_EQ(Spin->Text(), c.text);
    if (c.changed) {
      EXPECT_EQ(Spin->SelStart(), static_cast<int>(Utf8Length(c.text)));  // the caret goes to the end
    }
  }
}

TEST_F(SpinEditTest, KeysAndTheWheelStep) {
  Spin->Properties()->SetValueType(vtInt);
  Spin->SetText("50");
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    std::string text;
  };
  // The rows build on each other from 50: 51, 50, 60, 50, 51. The page keys take the large
  // increment of 10, and Ctrl makes no difference until UseCtrlIncrement is set.
  const Case cases[] = {
      {"up", VK_UP, {}, "51"},          {"down", VK_DOWN, {}, "50"},
      {"page up", VK_PRIOR, {}, "60"},  {"page down", VK_NEXT, {}, "50"},
      {"ctrl up", VK_UP, {ssCtrl}, "51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.key, c.shift);
    EXPECT_EQ(Spin->Text(), c.text);
    EXPECT_EQ(Spin->PressedByKey(), 0);  // released with the key
  }
  // With UseCtrlIncrement only Ctrl with the key steps.
  Spin->Properties()->SetUseCtrlIncrement(true);
  Key(VK_UP);
  EXPECT_EQ(Spin->Text(), "51");
  Key(VK_UP, {ssCtrl});
  EXPECT_EQ(Spin->Text(), "52");
  // The wheel distance sits in the high word, and a negative one steps down. UseCtrlIncrement is
  // still set and no Ctrl is passed, yet 52 becomes 51: the setting does not bind the wheel.
  Spin->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  PumpMessages();
  EXPECT_EQ(Spin->Text(), "51");
}

TEST_F(SpinEditTest, OnlyNumberCharactersAreTyped) {
  struct Case {
    const char* name;
    TcxSpinEditValueType type;
    bool canEdit;
    std::string typed;
    std::string text;
    int beeps;
  };
  const std::string separator(1, FormatSettings().DecimalSeparator);
  // A refused character beeps once and the typing goes on: 1.5 in an integer editor leaves 15 with
  // one beep, and 42 without CanEdit leaves nothing with two.
  const Case cases[] = {
      {"digits and signs", vtInt, true, "-12", "-12", 0},
      {"a point in a float editor is the separator", vtFloat, true, "1.5", "1" + separator + "5", 0},
      {"a comma as well", vtFloat, true, "1,5", "1" + separator + "5", 0},
      {"a point in an integer editor beeps", vtInt, true, "1.5", "15", 1},
      {"letters beep", vtInt, true, "4x2", "42", 1},
      {"nothing without CanEdit", vtInt, false, "42", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spin->Properties()->SetValueType(c.type);
    Spin->Properties()->SetCanEdit(c.canEdit);
    Spin->SetText("");
    // Made anew for each row after the text is cleared, so the count holds this row's beeps alone.
    TCountingBeep beeps;
    TypeText(c.typed);
    PumpMessages();
    EXPECT_EQ(Spin->Text(), c.text);
    EXPECT_EQ(beeps.Count(), c.beeps);
  }
}

TEST_F(SpinEditTest, AHeldButtonStepsAtOnceThenAfter400ThenEvery100Milliseconds) {
  // Has to exist before the button is pressed so that the repeat timer comes under its control;
  // Fire then runs a tick without waiting.
  TManualTimers timers;
  Spin->Properties()->SetValueType(vtInt);
  Spin->SetText("0");
  TPoint up = ButtonAt(cxSpinUp);
  MouseDown(Spin, mbLeft, up, {ssLeft});
  PumpMessages();
  EXPECT_EQ(Spin->Text(), "1");
  ASSERT_NE(Spin->RepeatTimer(), nullptr);
  // The first step came from the press itself, the second waits 400 milliseconds, and the tick
  // that makes it shortens the interval to 100.
  EXPECT_EQ(timers.Interval(Spin->RepeatTimer()), 400u);
  ASSERT_TRUE(timers.Fire(Spin->RepeatTimer()));
  EXPECT_EQ(Spin->Text(), "2");
  EXPECT_EQ(timers.Interval(Spin->RepeatTimer()), 100u);
  ASSERT_TRUE(timers.Fire(Spin->RepeatTimer()));
  EXPECT_EQ(Spin->Text(), "3");
  MouseUp(Spin, mbLeft, up);
  PumpMessages();
  // Releasing the button must leave neither the pointer nor a running timer, or the value would go
  // on stepping.
  EXPECT_EQ(Spin->RepeatTimer(), nullptr);
  EXPECT_EQ(timers.RunningCount(), 0);
  // Read-only: the button steps nothing and starts no timer.
  Spin->Properties()->SetReadOnly(true);
  MouseDown(Spin, mbLeft, ButtonAt(cxSpinDown), {ssLeft});
  PumpMessages();
  EXPECT_EQ(Spin->Text(), "3");
  EXPECT_EQ(Spin->RepeatTimer(), nullptr);
  MouseUp(Spin, mbLeft, ButtonAt(cxSpinDown));
}

// The variant type follows the value type, double for 2.5 and integer for 7. Two kinds of text
// without a number differ: an empty one becomes null, whereas x becomes the minimum, here 0.
TEST_F(SpinEditTest, ValueHasTheValueTypeAndEmptyTextIsNull) {
  Spin->Properties()->SetValueType(vtFloat);
  Spin->SetText(Decimal("2.5"));
  EXPECT_EQ(VarType(Spin->Value()), varDouble);
  EXPECT_EQ(Spin->Value().AsDouble(), 2.5);
  Spin->Properties()->SetValueType(vtInt);
  Spin->SetText("7");
  EXPECT_EQ(VarType(Spin->Value()), varInteger);
  Variant edit;
  Spin->DisplayValueToEditValue(Variant(std::string()), edit, true);
  EXPECT_TRUE(VarIsNull(edit));
  Spin->DisplayValueToEditValue(Variant(std::string("x")), edit, true);
  EXPECT_EQ(edit.AsInteger(), 0);  // the minimum
}

} // namespace
