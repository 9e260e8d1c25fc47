// The colour combo's tables, colour texts, prepared lists, recent colours
// and value translation.
#include "editors_ext/colorcombo/colorcomboproperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnel::editors_ext;

namespace {

// Checks the colour combo from its constant tables up to its properties object, often by walking a
// table of named cases. The first tests read cxColorTable and cxColorToText directly. The later
// ones fill items by setting PrepareList and then PrepareInfo, and read back items, recent colours
// and translated values. Each test builds its own objects, so none depends on another. A TColor
// number holds blue in its high byte and red in its low one, so 0x800000 is navy.
TEST(ColorTablesTest, TableSizesAndFirstNames) {
  struct Case {
    const char* name;
    TcxColorPrepareList list;
    size_t size;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"platform", cxplAmbrel, 52, "clBlack", "clWindowText"},
      {"html4", cxplHTML4, 16, "Black", "Aqua"},
      {"x11", cxplX11, 140, "AliceBlue", "YellowGreen"},
      {"x11 by hue", cxplX11Ordered, 140, "LightPink", "Black"},
      {"none", cxplNone, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = cxColorTable(c.list);
    // A wrong size has to stop here, because front and back below need a table with rows. ASSERT
    // leaves the whole test, so the remaining cases do not run after such a failure.
    ASSERT_EQ(table.size(), c.size);
    if (!c.size) continue;
    EXPECT_STREQ(table.front().Name, c.first);
    EXPECT_STREQ(table.back().Name, c.last);
  }
}

// Both X11 tables hold the same names with the same values.
TEST(ColorTablesTest, OrderedTableAgreesWithAlphabetical) {
  for (const TcxColorTableEntry& ordered : cxColorTable(cxplX11Ordered)) {
    SCOPED_TRACE(ordered.Name);
    // The match is by name, because two of the colours carry two names each. A count of 0 would be
    // a name missing from the alphabetical table, a count of 2 a repeated one.
    int found = 0;
    for (const TcxColorTableEntry& entry : cxColorTable(cxplX11))
      if (std::string(entry.Name) == ordered.Name) {
        ++found;
        EXPECT_EQ(entry.Color, ordered.Color);
      }
    EXPECT_EQ(found, 1);
  }
}

// A name from the convention wins over the format, which serves colours that have none.
// RGBToColor(12, 34, 56) is 56 * 65536 + 34 * 256 + 12 = 3678732, while its hexadecimal text runs
// red, green, blue: 0C2238. Where two X11 names share a value, the first in the table is given.
TEST(ColorTablesTest, ColorTexts) {
  struct Case {
    const char* name;
    TColor color;
    TcxColorNamingConvention convention;
    TcxColorValueFormat format;
    const char* text;
  };
  const Case cases[] = {
      {"platform name", clRed, cxncAmbrel, cxcvRGB, "clRed"},
      {"platform system colour", clBtnFace, cxncAmbrel, cxcvRGB, "clBtnFace"},
      {"html4 name", 0x800000, cxncHTML4, cxcvRGB, "Navy"},
      {"x11 first of two names", 0xFFFF00, cxncX11, cxcvRGB, "Aqua"},
      {"x11 fuchsia before magenta", 0xFF00FF, cxncX11, cxcvRGB, "Fuchsia"},
      {"x11 crimson", 0x3C14DC, cxncX11, cxcvRGB, "Crimson"},
      {"x11 dark goldenrod", 0x0B86B8, cxncX11, cxcvRGB, "DarkGoldenrod"},
      {"x11 light grey", 0xD3D3D3, cxncX11, cxcvRGB, "LightGrey"},
      {"unnamed as rgb", RGBToColor(12, 34, 56), cxncAmbrel, cxcvRGB, "12.34.56"},
      {"unnamed as hexadecimal", RGBToColor(12, 34, 56), cxncAmbrel, cxcvHexadecimal, "0C2238"},
      {"unnamed as integer", RGBToColor(12, 34, 56), cxncAmbrel, cxcvInteger, "3678732"},
      {"html4 lacks crimson", 0x3C14DC, cxncHTML4, cxcvHexadecimal, "DC143C"},
      {"no convention gives the description", clRed, cxncNone, cxcvRGB, "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxColorToText(c.color, "mine", c.convention, c.format), c.text);
  }
}

struct PreparedCase {
  const char* name;
  TcxColorPrepareList list;
  int count;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

// Gives the first item with exactly this description, or -1 when there is none.
int IndexOfDescription(TcxColorComboBoxItems* items, const std::string& description) {
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Description() == description) return i;
  return -1;
}

// Items are kept unique by colour. The X11 tables have 140 rows with two pairs of equal colours,
// Aqua with Cyan and Fuchsia with Magenta, which leaves 138. The order of the table decides which
// name of a pair stays.
TEST(ColorComboPropertiesTest, PreparedListsSkipColoursAlreadyPresent) {
  const PreparedCase cases[] = {
      {"platform", cxplAmbrel, 52, {"clRed", "clWindow"}, {}},
      {"html4", cxplHTML4, 16, {"Aqua", "Navy"}, {}},
      {"x11 keeps the first of equal colours", cxplX11, 138, {"Aqua", "Fuchsia"}, {"Cyan", "Magenta"}},
      {"x11 by hue keeps the first by hue", cxplX11Ordered, 138, {"Cyan", "Magenta"}, {"Aqua", "Fuchsia"}},
      {"none", cxplNone, 0, {}, {}},
  };
  for (const PreparedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcxColorComboBoxProperties properties(nullptr);
    EXPECT_EQ(properties.Items()->Count(), 0) << "nothing before PrepareInfo";
    properties.SetPrepareList(c.list);
    EXPECT_EQ(properties.Items()->Count(), 0) << "PrepareList alone fills nothing";
    properties.SetPrepareInfo("x");
    EXPECT_EQ(properties.Items()->Count(), c.count);
    for (const char* name : c.present) EXPECT_GE(IndexOfDescription(properties.Items(), name), 0) << name;
    for (const char* name : c.absent) EXPECT_EQ(IndexOfDescription(properties.Items(), name), -1) << name;
    properties.SetPrepareInfo("x");
    EXPECT_EQ(properties.Items()->Count(), c.count) << "preparing again adds nothing";
  }
}

TEST(ColorComboPropertiesTest, CustomColoursSurviveClearingThePreparedOnes) {
  TcxColorComboBoxProperties properties(nullptr);
  properties.Items()->AddColor(RGBToColor(1, 2, 3), "mine");
  properties.SetPrepareList(cxplHTML4);
  properties.SetPrepareInfo("x");
  ASSERT_EQ(properties.Items()->Count(), 17);
  // A colour already listed is refused with a null result, even under another description.
  EXPECT_EQ(properties.Items()->AddColor(RGBToColor(1, 2, 3), "again"), nullptr);
  // The custom colour was added first, so index 1 is the first of the 16 prepared ones.
  EXPECT_FALSE(properties.Items()->Items(1)->IsCustomColor());
  properties.Items()->ClearNonCustom();
  ASSERT_EQ(properties.Items()->Count(), 1);
  EXPECT_EQ(properties.Items()->Items(0)->Description(), "mine");
}

// In the down case the copy goes in at index 2 of 1, 2, 3, giving 1, 2, 1, 3; then the source at
// index 0 leaves, giving 2, 1, 3. The moved colour ends at index 1, one before the target. Going
// up, the source leaves from behind the copy, so the target index is exact.
TEST(ColorComboPropertiesTest, ItemsMoveKeepsValues) {
  struct Case {
    const char* name;
    int from;
    int to;
    std::vector<TColor> order;
  };
  const Case cases[] = {
      // The new item goes in at the target before the source leaves.
      {"down", 0, 2, {2, 1, 3}},
      {"up", 2, 0, {3, 1, 2}},
      {"same place", 1, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxColorComboBoxItems items(nullptr);
    // Each description is its colour's number as text, so the loop below can tell whether the two
    // moved together.
    for (TColor color : {1, 2, 3}) items.AddColor(color, std::to_string(color));
    items.Move(c.from, c.to);
    std::vector<TColor> order;
    for (int i = 0; i < items.Count(); ++i) {
      order.push_back(items.Items(i)->Color());
      EXPECT_EQ(items.Items(i)->Description(), std::to_string(items.Items(i)->Color()));
    }
    EXPECT_EQ(order, c.order);
  }
}

// Gives each test the 16 HTML4 items and counts the two recent-colour events. The handlers are
// attached after the items are prepared and write to the fixture's own counters.
class RecentColoursTest : public ::testing::Test {
protected:
  void SetUp() override {
    properties.SetPrepareList(cxplHTML4);
    properties.SetPrepareInfo("x");
    properties.OnAddedMRUColor = [this](TObject*) { ++added; };
    properties.OnDeletedMRUColor = [this](TObject*) { ++deleted; };
  }
  std::vector<TColor> Recent() const {
    std::vector<TColor> colors;
    for (int i = 0; i < properties.MRUColors()->Count(); ++i)
      colors.push_back(properties.MRUColors()->Items(i)->Color());
    return colors;
  }
  TcxColorComboBoxProperties properties{nullptr};
  int added = 0;
  int deleted = 0;
};

constexpr TColor kRed = 0x0000FF, kLime = 0x00FF00, kBlue = 0xFF0000;

// The steps share one properties object, so each expected list builds on the one before. With a
// limit of two, the third colour pushes out red, which is the single deletion. The added count is
// 4 because the move to the top raises OnAddedMRUColor as well as the three additions; the steps
// that give None raise nothing.
TEST_F(RecentColoursTest, AddingMovesTrimsAndRefuses) {
  struct Step {
    const char* name;
    TColor color;
    TcxMRUColorAction action;
    std::vector<TColor> recent;
  };
  properties.SetMaxMRUColors(2);
  const Step steps[] = {
      {"first", kRed, TcxMRUColorAction::Added, {kRed}},
      {"second", kLime, TcxMRUColorAction::Added, {kLime, kRed}},
      {"third trims the oldest", kBlue, TcxMRUColorAction::Added, {kBlue, kLime}},
      {"already on top", kBlue, TcxMRUColorAction::None, {kBlue, kLime}},
      {"moved to the top", kLime, TcxMRUColorAction::Moved, {kLime, kBlue}},
      {"not among the items", RGBToColor(1, 2, 3), TcxMRUColorAction::None, {kLime, kBlue}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(properties.AddMRUColor(s.color), s.action);
    EXPECT_EQ(Recent(), s.recent);
  }
  EXPECT_EQ(added, 4);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(properties.MRUColors()->Items(0)->Description(), "Lime") << "the item's description is copied";
}

// Lime was added last and stands first, so a limit of 1 drops red. Raising the limit to 5 brings
// nothing back, and with a limit of 0 even a listed colour is refused.
TEST_F(RecentColoursTest, LoweringTheLimitDeletesFromTheEnd) {
  properties.SetMaxMRUColors(2);
  properties.AddMRUColor(kRed);
  properties.AddMRUColor(kLime);
  properties.SetMaxMRUColors(1);
  EXPECT_EQ(Recent(), std::vector<TColor>{kLime});
  EXPECT_EQ(deleted, 1);
  properties.SetMaxMRUColors(5);
  EXPECT_EQ(Recent(), std::vector<TColor>{kLime});
  properties.SetMaxMRUColors(0);
  EXPECT_TRUE(Recent().empty());
  EXPECT_EQ(properties.AddMRUColor(kRed), TcxMRUColorAction::None);
}

// Indexes run over the recent colours and then the items, so 1 recent colour and 16 items make 17
// rows. Blue stands in both parts and is found at its recent row. An index outside the rows gives
// clWindow instead of an error.
TEST_F(RecentColoursTest, ListIndexesPutRecentColoursFirst) {
  properties.AddMRUColor(kBlue);
  EXPECT_EQ(properties.ItemCount(), 17);
  EXPECT_EQ(properties.IndexOfColor(kBlue), 0);
  EXPECT_EQ(properties.IndexOfColor(0x000000), 1) << "Black, the first item, follows the recent colour";
  EXPECT_EQ(properties.GetColorByIndex(-1), clWindow);
  EXPECT_EQ(properties.GetColorByIndex(99), clWindow);
  // The text follows the default naming convention, so the item prepared as Blue reads clBlue.
  EXPECT_EQ(properties.GetDescriptionByIndex(0), "clBlue");
  EXPECT_EQ(properties.GetDescriptionByIndex(-1), "Color not selected");

  EXPECT_EQ(properties.DeleteMRUColor(RGBToColor(1, 2, 3)), TcxMRUColorAction::None);
  EXPECT_EQ(properties.DeleteMRUColor(kBlue), TcxMRUColorAction::Deleted);
  EXPECT_EQ(properties.DeleteMRUColor(kBlue), TcxMRUColorAction::None);
  EXPECT_EQ(deleted, 1);
}

// The one item is 0x800000, so the other colours are unlisted: the edit style takes them from a
// name or a number, the list style falls back to clWindow. The text comes from the naming
// convention even for the listed colour, so the item described as navy reads clNavy.
TEST(ColorComboPropertiesTest, ValuesTranslateByListAndStyle) {
  struct Case {
    const char* name;
    TcxColorComboStyle style;
    Variant value;
    TColor color;
    const char* text;
  };
  const Case cases[] = {
      {"listed colour", cxccsComboEdit, Variant(int32_t{0x800000}), 0x800000, "clNavy"},
      {"unlisted name in an edit style", cxccsComboEdit, Variant(std::string("clRed")), clRed, "clRed"},
      {"unlisted number in an edit style", cxccsComboEdit, Variant(std::string("3678732")), 3678732, "12.34.56"},
      {"unlisted name in a list style", cxccsComboList, Variant(std::string("clRed")), clWindow, "Color not selected"},
      {"invalid text", cxccsComboEdit, Variant(std::string("x")), clWindow, "Color not selected"},
      {"null", cxccsComboEdit, Null(), clWindow, "Color not selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxColorComboBoxProperties properties(nullptr);
    properties.Items()->AddColor(0x800000, "navy");
    properties.SetColorComboStyle(c.style);
    // No case expects clNone, so a translation that left color untouched would fail.
    TColor color = clNone;
    std::string text;
    properties.TranslateValue(c.value, color, text);
    EXPECT_EQ(color, c.color);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(properties.GetDisplayText(c.value), c.text);
  }
}

TEST(ColorComboPropertiesTest, NamingEventAndHiddenDescriptions) {
  TcxColorComboBoxProperties properties(nullptr);
  properties.Items()->AddColor(clRed, "red");
  // Without a convention the handler receives the item's own description and changes it in place,
  // so red becomes red!.
  properties.SetNamingConvention(cxncNone);
  TColor seen = clNone;
  properties.OnNamingConvention = [&](TObject*, TColor color, std::string& text) {
    seen = color;
    text += "!";
  };
  EXPECT_EQ(properties.GetDescriptionByIndex(0), "red!");
  EXPECT_EQ(seen, clRed);
  // Hidden descriptions give empty text although the handler is still attached.
  properties.SetShowDescriptions(false);
  EXPECT_EQ(properties.GetDescriptionByIndex(0), "");
  EXPECT_EQ(properties.GetDisplayText(Variant(int32_t{clRed})), "");
}

// The target starts with no items, so its 16 items and one recent colour come from Assign.
// Allowing colour selection also shows the second button, so that effect is checked on the target
// besides the setting.
TEST(ColorComboPropertiesTest, AssignCopiesSettingsItemsAndRecentColours) {
  TcxColorComboBoxProperties source(nullptr);
  source.SetPrepareList(cxplHTML4);
  source.SetPrepareInfo("x");
  source.AddMRUColor(kRed);
  source.SetColorBoxWidth(-4);
  source.SetAllowSelectColor(true);
  source.SetNamingConvention(cxncX11);
  TcxColorComboBoxProperties target(nullptr);
  target.Assign(&source);
  EXPECT_EQ(target.ColorBoxWidth(), 0) << "a negative width becomes 0";
  EXPECT_TRUE(target.AllowSelectColor());
  EXPECT_TRUE(target.Buttons()->Items(1)->Visible());
  EXPECT_EQ(target.NamingConvention(), cxncX11);
  EXPECT_EQ(target.Items()->Count(), 16);
  ASSERT_EQ(target.MRUColors()->Count(), 1);
  EXPECT_EQ(target.MRUColors()->Items(0)->Color(), kRed);
}

} // namespace
