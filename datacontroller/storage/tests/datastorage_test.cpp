// Value types and the record store.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "datacontroller/storage/datastorage.h"
#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;

namespace {

// Every value type stores a value, gives it back, compares and streams it.
TEST(ValueTypes, StoreCompareAndStream) {
  // In each row low must order strictly before high under the type's own Compare, since the loop
  // expects a negative result one way and a positive one the other. Both must also fit the type:
  // 300 is fine for a smallint, and 65535 is the highest value a word takes.
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    Variant low, high;
    TVarType varType;
  } cases[] = {
      {"string", TcxStringValueType::Instance(), Variant("Abc"), Variant("abc"), varString},
      {"wide string", TcxWideStringValueType::Instance(), Variant(std::wstring(L"a")), Variant(std::wstring(L"\u0416")), varOleStr},
      {"smallint", TcxSmallintValueType::Instance(), Variant(-5), Variant(300), varSmallint},
      {"integer", TcxIntegerValueType::Instance(), Variant(-1), Variant(INT_MAX), varInteger},
      {"word", TcxWordValueType::Instance(), Variant(1), Variant(65535), varWord},
      {"boolean", TcxBooleanValueType::Instance(), Variant(false), Variant(true), varBoolean},
      {"float", TcxFloatValueType::Instance(), Variant(-0.5), Variant(1e300), varDouble},
      {"currency", TcxCurrencyValueType::Instance(), Variant(Currency::FromExtended(-1.25L)),
       Variant(Currency::FromExtended(7.5L)), varCurrency},
      {"date", TcxDateTimeValueType::Instance(), VarFromDateTime(100.25), VarFromDateTime(46000), varDate},
      {"large integer", TcxLargeIntValueType::Instance(), Variant(-1LL), Variant(1LL << 40), varInt64},
      {"variant", TcxVariantValueType::Instance(), Variant(1), Variant("z"), varVariant},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TcxValueType* type = c.type;
    EXPECT_EQ(type->GetVarType(), c.varType);
    // The slots must start zeroed, which the vector does. Text and variant types read the slot as
    // a pointer before they store, and a null pointer tells SetValue to allocate; leftover bytes
    // would be taken for an existing object.
    std::vector<uint8_t> a(type->GetDataSize() + 8), b(type->GetDataSize() + 8);
    type->SetValue(a.data(), c.low);
    type->SetValue(b.data(), c.high);
    Variant back;
    type->GetValue(a.data(), back);
    // Compared by value, because the variant that comes back may have a narrower type than the one
    // put in: -5 goes in as an int and returns from the smallint slot as a short.
    EXPECT_EQ(cxVarCompare(back, c.low), 0);
    EXPECT_LT(type->Compare(a.data(), b.data()), 0);
    EXPECT_GT(type->Compare(b.data(), a.data()), 0);
    EXPECT_EQ(type->Compare(a.data(), a.data()), 0);
    TMemoryStream s;
    type->WriteValue(b.data(), s);
    // Writing leaves the position at the end, so the stream is rewound first. The later check of
    // Position against Size shows that ReadValue takes exactly what WriteValue wrote, which
    // matters when values follow one another in a stream.
    s.SetPosition(0);
    std::vector<uint8_t> c2(type->GetDataSize() + 8);
    type->ReadValue(c2.data(), s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(type->Compare(c2.data(), b.data()), 0);
    // The vectors release only the slot bytes. What a text or variant slot points to is freed by
    // FreeBuffer, which has to run while the slot still exists.
    type->FreeBuffer(a.data());
    type->FreeBuffer(b.data());
    type->FreeBuffer(c2.data());
  }
}

// A stored number's display text is the text of its value, whatever text
// the caller's string held before.
TEST(ValueTypes, DisplayTextIsTheTextOfTheValue) {
  // The base answer: the value's text, or nothing for a value without one.
  auto valueText = [](const Variant& value) {
    try {
      return VarToStr(value);
    } catch (const EVariantError&) {
      // Mirrors the catch in TcxValueType::GetDisplayText, which empties the text when VarToStr
      // raises.
      return std::string();
    }
  };
  const struct {
    const char* name;
    TcxValueTypeClass type;
    Variant value;
    const char* text;  // nullptr: as VarToStr gives it
  } cases[] = {
      {"smallint at its low end", TcxSmallintValueType::Instance(), Variant(-32768), "-32768"},
      {"smallint zero", TcxSmallintValueType::Instance(), Variant(0), "0"},
      {"integer at its low end", TcxIntegerValueType::Instance(), Variant(INT_MIN), "-2147483648"},
      {"integer at its high end", TcxIntegerValueType::Instance(), Variant(INT_MAX), "2147483647"},
      {"word at its high end", TcxWordValueType::Instance(), Variant(65535), "65535"},
      {"large integer at its low end", TcxLargeIntValueType::Instance(), Variant(LLONG_MIN), "-9223372036854775808"},
      {"large integer beyond 32 bits", TcxLargeIntValueType::Instance(), Variant(1LL << 40), "1099511627776"},
      {"float with a fraction", TcxFloatValueType::Instance(), Variant(-2.5), nullptr},
      {"float beyond an integer", TcxFloatValueType::Instance(), Variant(1e300), nullptr},
      {"float a third", TcxFloatValueType::Instance(), Variant(1.0 / 3), nullptr},
      {"object reference", TcxObjectValueType::Instance(), Variant::FromPointer(new TObject), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> slot(c.type->GetDataSize() + 8);
    c.type->SetValue(slot.data(), c.value);
    Variant back;
    c.type->GetValue(slot.data(), back);
    // A long starting text exposes a type that appends or overwrites only the front: "0" written
    // over it would leave a visible tail.
    std::string text = "an older and longer text than any of the values";
    c.type->GetDisplayText(slot.data(), text);
    EXPECT_EQ(text, c.text ? std::string(c.text) : valueText(back));
    // For the object row this also deletes the TObject made in the table, because the slot owns it
    // once SetValue has stored it.
    c.type->FreeBuffer(slot.data());
  }
}

// A number outside a 16-bit type is refused, never stored as its low bits.
TEST(ValueTypes, SixteenBitTypesRefuseWhatTheyCannotHold) {
  struct Case {
    const char* name;
    TcxValueTypeClass type;
    int value;
    // Selects the branch below: true means the value must be stored as it is, false means SetValue
    // must raise ERangeError and change nothing.
    bool fits;
  } cases[] = {
      {"smallint lowest", TcxSmallintValueType::Instance(), -32768, true},
      {"smallint highest", TcxSmallintValueType::Instance(), 32767, true},
      {"smallint past the top", TcxSmallintValueType::Instance(), 40000, false},
      {"smallint past the bottom", TcxSmallintValueType::Instance(), -32769, false},
      {"word highest", TcxWordValueType::Instance(), 65535, true},
      {"word negative", TcxWordValueType::Instance(), -1, false},
      {"word past the top", TcxWordValueType::Instance(), 70000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> slot(c.type->GetDataSize());
    // A known 7 goes in first, so that a refused value can be told from one stored in part. The
    // low 16 bits of 70000 would read as 4464, while a proper refusal still reads as 7.
    c.type->SetValue(slot.data(), Variant(7));
    if (c.fits) {
      c.type->SetValue(slot.data(), Variant(c.value));
    } else {
      try {
        c.type->SetValue(slot.data(), Variant(c.value));
        // Reached only if SetValue did not raise. The failure is recorded without leaving the
        // test, so the remaining rows still run.
        ADD_FAILURE() << "no error";
      } catch (const ERangeError& e) {
        // The message has to name the refused number itself, not just the type and its range.
        EXPECT_NE(e.Message().find(std::to_string(c.value)), std::string::npos) << e.Message();
      }
    }
    Variant stored;
    c.type->GetValue(slot.data(), stored);
    EXPECT_EQ(stored.AsInteger(), c.fits ? c.value : 7);
  }
}

// Validity means that the value converts to the type: "12" becomes an integer and "twelve" does
// not. Null passes without a conversion, and the variant type takes any value. With no field to
// ask, the mapping falls back to text.
TEST(ValueTypes, ValidityAndFieldMapping) {
  EXPECT_TRUE(TcxIntegerValueType::Instance()->IsValueValid(Variant("12")));
  EXPECT_FALSE(TcxIntegerValueType::Instance()->IsValueValid(Variant("twelve")));
  EXPECT_TRUE(TcxIntegerValueType::Instance()->IsValueValid(Null()));
  EXPECT_TRUE(TcxVariantValueType::Instance()->IsValueValid(Variant("anything")));
  EXPECT_EQ(GetValueTypeClassByField(nullptr), TcxStringValueType::Instance());
}

// Each test gets a new fixture, and so an empty storage with one text and one integer definition.
class Storage : public ::testing::Test {
protected:
  // The declaration order matters: members are initialised from top to bottom, and the two
  // definitions below need the storage already built.
  TcxDataStorage storage;
  TObject nameLink, qtyLink;
  // The fixture deletes neither definition. A test that wants one gone deletes it through this
  // pointer, which takes its slot out of the storage.
  TcxValueDef* name = storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, false, &nameLink);
  TcxValueDef* qty = storage.ValueDefs()->Add(TcxIntegerValueType::Instance(), true, false, &qtyLink);
};

// With 8-byte pointers the expected size is 1 + 9 + 5 = 15 bytes. There is no padding, so the
// values inside a record are not aligned.
TEST_F(Storage, LaysOutRecordsAndMirrorsDefinitions) {
  // Flags byte, then assigned byte + pointer, then assigned byte + 4 bytes.
  EXPECT_EQ(storage.ValueDefs()->RecordSize(), 1 + (1 + sizeof(void*)) + (1 + 4));
  ASSERT_EQ(storage.InternalValueDefs()->Count(), 2);
  // The mirror is looked up with the normal definition as the key, yet its GetLinkObject answers
  // that definition's own link object.
  EXPECT_EQ(storage.InternalValueDefs()->FindByLinkObject(qty)->GetLinkObject(), &qtyLink);
}

TEST_F(Storage, RecordsWithoutValuesReadAsNullsAndSortFirst) {
  storage.SetRecordCount(3);
  // Only record 1 gets a value here; records 0 and 2 stay without one, for the null comparisons
  // that follow.
  storage.SetValue(1, qty, Variant(5));
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, qty)));
  std::string text = "x";
  storage.GetDisplayText(0, name, text);
  EXPECT_EQ(text, "");
  EXPECT_LT(storage.CompareRecords(0, 1, qty), 0);
  EXPECT_EQ(storage.CompareRecords(0, 2, qty), 0);
  storage.SetValue(2, qty, Variant(-1));
  storage.SetValue(0, qty, Variant(INT_MAX));
  // INT_MAX against -1 would overflow if the comparison subtracted the two, and the sign would
  // come out wrong.
  EXPECT_GT(storage.CompareRecords(0, 2, qty), 0);
  // A null value sorts before a value, also when both records have buffers.
  storage.SetValue(2, name, Variant("a"));
  // Record 1 has had a quantity set but no name, so its buffer exists while its name is null.
  EXPECT_GT(storage.CompareRecords(2, 1, name), 0);
}

