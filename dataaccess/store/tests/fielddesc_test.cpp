// Shared objects, descriptor lookup, attribute paths and the child
// descriptors of object columns.
#include <gtest/gtest.h>

#include "dataaccess/store/fielddesc.h"
#include "dataaccess/store/tests/teststore.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// Counts destructions so that tests see when the last reference went.
class TCountedType : public TObjectType {
public:
  // The counter belongs to the test and is only pointed to, so it must outlive every type that was
  // given it.
  explicit TCountedType(int* destroyed, const char* name, uint16_t dataType, int size = 0) : FDestroyed(destroyed) {
    Name = name;
    DataType = dataType;
    Size = size;
  }
  ~TCountedType() override { ++*FDestroyed; }

private:
  int* FDestroyed;
};

// Adds an attribute to the owner, which keeps it, and gives it an optional type. SetObjectType
// takes its own reference, so the caller still has to release the one it got from creating the
// type.
TAttribute* AddAttribute(TObjectType* owner, const char* name, uint16_t dataType, TObjectType* type = nullptr) {
  auto* a = owner->AddAttribute(new TAttribute);
  a->Name = name;
  a->DataType = dataType;
  a->Length = 10;
  a->SetObjectType(type);
  return a;
}

// ADDR (object): CITY string; PHONES (array of 3 strings);
// LINES (table of LINE objects with QTY); NAME string.
class ObjectTypes : public ::testing::Test {
protected:
  // Builds the types from the inside out, because an attribute needs its type to exist. At the end
  // person is the only reference the test holds, and the other four types live through it.
  void SetUp() override {
    auto* addr = new TCountedType(&destroyed, "ADDR_T", dtObject);
    AddAttribute(addr, "CITY", dtString);
    auto* phones = new TCountedType(&destroyed, "PHONES_T", dtArray, 3);
    AddAttribute(phones, "ELEMENT", dtString);
    auto* line = new TCountedType(&destroyed, "LINE_T", dtObject);
    AddAttribute(line, "QTY", dtInt32);
    auto* lines = new TCountedType(&destroyed, "LINES_T", dtTable);
    AddAttribute(lines, "ELEMENT", dtObject, line);
    person = new TCountedType(&destroyed, "PERSON_T", dtObject);
    AddAttribute(person, "ADDR", dtObject, addr);
    AddAttribute(person, "PHONES", dtArray, phones);
    AddAttribute(person, "LINES", dtTable, lines);
    AddAttribute(person, "NAME", dtString);
    // The attributes hold the types now.
    addr->Release();
    phones->Release();
    line->Release();
    lines->Release();
  }
  void TearDown() override {
    // A test may have released the type itself and set the pointer to null; releasing it again
    // would touch a destroyed object.
    if (person) person->Release();
  }

  int destroyed = 0;
  TObjectType* person = nullptr;
};

} // namespace

