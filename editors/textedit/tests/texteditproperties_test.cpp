// The text editor's settings: assigned values and bounds, display texts,
// lookup checks, bounds validation, form streaming and registration.
#include "editors/textedit/texteditproperties.h"

#include <gtest/gtest.h>

#include "editors/memo/memo.h"
#include "editors/properties/registeredproperties.h"
#include "editors/properties/tests/edittesting.h"
#include "editors/textedit/textedit.h"
#include "lookandfeel/classes/cxclasses.h"
#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Settings whose editing style and bounds use a test can choose.
class TStyledProperties : public TcxCustomTextEditProperties {
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
  // Both overrides read public fields, so a test can change the style or the use of bounds on a
  // live object without going through a setter that would notify.
  TcxEditEditingStyle GetEditingStyle() const override { return Style; }
  bool UsesValueBounds() const override { return Bounds; }
  TcxEditEditingStyle Style = esEdit;
  bool Bounds = false;
};

class TextEditPropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Counting the notices lets a test tell a setter that changed something from one that ignored
    // an equal value.
    P.SetOnPropertiesChanged([this](TObject*) { ++Changes; });
  }
  TStyledProperties P{nullptr};
  int Changes = 0;
};

TEST_F(TextEditPropertiesTest, LengthAndBoundsFollowTheirAssignedFlags) {
  TTestProvider provider;
  P.SetDefaultValuesProvider(&provider);
  EXPECT_EQ(P.MaxLength(), 0);  // the neutral provider's
  EXPECT_FALSE(P.IsMaxLengthStored());
  // A negative length is stored as 0. It still counts as assigned, although 0 is also what the
  // provider answers, so the stored flag and the value have to be checked separately.
  P.SetMaxLength(-5);
  EXPECT_EQ(P.MaxLength(), 0);
  EXPECT_TRUE(P.IsMaxLengthStored());

  // The bound set second gives way to the one already assigned. With a minimum of 10, a maximum of
  // 3 becomes 10; with that maximum in place, a minimum of 20 becomes 10.
  P.SetMinValue(10);
  P.SetMaxValue(3);  // below the assigned minimum
  EXPECT_EQ(P.MaxValue(), 10);
  int before = Changes;
  P.SetMaxValue(10);  // equal to the assigned maximum: no notice
  EXPECT_EQ(Changes, before);
  P.SetMinValue(20);  // above the assigned maximum
  EXPECT_EQ(P.MinValue(), 10);

  TStyledProperties copy(nullptr);
  // The target's own maximum is there to be lost: the source has none assigned, so Assign has to
  // clear the 99 instead of leaving it behind.
  copy.SetMaxValue(99);
  TStyledProperties source(nullptr);
  source.SetMinValue(-1);
  copy.Assign(&source);
  EXPECT_FALSE(copy.IsMaxValueStored());  // only the source's assigned bounds come over
  EXPECT_TRUE(copy.IsMinValueStored());
  EXPECT_EQ(copy.MinValue(), -1);
  EXPECT_TRUE(copy.IsMaxLengthStored());  // the effective length always does
  copy.AssignedValues()->RestoreDefaults();
  EXPECT_FALSE(copy.IsMinValueStored());
  // The provider is a local of this test, while P belongs to the fixture and is destroyed later,
  // so P has to let go of the provider here.
  P.DropDefaultValuesProvider();
}