TEST_F(Storage, NullFreesAndAFailedValueLeavesTheRecord) {
  storage.SetRecordCount(1);
  storage.SetValue(0, name, Variant("text"));
  storage.SetValue(0, name, Null());
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, name)));
  // Storing again after the null shows that the freed slot was reset: a pointer left over from
  // "text" would be written through here.
  storage.SetValue(0, name, Variant("again"));
  EXPECT_EQ(storage.GetValue(0, name).AsString(), "again");
  // The integer slot held nothing: a text it cannot take leaves it null.
  EXPECT_THROW(storage.SetValue(0, qty, Variant("many")), EVariantError);
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, qty)));
  storage.SetValue(0, qty, Variant(4));
  EXPECT_THROW(storage.SetValue(0, qty, Variant("more")), EVariantError);
  // The failed conversion must leave the earlier 4 in place, not a null and not a partly stored
  // value.
  EXPECT_EQ(storage.GetValue(0, qty).AsInteger(), 4);
}

TEST_F(Storage, AddingAndRemovingDefinitionsKeepsValues) {
  storage.SetRecordCount(2);
  storage.SetValue(0, name, Variant("a"));
  storage.SetValue(1, qty, Variant(9));
  TObject bornLink;
  // A third definition makes each record longer, so existing values must move to the new layout,
  // and the new slot must read as null.
  TcxValueDef* born = storage.ValueDefs()->Add(TcxDateTimeValueType::Instance(), true, false, &bornLink);
  EXPECT_EQ(storage.GetValue(0, name).AsString(), "a");
  EXPECT_EQ(storage.GetValue(1, qty).AsInteger(), 9);
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, born)));
  storage.SetValue(0, born, VarFromDateTime(3));
  // Record 0 holds the text "a" in this slot, so the removal has to free a text as well as close
  // the gap between the other values.
  delete name; // the slot leaves every buffer
  EXPECT_EQ(storage.GetValue(1, qty).AsInteger(), 9);
  EXPECT_EQ(storage.GetValue(0, born).AsDateTime(), 3);
  // One mirror is left for each remaining definition, qty and born.
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 2);
  delete born;
  delete qty; // the only stored one: the buffers go
  EXPECT_FALSE(storage.HasRecordBuffer(0));
  EXPECT_FALSE(storage.HasRecordBuffer(1));
  // Dropping the buffers does not drop the records: both remain and simply have no values.
  EXPECT_EQ(storage.RecordCount(), 2);
}