TEST(SharedObjectTest, LastReleaseDestroys) {
  int destroyed = 0;
  auto* type = new TCountedType(&destroyed, "T", dtObject);
  // A new object starts with one reference, which belongs to whoever created it.
  EXPECT_EQ(type->RefCount(), 1);
  EXPECT_EQ(type->AddRef(), type);
  type->Release();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(type->RefCount(), 1);
  type->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(SharedObjectTest, HoldersOwnOneReferenceEach) {
  int destroyed = 0;
  auto* type = new TCountedType(&destroyed, "T", dtObject);
  {
    // The inner block ends the descriptor's life before the test does, so that the release in its
    // destructor can be counted.
    TFieldDesc desc;
    desc.SetObjectType(type);
    desc.SetObjectType(type);  // the same type: no second reference
    // One reference is the test's and one the descriptor's.
    EXPECT_EQ(type->RefCount(), 2);
    auto* other = new TCountedType(&destroyed, "U", dtObject);
    // Taking a new type gives up the old one, which brings its count back to 1. After the next
    // line the descriptor is the only holder of "U".
    desc.SetObjectType(other);
    other->Release();
    EXPECT_EQ(type->RefCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);  // the descriptor released "U"
  type->Release();
  EXPECT_EQ(destroyed, 2);
}

TEST(SharedObjectTest, TypeContainingItselfCanBeDestroyed) {
  int destroyed = 0;
  auto* node = new TCountedType(&destroyed, "NODE_T", dtObject);
  // A type's reference to itself is not counted. If it were, the count would be 2 and the Release
  // below would leave the type holding itself alive.
  AddAttribute(node, "NEXT", dtReference, node);
  EXPECT_EQ(node->RefCount(), 1);
  node->Release();
  EXPECT_EQ(destroyed, 1);
}

// Looks up nested attributes by path: a dot steps into an object and brackets into an array or
// table, whose element is the attribute named ELEMENT. Names are matched without regard to case.
TEST_F(ObjectTypes, AttributePaths) {
  struct Row {
    const char* name;
    const char* path;
    const char* found;  // attribute name, or nullptr
    uint16_t dataType;
  } rows[] = {
      {"plain", "NAME", "NAME", dtString},
      {"nested object", "ADDR.CITY", "CITY", dtString},
      {"lower case and leading blanks", "  addr.city", "CITY", dtString},
      {"array element", "PHONES[2]", "ELEMENT", dtString},
      {"attribute of a table element", "LINES[1].QTY", "QTY", dtInt32},
      {"step into a scalar", "NAME.X", nullptr, 0},
      {"bracket without its end", "PHONES[2", nullptr, 0},
      {"unknown step", "ADDR.ZIP", nullptr, 0},
      {"unknown name", "AGE", nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TAttribute* a = person->FindAttribute(r.path);
    // A path that cannot be followed gives a null pointer and no exception; AttributeByName,
    // tested below, is the form that raises.
    if (!r.found) {
      EXPECT_EQ(a, nullptr);
      continue;
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, r.found);
    EXPECT_EQ(a->DataType, r.dataType);
  }
  // The message repeats the path as the caller wrote it, not in the case of the type.
  EXPECT_RAISES(Exception, person->AttributeByName("Addr.Zip"), "Attribute Addr.Zip not found.");
}

TEST_F(ObjectTypes, ReleasingTheTypeReleasesItsAttributeTypes) {
  person->Release();
  person = nullptr;
  // PERSON_T, ADDR_T, PHONES_T, LINES_T and LINE_T. The last one goes only because LINES_T, its
  // one holder, goes first.
  EXPECT_EQ(destroyed, 5);
}

TEST(ObjectFieldsTest, ChildDescriptorsFollowTheirParent) {
  int destroyed = 0;
  auto* ints = new TCountedType(&destroyed, "INTS_T", dtArray, 3);
  AddAttribute(ints, "ELEMENT", dtInt32);
  auto* type = new TCountedType(&destroyed, "OBJ_T", dtObject);
  AddAttribute(type, "A", dtString);
  AddAttribute(type, "B", dtArray, ints);
  auto* big = new TCountedType(&destroyed, "BIG_T", dtArray, 500);
  AddAttribute(big, "ELEMENT", dtInt32);

  // The plain column A has the same name as an attribute of OBJ, which makes the lookups at the
  // end tell the two apart.
  TTestStore store({{"OBJ", dtObject, RefSlotSize}, {"A", dtInt32, 4}, {"BIG", dtArray, RefSlotSize}});
  store.InitFields();
  TFieldDescs& fields = store.Fields();
  // Children are appended behind the columns the store described.
  store.InitObjectFields(type, fields.Items(0));
  store.InitObjectFields(big, fields.Items(2));
  // The new descriptors hold their types by now, so the test can give up its own references early.
  ints->Release();
  type->Release();
  big->Release();

  const char* expected[] = {"OBJ.A", "OBJ.B", "OBJ.B[0]", "OBJ.B[1]", "OBJ.B[2]"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i]);
    // The three columns take indexes 0 to 2, so the children begin at index 3 with field number 4.
    TFieldDesc* d = fields.Items(3 + i);
    EXPECT_EQ(d->ActualName, expected[i]);
    EXPECT_EQ(d->FieldNo, 4 + i);
    // Children take no room of their own in the record, since their values are reached through the
    // parent's object.
    EXPECT_EQ(d->Size, 0);
  }
  EXPECT_EQ(fields.Items(5)->Name, "[0]");
  EXPECT_EQ(fields.Items(5)->ParentField, fields.Items(4));
  EXPECT_EQ(fields.Items(4)->ObjectType()->Name, "INTS_T");
  // Three columns, then A, B and the three elements of B, then 100 of the 500 elements of BIG.
  EXPECT_EQ(fields.Count(), 3 + 5 + 100);  // an array type gives at most 100 elements
  EXPECT_EQ(fields.Items(fields.Count() - 1)->ActualName, "BIG[99]");

  // Plain names find top-level descriptors, paths find children.
  EXPECT_EQ(store.FindField("a"), fields.Items(1));
  EXPECT_EQ(store.FindField("obj.a"), fields.Items(3));
  EXPECT_EQ(store.FindField("OBJ.B[1]"), fields.Items(6));
  // B exists only inside OBJ, so its plain name finds nothing; it has to be asked for as "OBJ.B".
  EXPECT_EQ(store.FindField("B"), nullptr);
  EXPECT_RAISES(Exception, store.FieldByName("Missing"), "Field Missing not found.");
  store.ClearFields();
  EXPECT_EQ(destroyed, 3);  // the descriptors held the last references
}
