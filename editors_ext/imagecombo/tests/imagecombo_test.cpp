// The image combo: finding items by value and by text, the text a value is
// shown with, item image indexes, and the editor's value for a key.
#include "editors_ext/imagecombo/imagecombobox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacontroller/storage/variants.h"
#include "editors/core/inplaceeditlist.h"
#include "editors_ext/dbrepository/dbeditdefaultvaluesprovider.h"
#include "platform/controls/forms.h"
#include "platform/db/numericfields.h"
#include "platform/db/tests/db_testdataset.h"
#include "platform/graphics/imagelist.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::editors_ext;

namespace {

// Fills image combo properties with items and checks what they answer: lookups by value and text,
// the data value source, copying between properties, and image indexes of new items. Long lists
// are compared with a plain scan, so that the kept index is tested against a simple rule. The last
// tests put a real combo on a form and watch its value, text and change events. AddItem, used by
// nearly all of them, creates the item first and then sets its value and description.
void AddItem(TcxCustomImageComboBoxProperties* properties, const Variant& value, const std::string& description) {
  TcxImageComboBoxItem* item = properties->Items()->Add();
  item->SetValue(value);
  item->SetDescription(description);
}

// Three items are far too few for the value index, so the tests on this fixture exercise the scan.
class ImageComboPropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A text of its own for the miss, so that it cannot be mistaken for an empty result.
    properties.SetDefaultDescription("none");
    AddItem(&properties, Variant(1), "One");
    AddItem(&properties, Variant(std::string("two")), "Two");
    // Repeats the value of the first item under another description, which shows by its text which
    // of the two was found.
    AddItem(&properties, Variant(1), "Uno");
  }
  TcxImageComboBoxProperties properties{nullptr};
};