TEST_F(Storage, TurningTextStoredOnDiscardsValues) {
  storage.SetRecordCount(1);
  storage.SetValue(0, qty, Variant(1));
  qty->SetTextStored(true);
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, qty)));
  storage.BeginLoad();
  storage.SetValue(0, qty, Variant(2));
  // The text is kept beside the value and is not derived from it, which is why "two" comes back
  // below while the value stays 2.
  storage.SetDisplayText(0, qty, "two");
  std::string text;
  storage.GetDisplayText(0, qty, text);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(storage.GetValue(0, qty).AsInteger(), 2);
}

// A float column, once made, follows every change of the records and of the
// definitions: after each step it reads as GetValue does, record by record.
TEST_F(Storage, FloatColumnFollowsEveryChange) {
  TObject priceLink;
  TcxValueDef* price = storage.ValueDefs()->Add(TcxFloatValueType::Instance(), true, false, &priceLink);
  // Only a normal definition of the float type has a column: an integer definition gets none, and
  // neither does the internal mirror of the price.
  EXPECT_EQ(storage.FloatColumn(qty), nullptr);
  EXPECT_EQ(storage.FloatColumn(storage.InternalValueDefs()->FindByLinkObject(price)), nullptr);
  storage.SetRecordCount(4);
  storage.SetValue(1, price, Variant(1.5));
  storage.SetValue(3, price, Variant(-2.25));
  auto agrees = [&] {
    // The column is asked for anew on each call instead of being kept, since a step may have
    // caused it to be rebuilt.
    const TcxFloatColumn* column = storage.FloatColumn(price);
    if (!column) return std::string("no column");
    // The sizes are checked before the loop, which indexes both arrays by record number.
    if (column->Values.size() != static_cast<size_t>(storage.RecordCount()) ||
        column->Present.size() != column->Values.size())
      return "size " + std::to_string(column->Values.size());
    std::string wrong;
    for (int r = 0; r < storage.RecordCount(); ++r) {
      Variant v = storage.GetValue(r, price);
      const size_t k = static_cast<size_t>(r);
      // Values is compared only where the record has a value; for a null just the Present mark
      // counts, whatever number stands beside it.
      if (VarIsNull(v) != !column->Present[k] || (!VarIsNull(v) && v.AsDouble() != column->Values[k]))
        wrong += " " + std::to_string(r);
    }
    return wrong.empty() ? std::string("agrees") : "differs at" + wrong;
  };
  // The steps build on one another and their record numbers assume the steps before them, so they
  // cannot be reordered freely. The first changes nothing: its check makes the column, and the
  // later steps then act on an existing one.
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"made from the records", [] {}},
      {"a value set", [&] { storage.SetValue(0, price, Variant(7.0)); }},
      {"a value replaced", [&] { storage.SetValue(1, price, Variant(8)); }},
      {"a value cleared", [&] { storage.SetValue(3, price, Null()); }},
      {"a value the type refuses", [&] { EXPECT_THROW(storage.SetValue(1, price, Variant("x")), EVariantError); }},
      {"another definition set", [&] { storage.SetValue(2, qty, Variant(3)); }},
      {"an internal record set", [&] { storage.SetValue(storage.AppendInternalRecord(), price, Variant(9.0)); }},
      {"a record appended", [&] { storage.SetValue(storage.AppendRecord(), price, Variant(0.5)); }},
      {"a record inserted", [&] {
         storage.InsertRecord(1);
         // Record 2 lies just past the insertion point, so a column that had not moved along with
         // the records would differ here.
         storage.SetValue(2, price, Variant(4.0));
       }},
      {"a record deleted", [&] { storage.DeleteRecord(0); }},
      {"records added by count", [&] {
         // Five records exist by now (four, one appended, one inserted, one deleted). The count
         // adds three, and the last of them, 7, gets a value.
         storage.SetRecordCount(8);
         storage.SetValue(7, price, Variant(1e10));
       }},
      {"records cut by count", [&] { storage.SetRecordCount(3); }},
      {"a definition added", [&] {
         TObject link;
         storage.ValueDefs()->Add(TcxStringValueType::Instance(), true, false, &link);
       }},
      {"a definition removed", [&] { delete name; }},
      {"the layout changed", [&] { qty->SetTextStored(true); }},
      {"values after the layout change", [&] { storage.SetValue(1, price, Variant(6.0)); }},
      {"the records cleared", [&] {
         // This clears the values but keeps the number of records, so record 0 can be set at once
         // and the count after the loop is still 3.
         storage.ClearRecords(false);
         storage.SetValue(0, price, Variant(2.0));
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(agrees(), "agrees");
  }
  // Deletes the definition while its column exists; the records must be unaffected.
  delete price;
  EXPECT_EQ(storage.RecordCount(), 3);
}

