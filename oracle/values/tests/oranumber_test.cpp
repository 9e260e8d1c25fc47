// TOraNumber: formats built from text, exact values through OCI, the
// platform's separators, and values fetched from expressions.
#include "oracle/values/oranumber.h"

#include "oracle/client/oraerror.h"
#include "oracle/tests/ocistatement.h"
#include "oracle/tests/oratest.h"
#include "platform/rtl/formatsettings.h"

using namespace tarnel::oracle;

namespace {

// Runs without a database fixture, since the format depends only on the text and the two
// separators passed in. Digits become 9, the thousand separator G, the first decimal separator D
// and a sign a leading S, so "-1,234.5" gives S9G999D9. Once D is placed, a further separator of
// either kind counts as a digit place: "1.2.3" gives 9D999.
TEST(OraNumberFormat, IsBuiltFromTheTextItself) {
  struct Case {
    const char* name;
    std::string text;
    char decimal, thousand;
    std::string expected;
  };
  // A text with an exponent gets this one mask however few digits it has; a sign only puts S in
  // front.
  const std::string scientific = "9D99999999999999999999999999999999999999999EEEE";
  const Case cases[] = {
      {"empty text", "", '.', ',', ""},
      {"signed with thousands", "-1,234.5", '.', ',', "S9G999D9"},
      {"plus sign", "+12", '.', ',', "S99"},
      {"comma as decimal separator", "1.234,5", ',', '.', "9G999D9"},
      {"second decimal separator is a digit place", "1.2.3", '.', ',', "9D999"},
      {"thousand separator after the decimal one", "1.2,3", '.', ',', "9D999"},
      {"leading thousand separator", ",5", '.', ',', "99"},
      {"exponent", "1.5E10", '.', ',', scientific},
      {"signed lower-case exponent", "-2e-3", '.', ',', "S" + scientific},
      {"long text is cut", std::string(70, '1'), '.', ',', std::string(63, '9')},
      {"long signed text keeps the sign", "-" + std::string(70, '1'), '.', ',', "S" + std::string(63, '9')},
      {"63 digits stay whole", std::string(63, '1'), '.', ',', std::string(63, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TOraNumber::FormatForText(c.text, c.decimal, c.thousand), c.expected);
  }
}

using OraNumbers = OraTest;

TEST_F(OraNumbers, TextRoundTripsUnderTheSeparators) {
  struct Case {
    const char* name;
    char decimal, thousand;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"half gets its zero", '.', ',', "0.5", "0.5"},
      {"negative half gets its zero", '.', ',', "-0.5", "-0.5"},
      {"thousands are read, not shown", '.', ',', "-1,234.5", "-1234.5"},
      {"scientific text", '.', ',', "1.5E10", "15000000000"},
      {"more digits than a double holds", '.', ',', "123456789012345678901234567890.125",
       "123456789012345678901234567890.125"},
      {"comma as decimal separator", ',', '.', "-0,25", "-0,25"},
      {"comma separator with thousands", ',', '.', "1.000,5", "1000,5"},
      {"zero", '.', ',', "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings;
    settings.DecimalSeparator = c.decimal;
    settings.ThousandSeparator = c.thousand;
    // Declared inside the loop body, so it covers both the parse and the formatting of its row and
    // ends before the next row sets its own separators.
    TFormatSettingsOverride scope(settings);
    TOraNumber n;
    n.SetAsString(c.text);
    EXPECT_FALSE(n.GetIsNull());
    EXPECT_EQ(n.GetAsString(), c.shown);
  }
}

// A null number reads as empty text, 0 and 0.0, so only GetIsNull tells it apart from a real zero.
TEST_F(OraNumbers, NullValuesAndBadText) {
  TOraNumber n;
  EXPECT_TRUE(n.GetIsNull());
  EXPECT_EQ(n.GetAsString(), "");
  EXPECT_EQ(n.GetAsInteger(), 0);
  EXPECT_EQ(n.GetAsFloat(), 0.0);
  // Gives the failed parses below a value that they could damage.
  n.SetAsInteger(42);
  for (const char* bad : {"abc", "1x", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(OraErrorCode([&] { n.SetAsString(bad); }), 22062);
    EXPECT_EQ(n.GetAsString(), "42") << "a failed parse keeps the value";
  }
  n.SetIsNull(true);
  EXPECT_EQ(n.GetAsString(), "");
}

TEST_F(OraNumbers, IntegersFloatsCompareAndAssign) {
  // The lowest value is written as a subtraction because 2147483648 alone does not fit an int.
  const int32_t integers[] = {0, 1, -1, 2147483647, -2147483647 - 1};
  for (int32_t i : integers) {
    SCOPED_TRACE(i);
    TOraNumber n;
    n.SetAsInteger(i);
    EXPECT_EQ(n.GetAsInteger(), i);
    EXPECT_EQ(n.GetAsString(), std::to_string(i));
  }
  TOraNumber f;
  // 0.25 is exact in binary, so the text can be compared without rounding noise.
  f.SetAsFloat(0.25);
  EXPECT_EQ(f.GetAsString(), "0.25");
  EXPECT_DOUBLE_EQ(f.GetAsFloat(), 0.25);
  TOraNumber big;
  // Wrapped to 32 bits this would read as -1294967296; an error is expected instead.
  big.SetAsString("3000000000");
  EXPECT_NE(OraErrorCode([&] { big.GetAsInteger(); }), 0) << "no silent wrap of a value outside 32 bits";

  struct Order {
    const char* name;
    const char* a;
    const char* b;
    int expected;
  };
  // The results are compared as exactly -1, 0 or 1, not just by sign. The last pair would be equal
  // as doubles, so it passes only if the comparison keeps full precision.
  const Order orders[] = {
      {"equal despite the form", "1.50", "1.5", 0},
      {"negative below positive", "-1", "1", -1},
      {"last digit decides", "0.30000000000000000000000000000000000001", "0.3", 1},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    TOraNumber a, b;
    a.SetAsString(o.a);
    b.SetAsString(o.b);
    EXPECT_EQ(a.Compare(b), o.expected);
  }

  TOraNumber source, copy;
  source.SetAsString("-12.75");
  source.AssignTo(copy);
  EXPECT_EQ(copy.GetAsString(), "-12.75");
  // The copy still holds -12.75 here, so assigning a null must replace an existing value.
  TOraNumber null;
  null.AssignTo(copy);
  EXPECT_TRUE(copy.GetIsNull());
}

TEST_F(OraNumbers, ExpressionsFetchExactly) {
  // Values defined straight into the 22-byte form.
  TOCIStatement s(*db, "SELECT 0.1, 123456.75, -0.5, 0, NULL FROM dual");
  TOraNumber values[5];
  int16_t indicators[5];
  // Define positions count from 1 while the arrays count from 0. Both arrays must stay alive until
  // the fetch, which writes through these addresses.
  for (uint32_t i = 0; i < 5; ++i)
    s.Define(i + 1, values[i].GetOCINumberAddress(), sizeof(OCINumber), SQLT_VNU, &indicators[i]);
  s.Execute(0);
  ASSERT_TRUE(s.Fetch());
  // The indicators were fetched into a separate array, so each number learns its null state only
  // here; this has to come before the values are read.
  for (int i = 0; i < 5; ++i) values[i].SetIsNull(indicators[i] != 0);
  EXPECT_EQ(values[0].GetAsString(), "0.1");
  EXPECT_EQ(values[1].GetAsString(), "123456.75");
  EXPECT_EQ(values[2].GetAsString(), "-0.5");
  EXPECT_EQ(values[3].GetAsString(), "0");
  EXPECT_TRUE(values[4].GetIsNull());

  // And bound back into a row.
  Exec("CREATE TABLE n (v NUMBER)");
  TOraNumber third;
  third.SetAsString("-1234.5");
  TOCIStatement insert(*db, "INSERT INTO n VALUES (:v)");
  // Here the number's own indicator is bound, so its null state travels with the value. Addresses
  // are passed, so the number must outlive Execute.
  insert.Bind(":v", third.GetOCINumberAddress(), sizeof(OCINumber), SQLT_VNU, third.GetIndicatorAddress());
  insert.Execute();
  // TO_CHAR lets the server write the text, which checks the stored value independently of the
  // client's own formatting.
  EXPECT_EQ(Rows("SELECT TO_CHAR(v) FROM n"), (TRows{{"-1234.5"}}));
}

}  // namespace