TEST_F(TextEditPropertiesTest, DisplayTextByEchoAndCase) {
  struct Case {
    const char* name;
    TcxEditEchoMode echo;
    TEditCharCase charCase;
    const char* value;
    const char* text;
  };
  // The password case tells characters from bytes: "äbц" takes five bytes in UTF-8 but has three
  // characters, so three asterisks are expected.
  const Case cases[] = {
      {"plain", eemNormal, ecNormal, "abc", "abc"},
      {"password counts characters", eemPassword, ecNormal, "äbц", "***"},
      {"upper case changes ASCII letters only", eemNormal, ecUpperCase, "äbc ж", "äBC ж"},
      {"lower case", eemNormal, ecLowerCase, "ABC Ж", "abc Ж"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P.SetEchoMode(c.echo);
    P.SetCharCase(c.charCase);
    EXPECT_EQ(P.GetDisplayText(Variant(c.value)), c.text);
  }
  // P still holds the echo mode and case of the last table row, so both are put back before Null
  // is checked. Null displays as an empty text and does not raise.
  P.SetEchoMode(eemNormal);
  P.SetCharCase(ecNormal);
  EXPECT_EQ(P.GetDisplayText(Null()), "");
}

TEST_F(TextEditPropertiesTest, ListStylesAcceptOnlyItemTexts) {
  P.LookupItems()->Add("Alpha");
  P.LookupItems()->Add("Бета");
  struct Case {
    const char* name;
    TcxEditEditingStyle style;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"free text in the edit style", esEdit, "Gamma", true},
      {"no item in the edit-list style", esEditList, "Gamma", false},
      {"empty text passes", esEditList, "", true},
      {"an item ignoring case", esEditList, "alpha", true},
      {"a Cyrillic item ignoring case", esFixedList, "бЕТА", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P.Style = c.style;
    // CheckEditValue takes its argument by reference and may rewrite it, so each row gets a value
    // of its own.
    Variant value(c.text);
    EXPECT_EQ(P.CheckEditValue(value, false), c.accepted);
  }
  // Outside the list styles the check accepts the text and also converts it: "abc" comes back as
  // "ABC" in the same variable.
  P.Style = esEdit;
  P.SetCharCase(ecUpperCase);
  Variant value("abc");
  ASSERT_TRUE(P.CheckEditValue(value, false));
  EXPECT_EQ(value.AsString(), "ABC");
  Variant number(5);
  EXPECT_TRUE(P.IsEditValueValid(number, false));  // not a string: valid as is
}

// Plain UTF-8 strings are read in place; wide strings and references to
// strings come out as UTF-8 strings of their text, in either case.
TEST_F(TextEditPropertiesTest, CheckedStringsOfEveryKindBecomeUtf8Text) {
  // The by-reference row points at this string, which therefore has to outlive the table and can
  // be inspected after the loop.
  std::string referred = "ref ж";
  struct Case {
    const char* name;
    Variant value;
    TEditCharCase charCase;
    const char* text;
  };
  const Case cases[] = {
      {"plain string kept", Variant("ab ж"), ecNormal, "ab ж"},
      {"plain string in upper case", Variant("ab ж"), ecUpperCase, "AB ж"},
      {"wide string", Variant(L"wide ж"), ecNormal, "wide ж"},
      {"wide string in upper case", Variant(L"wide ж"), ecUpperCase, "WIDE ж"},
      {"reference to a string", Variant::ByRef(varString, &referred), ecNormal, "ref ж"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P.SetCharCase(c.charCase);
    // The check works on a copy so that GetDisplayText below still receives the original kind of
    // value, be it wide, by reference or plain. Both routes have to end in the same text.
    Variant value = c.value;
    ASSERT_TRUE(P.CheckEditValue(value, false));
    EXPECT_EQ(VarType(value), varString);
    EXPECT_EQ(value.AsString(), c.text);
    EXPECT_EQ(P.GetDisplayText(c.value), c.text);
  }
  P.SetCharCase(ecNormal);
  EXPECT_EQ(referred, "ref ж");  // the referred text is never written
}

TEST_F(TextEditPropertiesTest, BoundsValidationIsSkippedWhenTheBoundsAreEqual) {
  P.Bounds = true;
  struct Case {
    const char* name;
    double min, max;
    Variant value;
    bool error;
  };
  const Case cases[] = {
      {"both 0 by default: no check", 0, 0, Variant(50), false},
      {"inside", 1, 10, Variant(5), false},
      {"above", 1, 10, Variant(11.5), true},
      {"below", 1, 10, Variant(-3), true},
      {"a text is neither number nor date", 1, 10, Variant("x"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the assigned bounds keeps one row from affecting the next, since each setter is
    // limited by the opposite bound. The 0, 0 row then sets nothing, leaving minimum and maximum
    // equal, which turns the check off even for 50.
    P.AssignedValues()->RestoreDefaults();
    if (c.min != c.max) {
      P.SetMinValue(c.min);
      P.SetMaxValue(c.max);
    }
    // The display value, the error text and the error flag are all passed by reference, so they
    // are created anew for each row and start without an error.
    Variant display = c.value;
    std::string errorText;
    bool error = false;
    P.ValidateDisplayValue(display, errorText, error, nullptr);
    EXPECT_EQ(error, c.error);
    if (c.error) {
      EXPECT_EQ(errorText, "Value out of bounds");
    }
  }
}

TEST(TextEditRegistration, PropertiesClassesAreListedWithTheirTexts) {
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  int text = list->GetIndexByClass(&TcxTextEditProperties::StaticClass());
  int memo = list->GetIndexByClass(&TcxMemoProperties::StaticClass());
  // Both indexes are asserted before use, because a negative one means the class is not registered
  // and could not be used to fetch a description.
  ASSERT_GE(text, 0);
  ASSERT_GE(memo, 0);
  EXPECT_EQ(list->GetDescription(text), "TextEdit|Represents a single line text editor");
  EXPECT_EQ(list->GetDescription(memo), "Memo|Represents an edit control that allows editing memo data");
  EXPECT_EQ(list->FindByClassName("TcxMemoProperties"), &TcxMemoProperties::StaticClass());
}

// Three forms are involved: the first is set up in code, the second is read from the first's text
// and the third from the second's. Only the second and third texts are compared whole; the first
// and second are searched for the individual settings.
TEST(TextEditStreaming, FormResourceRoundTripKeepsTheSettings) {
  auto form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  form->SetName("EditForm");
  auto* edit = new TcxTextEdit(form.get());
  edit->SetParent(form.get());
  edit->SetName("Edit1");
  TcxTextEditProperties* p = edit->Properties();
  p->SetCharCase(ecUpperCase);
  p->SetEchoMode(eemPassword);
  p->SetMaxLength(12);
  p->LookupItems()->Add("Один");
  p->LookupItems()->Add("Two");
  p->SetHideSelection(false);
  edit->SetBeepOnEnter(false);
  edit->SetText("ABC");
  auto* memo = new TcxMemo(form.get());
  memo->SetParent(form.get());
  memo->SetName("Memo1");
  memo->Properties()->SetScrollBars(ssBoth);
  memo->Properties()->SetWordWrap(false);
  memo->Properties()->SetHorzAlignment(taCenter);
  memo->Lines()->SetText("first\r\nдругий\r\n");

  std::string text = WriteComponentText(form.get());
  EXPECT_NE(text.find("Properties.MaxLength = 12"), std::string::npos);
  EXPECT_EQ(text.find("Properties.AutoSelect"), std::string::npos);  // defaults stay out

  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  // Loading applies the style's font: from then on the text is a fixed point.
  std::string read = WriteComponentText(copy.get());
  auto again = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(read, again.get());
  EXPECT_EQ(WriteComponentText(again.get()), read);
  for (const char* line : {"Properties.CharCase = ecUpperCase", "Properties.EchoMode = eemPassword",
                           "Properties.HideSelection = False", "Properties.MaxLength = 12", "BeepOnEnter = False",
                           "Properties.ScrollBars = ssBoth", "Properties.Alignment = taCenter"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(read.find(line), std::string::npos) << line;
  }
  // The cast is unchecked and relies on the streamed name Edit1 belonging to a TcxTextEdit.
  auto* edit2 = static_cast<TcxTextEdit*>(copy->FindComponent("Edit1"));
  ASSERT_NE(edit2, nullptr);
  EXPECT_EQ(edit2->Properties()->CharCase(), ecUpperCase);
  EXPECT_EQ(edit2->Properties()->LookupItems()->Count(), 2);
  EXPECT_EQ(edit2->Properties()->LookupItems()->Strings(0), "Один");
  // The password echo changes only what is displayed; Text still returns the characters
  // themselves.
  EXPECT_EQ(edit2->Text(), "ABC");
  auto* memo2 = static_cast<TcxMemo*>(copy->FindComponent("Memo1"));
  ASSERT_NE(memo2, nullptr);
  EXPECT_EQ(memo2->Properties()->ScrollBars(), ssBoth);
  // The line break at the end closes the second line without starting a third, yet the edit value
  // keeps it.
  EXPECT_EQ(memo2->Lines()->Count(), 2);
  EXPECT_EQ(memo2->EditValue().AsString(), "first\r\nдругий\r\n");
}

TEST(TextEditStreaming, BadValuesNameTheLine) {
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"unknown echo mode", "Properties.EchoMode = eemStars"},
      {"text for a length", "Properties.MaxLength = 'ten'"},
      {"unknown scroll style", "Properties.CharCase = ecTitle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = std::string("object EditForm: TForm\n"
                                    "  object Edit1: TcxTextEdit\n"
                                    "    ") +
                       c.line + "\n  end\nend\n";
    auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    EXPECT_TRUE(RaisesContaining<EReadError>([&] { ReadComponentText(text, copy.get()); }, "line 3"));
  }
}

} // namespace