// Internal records are numbered downwards from -1, apart from the normal ones. A deleted number is
// handed out again before a new one is made, so the append after deleting -2 gives -2 and not -4.
TEST_F(Storage, InternalRecordsReuseFreedSlots) {
  EXPECT_EQ(storage.AppendInternalRecord(), -1);
  EXPECT_EQ(storage.AppendInternalRecord(), -2);
  EXPECT_EQ(storage.AppendInternalRecord(), -3);
  storage.SetValue(-2, qty, Variant(8)); // a normal definition maps to its mirror
  EXPECT_EQ(storage.GetValue(-2, qty).AsInteger(), 8);
  storage.DeleteInternalRecord(-2);
  EXPECT_EQ(storage.AppendInternalRecord(), -2);
  // The reused record must not show the 8 that its predecessor held.
  EXPECT_TRUE(VarIsNull(storage.GetValue(-2, qty)));
  int cleared = 0;
  storage.OnClearInternalRecords = [&](TObject*) { ++cleared; };
  storage.Clear(false);
  // Three internal records exist at this point, so a count of 1 shows that the event is raised
  // once for the whole clearing and not per record.
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(storage.InternalRecordCount(), 0);
}

TEST_F(Storage, BadRecordIndexesRaise) {
  storage.SetRecordCount(1);
  EXPECT_THROW(storage.SetValue(1, qty, Variant(1)), EListError);
  // Negative indexes address internal records, and none has been added here, so -1 is out of range
  // too.
  EXPECT_THROW(storage.GetValue(-1, qty), EListError);
  // A negative count is taken as zero.
  storage.SetRecordCount(-5);
  EXPECT_EQ(storage.RecordCount(), 0);
}