TEST_F(ImageComboPropertiesTest, ValuesFindTheFirstItem) {
  struct Case {
    const char* name;
    Variant value;
    int index;
    const char* text;
  };
  const Case cases[] = {
      {"first of two equal values", Variant(1), 0, "One"},
      {"text value", Variant(std::string("two")), 1, "Two"},
      {"no such value", Variant(7), -1, "none"},
      {"null", Null(), -1, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxImageComboBoxItem* item = properties.FindItemByValue(c.value);
    // An index of -1 in the table stands for nullptr.
    EXPECT_EQ(item ? item->Index() : -1, c.index);
    EXPECT_EQ(properties.GetDisplayText(c.value), c.text);
    // The check takes its value by non-const reference, so it gets a copy. Every row must pass, as
    // a value no item has is valid too.
    Variant value = c.value;
    EXPECT_TRUE(properties.IsEditValueValid(value, false));
  }
}

TEST_F(ImageComboPropertiesTest, TextSearchIgnoresCaseAndNeedsDescriptions) {
  struct Case {
    const char* name;
    bool showDescriptions;
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"same case", true, "Two", 1},
      {"other case", true, "tWO", 1},
      {"unknown", true, "Three", -1},
      {"descriptions hidden", false, "Two", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's properties are shared by all rows, so each row sets the flag itself.
    properties.SetShowDescriptions(c.showDescriptions);
    TcxImageComboBoxItem* item = properties.FindItemByText(c.text);
    EXPECT_EQ(item ? item->Index() : -1, c.index);
    // Must agree with the search: a text counts as an item's text exactly when an item was found.
    EXPECT_EQ(properties.IsLookupItemText(c.text), c.index != -1);
  }
}

TEST_F(ImageComboPropertiesTest, DataValueSourceIsTheTextOnlyWithDataAtHand) {
  TTestDataSet dataSet(nullptr);
  dataSet.AddDef("KIND", ftInteger);
  // A field of its own outlives closing the dataset.
  TIntegerField kind(nullptr);
  kind.SetFieldName("KIND");
  kind.SetDataSet(&dataSet);
  TcxCustomDBEditDefaultValuesProvider dataProvider(nullptr);
  TcxCustomEditDefaultValuesProvider plainProvider(nullptr);
  struct Case {
    const char* name;
    IcxEditDefaultValuesProvider* provider;
    bool open;
    bool bound;
    TcxDataEditValueSource source;
  };
  // Each row but the last lacks one thing: the provider, its knowledge of data, the field, or the
  // open dataset. Only the last has them all.
  const Case cases[] = {
      {"no provider", nullptr, true, false, evsValue},
      {"a provider that knows no data", &plainProvider, true, false, evsValue},
      {"a field provider without a field", &dataProvider, true, false, evsValue},
      {"a field of a closed dataset", &dataProvider, false, true, evsValue},
      {"a field of an open dataset", &dataProvider, true, true, evsText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three settings are made anew in each row, so nothing carries over from the row before.
    dataSet.SetActive(c.open);
    dataProvider.SetField(c.bound ? &kind : nullptr);
    properties.SetDefaultValuesProvider(c.provider);
    // Asked with and without focus, since the answer must not depend on it.
    EXPECT_EQ(properties.GetDataValueSource(false), c.source);
    EXPECT_EQ(properties.GetDataValueSource(true), c.source);
  }
  // The providers are locals and go before the fixture's properties, which must not keep pointing
  // at one.
  properties.SetDefaultValuesProvider(nullptr);
}

// A grid hands a column's settings to its cell editor at every activation:
// items handed over again unchanged are not made again; a change of any
// part of an item is taken.
TEST(ImageComboItemsTest, ItemsHandedOverAgainAreNotTakenAgain) {
  TcxImageComboBoxProperties column(nullptr);
  AddItem(&column, Variant(1), "One");
  AddItem(&column, Variant(2), "Two");
  // The list hands out an editor with properties of its own, so what column holds reaches it only
  // by being copied.
  tarnel::editors::TcxInplaceEditList list;
  TcxCustomEdit* edit = list.GetEdit(&column);
  auto* properties = dynamic_cast<TcxCustomImageComboBoxProperties*>(edit->Properties());
  ASSERT_TRUE(properties);
  ASSERT_EQ(properties->Items()->Count(), 2);
  // Taking the items makes them again: a refill shows as new item ids.
  int refills = 0;
  // The id of the first item tells a refill from items left alone: new items get new ids even when
  // their contents are the same.
  int first = properties->Items()->Items(0)->ID();
  auto activate = [&] {
    list.GetEdit(&column);
    if (properties->Items()->Items(0)->ID() != first) ++refills;
    // The new id becomes the mark for the next call, so each refill is counted once.
    first = properties->Items()->Items(0)->ID();
  };
  for (int i = 0; i < 5; ++i) activate();
  EXPECT_EQ(refills, 0) << "the same items again";

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The changes add up on the same column. The third turns the number 2 into the text "2", where
  // only the type differs. The last leaves item 1 alone and is caught by the count.
  const Case cases[] = {
      {"a description", [&] { column.Items()->Items(1)->SetDescription("Zwei"); }},
      {"an image index", [&] { column.Items()->Items(1)->SetImageIndex(4); }},
      {"a value of another type", [&] { column.Items()->Items(1)->SetValue(Variant(std::string("2"))); }},
      {"an item added", [&] { AddItem(&column, Variant(3), "Three"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // The counter is cleared after the change and before the activation, so only that activation's
    // refill counts.
    refills = 0;
    activate();
    EXPECT_EQ(refills, 1);
    ASSERT_EQ(properties->Items()->Count(), column.Items()->Count());
    TcxImageComboBoxItem* got = properties->Items()->Items(1);
    EXPECT_EQ(got->Description(), column.Items()->Items(1)->Description());
    EXPECT_EQ(got->ImageIndex(), column.Items()->Items(1)->ImageIndex());
    // Comparing types catches a copy that would have kept the number 2 for the text "2".
    EXPECT_EQ(VarType(got->Value()), VarType(column.Items()->Items(1)->Value()));
  }
}

// A grid paints each cell by finding its value among the items, so long
// lists are looked up through an index: it must find what a scan finds
// (the first item with an equal value, equal across types too) after every
// kind of change, made inside an update or not.
TEST(ImageComboItemsTest, LongListsFindWhatAScanFinds) {
  TcxImageComboBoxProperties properties(nullptr);
  TcxImageComboBoxItems* items = properties.Items();
  // Starts from an empty list each time; 40 items are well above the 16 from which the index is
  // built.
  auto fill = [&](std::function<Variant(int)> value) {
    items->Clear();
    for (int i = 0; i < 40; ++i) AddItem(&properties, value(i), "item " + std::to_string(i));
  };
  // The yardstick: the first item that cxVarEquals accepts, found with no index involved.
  auto scan = [&](const Variant& value) -> int {
    for (int i = 0; i < items->Count(); ++i)
      if (tarnel::datacontroller::cxVarEquals(items->Items(i)->Value(), value)) return i;
    return -1;
  };
  // A mix of hits, misses and values of other types. 70 is held twice, 390 by no item, and 5 << 40
  // needs more than 32 bits; 70.0, the text "70" and true are no integers, "T7" differs from "t7"
  // in case only, and the wide "t8" is another text type.
  const std::vector<Variant> probes = {
      Variant(0), Variant(7), Variant(70), Variant(390), Variant(int64_t{5} << 40), Variant(1000),
      Variant(70.0), Variant(std::string("70")), Variant(std::string("t7")), Variant(std::string("T7")),
      Variant(std::wstring(L"t8")), Variant(std::string("nowhere")), Null(), Variant(true)};
  auto check = [&] {
    for (const Variant& probe : probes) {
      SCOPED_TRACE(VarIsNull(probe) ? std::string("null") : VarToStr(probe));
      TcxImageComboBoxItem* item = properties.FindItemByValue(probe);
      EXPECT_EQ(item ? item->Index() : -1, scan(probe));
    }
  };
  struct Case {
    const char* name;
    std::function<Variant(int)> fill;
    std::function<void()> change;
  };
  // The remainder makes items 30 to 39 repeat the values of 0 to 9: items 7 and 37 both hold 70,
  // and the first must win.
  auto ints = [](int i) { return Variant((i % 30) * 10); };
  auto texts = [](int i) { return Variant(std::string("t") + std::to_string(i % 30)); };
  // The changes take the index through its cases: values that still fit it, values that make the
  // list mixed, a new order, items coming and going, and a list too short for it.
  const Case cases[] = {
      {"integers", ints, [] {}},
      {"texts", texts, [] {}},
      {"a value changed", ints, [&] { items->Items(3)->SetValue(Variant(1000)); }},
      {"a value changed inside an update", ints, [&] {
         items->BeginUpdate();
         items->Items(5)->SetValue(Variant(int64_t{5} << 40));
         // Asked before EndUpdate, when the collection has not yet reported the change; only the
         // renewed stamp can bring the new value to light.
         EXPECT_EQ(properties.FindItemByValue(Variant(int64_t{5} << 40)), items->Items(5));
         items->EndUpdate();
       }},
      {"a value of another type", ints, [&] { items->Items(7)->SetValue(Variant(std::string("70"))); }},
      {"a double among integers", ints, [&] { items->Items(8)->SetValue(Variant(7.0)); }},
      {"a later equal value moved first", ints, [&] { items->Items(37)->SetIndex(0); }},
      {"an item deleted", texts, [&] { items->Delete(7); }},
      {"an item inserted inside an update", texts, [&] {
         items->BeginUpdate();
         auto* item = static_cast<TcxImageComboBoxItem*>(items->Insert(2));
         item->SetValue(Variant(std::string("t8")));
         // The item inserted at 2 now stands before the older "t8", pushed from 8 to 9, and has to
         // be the one found.
         EXPECT_EQ(properties.FindItemByValue(Variant(std::string("t8"))), item);
         items->EndUpdate();
       }},
      {"items assigned", ints, [&] {
         TcxImageComboBoxProperties other(nullptr);
         // Twenty items are still enough for an index; 70 is now the value of item 10 and no
         // longer of item 7.
         for (int i = 0; i < 20; ++i) AddItem(&other, Variant(i * 7), "other");
         properties.Assign(&other);
       }},
      {"emptied", texts, [&] { items->Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.fill);
    // Builds the index before the change. Without this first round it would be built only
    // afterwards, and an index wrongly kept would go unnoticed.
    check();
    c.change();
    check();
  }
}

TEST(ImageComboItemsTest, NewItemsTakeTheirIndexWhileImagesLast) {
  TcxImageComboBoxProperties properties(nullptr);
  std::unique_ptr<TImageList> images(new TImageList(nullptr));
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  // The same bitmap serves twice, as only the number of images matters here.
  images->Add(&bitmap, nullptr);
  images->Add(&bitmap, nullptr);
  properties.SetImages(images.get());
  int indexes[3];
  // Adding makes the item count 1, 2 and 3 against two images, so the last item gets no index.
  for (int& index : indexes) index = properties.Items()->Add()->ImageIndex();
  EXPECT_EQ(indexes[0], 0);
  EXPECT_EQ(indexes[1], 1);
  EXPECT_EQ(indexes[2], -1) << "two images for three items";
  // Frees the list while the properties still refer to it; they must drop the reference by
  // themselves.
  images.reset();
  EXPECT_EQ(properties.Images(), nullptr) << "a freed list is forgotten";

  TcxImageComboBoxProperties copy(nullptr);
  copy.Assign(&properties);
  EXPECT_EQ(copy.Items()->Count(), 3);
  // The copy has no images, so its constructor would leave -1; the 1 can only come from the
  // assigned item.
  EXPECT_EQ(copy.Items()->Items(1)->ImageIndex(), 1);
}

TEST(ImageComboBoxTest, KeysGiveItemValues) {
  TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
  // The form owns the combo and frees it, so the test does not delete it.
  auto* combo = new TcxImageComboBox(form.get());
  combo->SetParent(form.get());
  AddItem(combo->ActiveProperties(), Variant(10), "Ten");
  AddItem(combo->ActiveProperties(), Variant(20), "Twenty");
  // With two items the valid keys are 0 and 1; -1 and 5 lie on either side and must both give
  // Null.
  EXPECT_TRUE(VarIsNull(combo->LookupKeyToEditValue(-1)));
  EXPECT_EQ(VarToStr(combo->LookupKeyToEditValue(1)), "20");
  EXPECT_TRUE(VarIsNull(combo->LookupKeyToEditValue(5)));
  EXPECT_EQ(combo->ActiveProperties()->DropDownListStyle(), lsFixedList);
  combo->SetEditValue(Variant(20));
  EXPECT_EQ(combo->Text(), "Twenty");
  combo->SetEditValue(Variant(30));
  EXPECT_EQ(VarToStr(combo->EditValue()), "30") << "a value no item has stays";
  // No default description was set, so a value without an item shows an empty text.
  EXPECT_EQ(combo->Text(), "");
}

// The change events follow the chosen item: a different item is a change
// even when its description reads the same, the same item is none.
TEST(ImageComboBoxTest, ChangeFiresOncePerDifferentItem) {
  // In the last row 40 and 50 are different values, but neither has an item, so nothing chosen
  // changes and no event is due.
  struct Case {
    const char* name;
    Variant from, to;
    int changes;
    const char* text;
  } cases[] = {
      {"other item, other text", Variant(10), Variant(20), 1, "Twenty"},
      {"other item, same text", Variant(10), Variant(30), 1, "Ten"},
      {"same item", Variant(10), Variant(10), 0, "Ten"},
      {"no item either way", Variant(40), Variant(50), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has a form and a combo of its own, so no value or handler is left from the row
    // before.
    TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
    auto* combo = new TcxImageComboBox(form.get());
    combo->SetParent(form.get());
    AddItem(combo->ActiveProperties(), Variant(10), "Ten");
    AddItem(combo->ActiveProperties(), Variant(20), "Twenty");
    // Shares its description with the first item, so a comparison of texts alone would miss the
    // step from 10 to 30.
    AddItem(combo->ActiveProperties(), Variant(30), "Ten");
    combo->SetEditValue(c.from);
    int changes = 0;
    // Attached only after the starting value is set, so that first change is not counted.
    combo->ActiveProperties()->OnChange = [&](TObject*) { ++changes; };
    combo->SetEditValue(c.to);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(combo->Text(), c.text);
  }
}

} // namespace