TEST_F(Storage, ReadsRecordsThroughAReader) {
  class TReader : public TcxValueDefReader {
  public:
    TcxValueDef* Name;
    void GetValue(TcxValueDef* def, Variant& value) override { value = def == Name ? Variant("n") : Variant(3); }
    // Every definition but the name counts as internal. ReadRecord with true therefore leaves the
    // quantity null, and with false it stores the 3.
    bool IsInternal(TcxValueDef* def) override { return def != Name; }
  } reader;
  reader.Name = name;
  storage.SetRecordCount(1);
  storage.ReadRecord(0, &reader, true);
  EXPECT_EQ(storage.GetValue(0, name).AsString(), "n");
  EXPECT_TRUE(VarIsNull(storage.GetValue(0, qty)));
  storage.ReadRecord(0, &reader, false);
  EXPECT_EQ(storage.GetValue(0, qty).AsInteger(), 3);
}

TEST(LookupList, FindsInsertionPoints) {
  TcxLookupList list;
  int index = -1;
  EXPECT_FALSE(list.Find(Variant(1), index));
  EXPECT_EQ(index, 0);
  for (int key : {1, 3, 5}) {
    // The result is not needed: each key is new, and Find also sets the index at which it belongs,
    // which keeps the list sorted.
    list.Find(Variant(key), index);
    list.Insert(index, Variant(key), std::to_string(key));
  }
  // 4 belongs between 3 at index 1 and 5 at index 2, so the insertion point is 2. Finding 5 gives
  // 2 as well, so only the returned bool tells a match from a gap.
  EXPECT_FALSE(list.Find(Variant(4), index));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(list.Find(Variant(5), index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.GetItem(1).DisplayText, "3");
}

} // namespace
