// User types: CREATE TYPE and the type describe, instances in the object
// cache laid out as the public header states, collections and nested
// tables, object binds and defines through a table, and the refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "ocitest.h"
#include "platform/win32.h"

namespace {

// The object entry points, which the shared table of the tests leaves out.
struct ObjectApi {
  // decltype takes each pointer's signature from the public header, so a changed declaration there
  // changes the call here at compile time. Naming the function inside decltype does not call or
  // link it; the addresses are filled in by Obj().
  decltype(&OCITypeByName) TypeByName;
  decltype(&OCIObjectNew) ObjectNew;
  decltype(&OCIObjectFree) ObjectFree;
  decltype(&OCIObjectGetInd) ObjectGetInd;
  decltype(&OCIObjectCopy) ObjectCopy;
  decltype(&OCIObjectGetAttr) ObjectGetAttr;
  decltype(&OCIObjectSetAttr) ObjectSetAttr;
  decltype(&OCIStringAssignText) StringAssignText;
  decltype(&OCIStringPtr) StringPtr;
  decltype(&OCIStringSize) StringSize;
  decltype(&OCICollSize) CollSize;
  decltype(&OCICollMax) CollMax;
  decltype(&OCICollGetElem) CollGetElem;
  decltype(&OCICollAssignElem) CollAssignElem;
  decltype(&OCICollAppend) CollAppend;
  decltype(&OCICollAssign) CollAssign;
  decltype(&OCICollTrim) CollTrim;
  decltype(&OCITableSize) TableSize;
  decltype(&OCITableDelete) TableDelete;
  decltype(&OCITableNext) TableNext;
  decltype(&OCIBindObject) BindObject;
  decltype(&OCIDefineObject) DefineObject;
  decltype(&OCIXMLTypeCreateFromSrc) XMLTypeCreateFromSrc;
  decltype(&OCIPStreamFromXMLType) PStreamFromXMLType;
  decltype(&OCIPStreamRead) PStreamRead;
  decltype(&OCIPStreamClose) PStreamClose;
  decltype(&OCIRawAssignBytes) RawAssignBytes;
  decltype(&OCIRawPtr) RawPtr;
  decltype(&OCIRawSize) RawSize;
  decltype(&OCIXMLTypeExtract) XMLTypeExtract;
  decltype(&OCIXMLTypeExists) XMLTypeExists;
  decltype(&OCIXMLTypeTransform) XMLTypeTransform;
  decltype(&OCIXMLTypeIsSchemaBased) XMLTypeIsSchemaBased;
  decltype(&OCIXMLTypeGetSchema) XMLTypeGetSchema;
  decltype(&OCIXMLTypeValidate) XMLTypeValidate;
  decltype(&OCIXMLTypeGetDOM) XMLTypeGetDOM;
  decltype(&OCIXMLTypeGetFromDOM) XMLTypeGetFromDOM;
  decltype(&OCIDOMFree) DOMFree;
  decltype(&OCIObjectPin) ObjectPin;
  decltype(&OCIObjectUnpin) ObjectUnpin;
  decltype(&OCIObjectMarkUpdate) ObjectMarkUpdate;
  decltype(&OCIObjectFlush) ObjectFlush;
  decltype(&OCIObjectMarkDelete) ObjectMarkDelete;
  decltype(&OCIObjectGetObjectRef) ObjectGetObjectRef;
  decltype(&OCIRefIsEqual) RefIsEqual;
  decltype(&OCIObjectExists) ObjectExists;
  decltype(&OCIIterCreate) IterCreate;
  decltype(&OCIIterDelete) IterDelete;
  decltype(&OCIIterInit) IterInit;
  decltype(&OCIIterGetCurrent) IterGetCurrent;
  decltype(&OCIIterNext) IterNext;
  decltype(&OCIIterPrev) IterPrev;
  decltype(&OCIRawResize) RawResize;
  decltype(&OCIRawAllocSize) RawAllocSize;
  decltype(&OCIObjectGetProperty) ObjectGetProperty;
  decltype(&OCIObjectGetTypeRef) ObjectGetTypeRef;
  decltype(&OCIObjectIsDirty) ObjectIsDirty;
  decltype(&OCIObjectIsLocked) ObjectIsLocked;
  decltype(&OCIObjectLock) ObjectLock;
  decltype(&OCIObjectMarkDeleteByRef) ObjectMarkDeleteByRef;
  decltype(&OCIObjectPinCountReset) ObjectPinCountReset;
  decltype(&OCIObjectPinTable) ObjectPinTable;
  decltype(&OCIObjectRefresh) ObjectRefresh;
  decltype(&OCIObjectUnmark) ObjectUnmark;
  decltype(&OCIObjectUnmarkByRef) ObjectUnmarkByRef;
  decltype(&OCITypeByRef) TypeByRef;
  decltype(&OCICacheFlush) CacheFlush;
  decltype(&OCICacheFree) CacheFree;
  decltype(&OCICacheRefresh) CacheRefresh;
  decltype(&OCICacheUnmark) CacheUnmark;
  decltype(&OCICacheUnpin) CacheUnpin;
};

// Looks up one export and stores it with the type of the field it is given. The ASSERT leaves only
// this function, so the remaining entries are still looked up and one run names all the missing
// exports.
template <class F>
void Bind(HMODULE lib, F& out, const char* name) {
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
  ASSERT_NE(out, nullptr) << name;
}

// Fills the table on the first call and returns the same one afterwards; the static local makes
// that happen once, even if threads race for it.
const ObjectApi& Obj() {
  static ObjectApi api = [] {
    // Called for its effect, not its result. GetModuleHandleW below finds a library that is
    // already in the process but does not load one, so the shared table must have been set up
    // first.
    Oci();
    HMODULE lib = GetModuleHandleW((ProgramFolder() + L"\\oci.dll").c_str());
    // The fields start as null. A field added to ObjectApi also needs its Bind line here,
    // otherwise the first call through it jumps to address zero.
    ObjectApi a{};
    Bind(lib, a.TypeByName, "OCITypeByName");
    Bind(lib, a.ObjectNew, "OCIObjectNew");
    Bind(lib, a.ObjectFree, "OCIObjectFree");
    Bind(lib, a.ObjectGetInd, "OCIObjectGetInd");
    Bind(lib, a.ObjectCopy, "OCIObjectCopy");
    Bind(lib, a.ObjectGetAttr, "OCIObjectGetAttr");
    Bind(lib, a.ObjectSetAttr, "OCIObjectSetAttr");
    Bind(lib, a.StringAssignText, "OCIStringAssignText");
    Bind(lib, a.StringPtr, "OCIStringPtr");
    Bind(lib, a.StringSize, "OCIStringSize");
    Bind(lib, a.CollSize, "OCICollSize");
    Bind(lib, a.CollMax, "OCICollMax");
    Bind(lib, a.CollGetElem, "OCICollGetElem");
    Bind(lib, a.CollAssignElem, "OCICollAssignElem");
    Bind(lib, a.CollAppend, "OCICollAppend");
    Bind(lib, a.IterCreate, "OCIIterCreate");
    Bind(lib, a.IterDelete, "OCIIterDelete");
    Bind(lib, a.IterInit, "OCIIterInit");
    Bind(lib, a.IterGetCurrent, "OCIIterGetCurrent");
    Bind(lib, a.IterNext, "OCIIterNext");
    Bind(lib, a.IterPrev, "OCIIterPrev");
    Bind(lib, a.RawResize, "OCIRawResize");
    Bind(lib, a.RawAllocSize, "OCIRawAllocSize");
    Bind(lib, a.CollAssign, "OCICollAssign");
    Bind(lib, a.CollTrim, "OCICollTrim");
    Bind(lib, a.TableSize, "OCITableSize");
    Bind(lib, a.TableDelete, "OCITableDelete");
    Bind(lib, a.TableNext, "OCITableNext");
    Bind(lib, a.BindObject, "OCIBindObject");
    Bind(lib, a.DefineObject, "OCIDefineObject");
    Bind(lib, a.XMLTypeCreateFromSrc, "OCIXMLTypeCreateFromSrc");
    Bind(lib, a.PStreamFromXMLType, "OCIPStreamFromXMLType");
    Bind(lib, a.PStreamRead, "OCIPStreamRead");
    Bind(lib, a.PStreamClose, "OCIPStreamClose");
    Bind(lib, a.RawAssignBytes, "OCIRawAssignBytes");
    Bind(lib, a.RawPtr, "OCIRawPtr");
    Bind(lib, a.RawSize, "OCIRawSize");
    Bind(lib, a.XMLTypeExtract, "OCIXMLTypeExtract");
    Bind(lib, a.XMLTypeExists, "OCIXMLTypeExists");
    Bind(lib, a.XMLTypeTransform, "OCIXMLTypeTransform");
    Bind(lib, a.XMLTypeIsSchemaBased, "OCIXMLTypeIsSchemaBased");
    Bind(lib, a.XMLTypeGetSchema, "OCIXMLTypeGetSchema");
    Bind(lib, a.XMLTypeValidate, "OCIXMLTypeValidate");
    Bind(lib, a.XMLTypeGetDOM, "OCIXMLTypeGetDOM");
    Bind(lib, a.XMLTypeGetFromDOM, "OCIXMLTypeGetFromDOM");
    Bind(lib, a.DOMFree, "OCIDOMFree");
    Bind(lib, a.ObjectPin, "OCIObjectPin");
    Bind(lib, a.ObjectUnpin, "OCIObjectUnpin");
    Bind(lib, a.ObjectMarkUpdate, "OCIObjectMarkUpdate");
    Bind(lib, a.ObjectFlush, "OCIObjectFlush");
    Bind(lib, a.ObjectMarkDelete, "OCIObjectMarkDelete");
    Bind(lib, a.ObjectGetObjectRef, "OCIObjectGetObjectRef");
    Bind(lib, a.RefIsEqual, "OCIRefIsEqual");
    Bind(lib, a.ObjectExists, "OCIObjectExists");
    Bind(lib, a.ObjectGetProperty, "OCIObjectGetProperty");
    Bind(lib, a.ObjectGetTypeRef, "OCIObjectGetTypeRef");
    Bind(lib, a.ObjectIsDirty, "OCIObjectIsDirty");
    Bind(lib, a.ObjectIsLocked, "OCIObjectIsLocked");
    Bind(lib, a.ObjectLock, "OCIObjectLock");
    Bind(lib, a.ObjectMarkDeleteByRef, "OCIObjectMarkDeleteByRef");
    Bind(lib, a.ObjectPinCountReset, "OCIObjectPinCountReset");
    Bind(lib, a.ObjectPinTable, "OCIObjectPinTable");
    Bind(lib, a.ObjectRefresh, "OCIObjectRefresh");
    Bind(lib, a.ObjectUnmark, "OCIObjectUnmark");
    Bind(lib, a.ObjectUnmarkByRef, "OCIObjectUnmarkByRef");
    Bind(lib, a.TypeByRef, "OCITypeByRef");
    Bind(lib, a.CacheFlush, "OCICacheFlush");
    Bind(lib, a.CacheFree, "OCICacheFree");
    Bind(lib, a.CacheRefresh, "OCICacheRefresh");
    Bind(lib, a.CacheUnmark, "OCICacheUnmark");
    Bind(lib, a.CacheUnpin, "OCICacheUnpin");
    return a;
  }();
  return api;
}

// Only a change of pointer type for the API's text parameters. Nothing is copied, so the text must
// outlive the call that uses it.
const OraText* T(const char* text) { return reinterpret_cast<const OraText*>(text); }

// Gives each test a connection on which five user types exist, and wraps the calls that need many
// arguments. The helpers record a failure but still return, so a test that would follow a null
// result has to check it itself.
class Objects : public OciTest {
protected:
  void SetUp() override {
    OciTest::SetUp();
    // The order matters: team_t is built from emp_t and phones_t, and staff_t from emp_t, so those
    // come first. A type that names an unknown one is refused, as RefusalsLeaveTheDatabaseIntact
    // shows.
    for (const char* ddl : {"CREATE TYPE emp_t AS OBJECT (name VARCHAR2(20), salary NUMBER(8,2), hired DATE)",
                            "CREATE TYPE phones_t AS VARRAY(5) OF VARCHAR2(30)",
                            "CREATE TYPE scores_t AS TABLE OF NUMBER",
                            "CREATE TYPE team_t AS OBJECT (lead emp_t, phones phones_t)",
                            "CREATE TYPE staff_t AS TABLE OF emp_t"})
      ASSERT_EQ(db->Exec(ddl), OCI_SUCCESS) << ddl << ": " << db->Error();
  }

  // Finds a type's descriptor by its name; the schema is left out. Returns null after a recorded
  // failure. Other tests compare this pointer with one reached through a REF, so asking for the
  // same type again must give the same descriptor.
  OCIType* Type(const char* name) {
    OCIType* tdo = nullptr;
    EXPECT_EQ(Obj().TypeByName(db->env, db->err, db->svc, nullptr, 0, T(name), static_cast<ub4>(std::strlen(name)),
                               nullptr, 0, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &tdo),
              OCI_SUCCESS)
        << db->Error();
    return tdo;
  }

  // Makes a stand-alone value: no table, and the value flag set to 1. Tests that need a transient
  // or persistent object call ObjectNew themselves with the flag at 0. A REF is made with a null
  // type descriptor.
  void* New(OCIType* tdo, OCITypeCode code = OCI_TYPECODE_OBJECT) {
    void* instance = nullptr;
    EXPECT_EQ(Obj().ObjectNew(db->env, db->err, db->svc, code, tdo, nullptr, OCI_DURATION_SESSION, 1, &instance),
              OCI_SUCCESS)
        << db->Error();
    return instance;
  }

  // Returns the instance's own indicators, not a copy, so writing through the pointer changes the
  // instance. Element 0 speaks for the whole value; for an object type the attributes follow it.
  OCIInd* Ind(void* instance) {
    void* ind = nullptr;
    EXPECT_EQ(Obj().ObjectGetInd(db->env, db->err, instance, &ind), OCI_SUCCESS) << db->Error();
    return static_cast<OCIInd*>(ind);
  }

  // The string pointer starts as null, so the call allocates a new OCIString. The length is in
  // bytes and leaves out the terminating zero, which also suits UTF-8 text.
  OCIString* Text(const std::string& text) {
    OCIString* s = nullptr;
    EXPECT_EQ(Obj().StringAssignText(db->env, db->err, T(text.c_str()), static_cast<ub4>(text.size()), &s),
              OCI_SUCCESS);
    return s;
  }

  // Returned by value; the object calls take an address, so callers keep the number in a local
  // variable while they use it.
  OCINumber Number(int value) {
    OCINumber n;
    Oci().NumberFromInt(db->err, &value, sizeof value, OCI_NUMBER_SIGNED, &n);
    return n;
  }

  // The status is not checked: v starts at 0, so a conversion that fails would read as 0 in the
  // comparison that follows.
  int Int(const OCINumber* n) {
    int v = 0;
    Oci().NumberToInt(db->err, n, sizeof v, OCI_NUMBER_SIGNED, &v);
    return v;
  }

  // Sets one attribute by a path of a single name. The status is returned unchecked because some
  // tests expect a refusal. A null value pointer is used where an attribute was already filled in
  // place and just its indicator has to change.
  sword SetAttr(void* instance, const char* name, OCIInd null_status, const void* value) {
    const OraText* names[] = {T(name)};
    ub4 lengths[] = {static_cast<ub4>(std::strlen(name))};
    return Obj().ObjectSetAttr(db->env, db->err, instance, nullptr, nullptr, names, lengths, 1, nullptr, 0,
                               null_status, nullptr, value);
  }

  // Takes the length from the library rather than looking for a zero byte, so the comparison
  // covers the whole string.
  std::string Str(OCIString* s) {
    return std::string(reinterpret_cast<const char*>(Obj().StringPtr(db->env, s)), Obj().StringSize(db->env, s));
  }
};

// The describe reports what the Oracle layer reads of an object type, a
// VARRAY and a nested table.
TEST_F(Objects, DescribeReportsTypesAttributesAndElements) {
  const OciApi& oci = Oci();
  // One describe handle serves all the types of this test. What it returns for one type is read
  // completely before the next describe call fills the handle again.
  OCIDescribe* dsc = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&dsc), OCI_HTYPE_DESCRIBE, 0, nullptr), OCI_SUCCESS);
  // Describes a type by name and returns its top parameter, or null if that failed. Whatever a
  // test wants to know is then read from this parameter with AttrGet.
  auto describe = [&](const std::string& name) -> OCIParam* {
    EXPECT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>(name.c_str()), static_cast<ub4>(name.size()),
                              OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TYPE, dsc),
              OCI_SUCCESS)
        << name << ": " << db->Error();
    OCIParam* p = nullptr;
    oci.AttrGet(dsc, OCI_HTYPE_DESCRIBE, &p, nullptr, OCI_ATTR_PARAM, db->err);
    return p;
  };
  // Text attributes come back as a pointer and a length, so the string is built from both and does
  // not count on a zero at the end.
  auto text = [&](OCIParam* p, ub4 attr) {
    OraText* t = nullptr;
    ub4 n = 0;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &t, &n, attr, db->err);
    return std::string(reinterpret_cast<char*>(t), n);
  };
  // The name is given quoted and with its schema here, and bare for the next types; both ways must
  // find the type.
  OCIParam* emp = describe("\"TEST\".\"EMP_T\"");
  // AttrGet writes through an untyped pointer, so the width of each variable must match its
  // attribute. A variable of the wrong size would be filled in part or written past its end.
  OCITypeCode code = 0;
  ub2 count = 0;
  ub1 final = 0;
  oci.AttrGet(emp, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, db->err);
  oci.AttrGet(emp, OCI_DTYPE_PARAM, &count, nullptr, OCI_ATTR_NUM_TYPE_ATTRS, db->err);
  oci.AttrGet(emp, OCI_DTYPE_PARAM, &final, nullptr, OCI_ATTR_IS_FINAL_TYPE, db->err);
  EXPECT_EQ(code, OCI_TYPECODE_OBJECT);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(final, 1);
  OCIParam* list = nullptr;
  oci.AttrGet(emp, OCI_DTYPE_PARAM, &list, nullptr, OCI_ATTR_LIST_TYPE_ATTRS, db->err);
  // What each attribute of emp_t must report, in the order of its declaration. Codes 1, 2 and 12
  // are VARCHAR2, NUMBER and DATE. Precision and scale are zero except for NUMBER(8,2).
  struct Expected {
    const char* name;
    ub2 dataType;
    ub1 precision;
    sb1 scale;
  } expected[] = {{"NAME", 1, 0, 0}, {"SALARY", 2, 8, 2}, {"HIRED", 12, 0, 0}};
  for (ub4 i = 0; i < 3; ++i) {
    OCIParam* a = nullptr;
    // Parameters are counted from 1, the array from 0, hence i + 1.
    ASSERT_EQ(oci.ParamGet(list, OCI_DTYPE_PARAM, db->err, reinterpret_cast<void**>(&a), i + 1), OCI_SUCCESS);
    ub2 type = 0, size = 0;
    ub1 precision = 0;
    sb1 scale = 0;
    oci.AttrGet(a, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
    oci.AttrGet(a, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, db->err);
    oci.AttrGet(a, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, db->err);
    oci.AttrGet(a, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, db->err);
    EXPECT_EQ(text(a, OCI_ATTR_NAME), expected[i].name);
    EXPECT_EQ(type, expected[i].dataType) << expected[i].name;
    EXPECT_EQ(precision, expected[i].precision) << expected[i].name;
    EXPECT_EQ(scale, expected[i].scale) << expected[i].name;
    // Only the string's size is checked, the 20 of VARCHAR2(20).
    if (i == 0) {
      EXPECT_EQ(size, 20);
    }
  }

  OCIParam* phones = describe("PHONES_T");
  ub2 collection = 0;
  ub4 max = 0;
  oci.AttrGet(phones, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, db->err);
  oci.AttrGet(phones, OCI_DTYPE_PARAM, &collection, nullptr, OCI_ATTR_COLLECTION_TYPECODE, db->err);
  oci.AttrGet(phones, OCI_DTYPE_PARAM, &max, nullptr, OCI_ATTR_NUM_ELEMS, db->err);
  // The general type code only says that this is a collection; whether it is a VARRAY or a nested
  // table is in the separate collection code.
  EXPECT_EQ(code, OCI_TYPECODE_NAMEDCOLLECTION);
  EXPECT_EQ(collection, OCI_TYPECODE_VARRAY);
  EXPECT_EQ(max, 5u);
  OCIParam* element = nullptr;
  // A collection has one element parameter in place of a list of attributes. It answers the same
  // questions as an attribute does, here for VARCHAR2(30).
  oci.AttrGet(phones, OCI_DTYPE_PARAM, &element, nullptr, OCI_ATTR_COLLECTION_ELEMENT, db->err);
  ub2 type = 0, size = 0;
  oci.AttrGet(element, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
  oci.AttrGet(element, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, db->err);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(size, 30);

  OCIParam* staff = describe("STAFF_T");
  oci.AttrGet(staff, OCI_DTYPE_PARAM, &collection, nullptr, OCI_ATTR_COLLECTION_TYPECODE, db->err);
  EXPECT_EQ(collection, OCI_TYPECODE_TABLE);
  oci.AttrGet(staff, OCI_DTYPE_PARAM, &element, nullptr, OCI_ATTR_COLLECTION_ELEMENT, db->err);
  oci.AttrGet(element, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
  // For an element that is itself a user type the data type says just "object"; the type and
  // schema names tell which one, and a client needs them to describe it in turn.
  EXPECT_EQ(type, OCI_TYPECODE_OBJECT);
  EXPECT_EQ(text(element, OCI_ATTR_TYPE_NAME), "EMP_T");
  EXPECT_EQ(text(element, OCI_ATTR_SCHEMA_NAME), "TEST");

  // A table is no type.
  ASSERT_EQ(db->Exec("CREATE TABLE plain (id NUMBER)"), OCI_SUCCESS);
  EXPECT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>("PLAIN"), 5, OCI_OTYPE_NAME, OCI_DEFAULT,
                            OCI_PTYPE_TYPE, dsc),
            OCI_ERROR);
  // The name exists but belongs to a table, and the describe asked for a type, so it must fail and
  // not describe the table.
  EXPECT_EQ(db->ErrorCode(), 24372);
  oci.HandleFree(dsc, OCI_HTYPE_DESCRIBE);
}

// A client that holds a type's descriptor describes the type by it: the
// same description its name gives, for an object type and both kinds of
// collection.
TEST_F(Objects, DescribeTakesATypeByItsDescriptor) {
  const OciApi& oci = Oci();
  OCIDescribe* dsc = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&dsc), OCI_HTYPE_DESCRIBE, 0, nullptr), OCI_SUCCESS);
  // The parts of a description that are compared. The defaulted operator== covers all members, so
  // a member added later joins the comparison by itself.
  struct Summary {
    std::string name, schema;
    OCITypeCode code = 0;
    ub2 attributes = 0, collection = 0;
    bool operator==(const Summary&) const = default;
  };
  // Reads whatever the handle holds at the moment, so it has to run right after a describe. The
  // texts are copied into strings, which lets two summaries from the same handle be compared
  // later.
  auto summary = [&]() {
    Summary out;
    OCIParam* p = nullptr;
    oci.AttrGet(dsc, OCI_HTYPE_DESCRIBE, &p, nullptr, OCI_ATTR_PARAM, db->err);
    OraText* t = nullptr;
    ub4 n = 0;
    oci.AttrGet(p, OCI_DTYPE_PARAM, &t, &n, OCI_ATTR_NAME, db->err);
    out.name.assign(reinterpret_cast<char*>(t), n);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &t, &n, OCI_ATTR_SCHEMA_NAME, db->err);
    out.schema.assign(reinterpret_cast<char*>(t), n);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &out.code, nullptr, OCI_ATTR_TYPECODE, db->err);
    oci.AttrGet(p, OCI_DTYPE_PARAM, &out.attributes, nullptr, OCI_ATTR_NUM_TYPE_ATTRS, db->err);
    // An object type has no collection code. The question is asked for collections alone, and the
    // field stays 0 for EMP_T, as its expected row says.
    if (out.code == OCI_TYPECODE_NAMEDCOLLECTION)
      oci.AttrGet(p, OCI_DTYPE_PARAM, &out.collection, nullptr, OCI_ATTR_COLLECTION_TYPECODE, db->err);
    return out;
  };
  struct Case {
    const char* name;
    Summary expected;
  } cases[] = {
      {"EMP_T", {"EMP_T", "TEST", OCI_TYPECODE_OBJECT, 3, 0}},
      {"PHONES_T", {"PHONES_T", "TEST", OCI_TYPECODE_NAMEDCOLLECTION, 0, OCI_TYPECODE_VARRAY}},
      {"SCORES_T", {"SCORES_T", "TEST", OCI_TYPECODE_NAMEDCOLLECTION, 0, OCI_TYPECODE_TABLE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>(c.name), static_cast<ub4>(std::strlen(c.name)),
                              OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TYPE, dsc),
              OCI_SUCCESS)
        << db->Error();
    // Taken before the handle is used again below; the copy stays valid when the next describe
    // replaces the handle's contents.
    Summary byName = summary();
    // The type is described once with its kind named and once with the kind unknown, where the
    // library must find out for itself. A descriptor is passed as a pointer, so its length is 0.
    for (ub1 wanted : {ub1(OCI_PTYPE_TYPE), ub1(OCI_PTYPE_UNK)}) {
      ASSERT_EQ(oci.DescribeAny(db->svc, db->err, Type(c.name), 0, OCI_OTYPE_PTR, OCI_DEFAULT, wanted, dsc),
                OCI_SUCCESS)
          << db->Error();
      Summary byPointer = summary();
      EXPECT_EQ(byPointer, byName);
      // Compared with the fixed values too, because a description that was wrong by name and by
      // pointer alike would pass the comparison above.
      EXPECT_EQ(byPointer, c.expected);
    }
  }
  // What is no type descriptor is refused, never read as one.
  int notAType = 0;
  EXPECT_EQ(oci.DescribeAny(db->svc, db->err, &notAType, 0, OCI_OTYPE_PTR, OCI_DEFAULT, OCI_PTYPE_TYPE, dsc), OCI_ERROR);
  // A true descriptor is also refused when the caller asks for a table.
  EXPECT_EQ(oci.DescribeAny(db->svc, db->err, Type("EMP_T"), 0, OCI_OTYPE_PTR, OCI_DEFAULT, OCI_PTYPE_TABLE, dsc),
            OCI_ERROR);
  oci.HandleFree(dsc, OCI_HTYPE_DESCRIBE);
}

// Attribute values sit where the header's layout puts them: a string
// pointer at 0, the number after the pointer, the date 22 bytes on; the
// indicators after the whole-object indicator.
TEST_F(Objects, InstanceLayoutIsTheHeadersLayout) {
  OCIType* tdo = Type("EMP_T");
  void* emp = New(tdo);
  ASSERT_NE(emp, nullptr);
  OCIInd* ind = Ind(emp);
  // A new instance counts as present as a whole, while its attributes are still NULL.
  EXPECT_EQ(ind[0], OCI_IND_NOTNULL);
  EXPECT_EQ(ind[1], OCI_IND_NULL);

  OCIString* name = Text("Ann");
  OCINumber salary = Number(1200);
  OCIDate hired{};
  hired.OCIDateYYYY = 2001;
  hired.OCIDateMM = 2;
  hired.OCIDateDD = 3;
  ASSERT_EQ(SetAttr(emp, "NAME", OCI_IND_NOTNULL, name), OCI_SUCCESS) << db->Error();
  // The name is in lower case on purpose: attribute names are found in either case.
  ASSERT_EQ(SetAttr(emp, "salary", OCI_IND_NOTNULL, &salary), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(emp, "HIRED", OCI_IND_NOTNULL, &hired), OCI_SUCCESS) << db->Error();

  // With 8-byte pointers the number begins at byte 8 and the date at 8 + 22 = 30. Nothing is
  // padded between the two, so reading the date through a pointer cast is avoided below.
  const ub4 numberAt = OCIInstanceAlign(0) + OCI_INSTANCE_POINTER_SIZE, dateAt = numberAt + OCI_NUMBER_SIZE;
  auto* bytes = static_cast<unsigned char*>(emp);
  OCIString* stored = nullptr;
  // The slot holds a pointer to the string, not its characters. memcpy takes the pointer out of
  // the raw bytes without assuming anything about their type.
  std::memcpy(&stored, bytes, sizeof stored);
  EXPECT_EQ(Str(stored), "Ann");
  EXPECT_EQ(Int(reinterpret_cast<OCINumber*>(bytes + numberAt)), 1200);
  OCIDate date;
  std::memcpy(&date, bytes + dateAt, sizeof date);
  EXPECT_EQ(date.OCIDateYYYY, 2001);
  EXPECT_EQ(date.OCIDateDD, 3);
  // Indicators 1 to 3 belong to NAME, SALARY and HIRED. Each one was NULL until SetAttr passed its
  // status.
  EXPECT_EQ(ind[1], OCI_IND_NOTNULL);
  EXPECT_EQ(ind[2], OCI_IND_NOTNULL);
  EXPECT_EQ(ind[3], OCI_IND_NOTNULL);

  // Reading through OCIObjectGetAttr gives the same places.
  const OraText* names[] = {T("SALARY")};
  ub4 lengths[] = {6};
  OCIInd status = OCI_IND_NULL;
  void* attrInd = nullptr;
  void* value = nullptr;
  ASSERT_EQ(Obj().ObjectGetAttr(db->env, db->err, emp, nullptr, nullptr, names, lengths, 1, nullptr, 0, &status,
                                &attrInd, &value, nullptr),
            OCI_SUCCESS);
  EXPECT_EQ(status, OCI_IND_NOTNULL);
  // The call returns addresses inside the instance, not copies, so writing through them would
  // change the object.
  EXPECT_EQ(value, bytes + numberAt);
  EXPECT_EQ(attrInd, &ind[2]);

  // A copy is deep: changing the source's string leaves the copy's.
  void* copy = New(tdo);
  // Both indicator arguments are null, so the instances' own indicators are used. The last lines
  // of this block show that they are copied together with the values.
  ASSERT_EQ(Obj().ObjectCopy(db->env, db->err, db->svc, emp, nullptr, copy, nullptr, tdo, OCI_DURATION_SESSION, 0),
            OCI_SUCCESS);
  // A shallow copy would share the string pointer, and the copy would now read "Bob" as well.
  ASSERT_EQ(SetAttr(emp, "NAME", OCI_IND_NOTNULL, Text("Bob")), OCI_SUCCESS);
  std::memcpy(&stored, copy, sizeof stored);
  EXPECT_EQ(Str(stored), "Ann");
  EXPECT_EQ(Ind(copy)[1], OCI_IND_NOTNULL);

  EXPECT_EQ(Obj().ObjectFree(db->env, db->err, emp, OCI_OBJECTFREE_FORCE), OCI_SUCCESS);
  EXPECT_EQ(Obj().ObjectFree(db->env, db->err, copy, OCI_OBJECTFREE_FORCE), OCI_SUCCESS);
  // A freed instance is refused, not followed.
  EXPECT_EQ(Obj().ObjectFree(db->env, db->err, emp, OCI_OBJECTFREE_FORCE), OCI_ERROR);
  // The same code is expected throughout this file when a pointer is no longer known, for instance
  // for a freed iterator or DOM document.
  EXPECT_EQ(db->ErrorCode(), 21560);
  void* freedInd = nullptr;
  EXPECT_EQ(Obj().ObjectGetInd(db->env, db->err, emp, &freedInd), OCI_ERROR);
}

// VARRAYs and nested tables: appending, assigning, reading elements,
// deleting from a nested table and the bounds.
TEST_F(Objects, CollectionsAndNestedTables) {
  OCIType* phonesType = Type("PHONES_T");
  auto* phones = static_cast<OCIColl*>(New(phonesType, OCI_TYPECODE_NAMEDCOLLECTION));
  // The maximum is the limit declared in the type, 5, and does not depend on how many elements are
  // stored.
  EXPECT_EQ(Obj().CollMax(db->env, phones), 5);
  OCIInd notNull = OCI_IND_NOTNULL, null = OCI_IND_NULL;
  for (const char* number : {"111", "222", "333"})
    ASSERT_EQ(Obj().CollAppend(db->env, db->err, Text(number), &notNull, phones), OCI_SUCCESS) << db->Error();
  // A NULL element takes a place of its own: the size becomes 4, and index 3 exists with its
  // indicator set to NULL.
  ASSERT_EQ(Obj().CollAppend(db->env, db->err, Text(""), &null, phones), OCI_SUCCESS);
  // Indexes count from 0, so this replaces "222", the second element.
  ASSERT_EQ(Obj().CollAssignElem(db->env, db->err, 1, Text("2222"), &notNull, phones), OCI_SUCCESS);
  sb4 size = 0;
  Obj().CollSize(db->env, db->err, phones, &size);
  EXPECT_EQ(size, 4);
  boolean exists = 0;
  void* elem = nullptr;
  void* elemInd = nullptr;
  ASSERT_EQ(Obj().CollGetElem(db->env, db->err, phones, 1, &exists, &elem, &elemInd), OCI_SUCCESS);
  ASSERT_TRUE(exists);
  // For strings the element address is that of the slot which holds the OCIString pointer, so it
  // is dereferenced once. Numbers further down are read directly at the element address.
  EXPECT_EQ(Str(*static_cast<OCIString**>(elem)), "2222");
  ASSERT_EQ(Obj().CollGetElem(db->env, db->err, phones, 3, &exists, &elem, &elemInd), OCI_SUCCESS);
  EXPECT_EQ(*static_cast<OCIInd*>(elemInd), OCI_IND_NULL);
  // Reading past the end is not an error: the call succeeds and reports through `exists` that
  // nothing is there.
  ASSERT_EQ(Obj().CollGetElem(db->env, db->err, phones, 9, &exists, &elem, &elemInd), OCI_SUCCESS);
  EXPECT_FALSE(exists);

  // The bounds: an index past the end, and the VARRAY's limit of 5.
  EXPECT_EQ(Obj().CollAssignElem(db->env, db->err, 4, Text("x"), &notNull, phones), OCI_ERROR);
  // With four elements the indexes 0 to 3 can be assigned. Index 4 is one past the end, though
  // still within the limit of 5; the collection grows by appending instead.
  EXPECT_EQ(db->ErrorCode(), 22165);
  ASSERT_EQ(Obj().CollAppend(db->env, db->err, Text("555"), &notNull, phones), OCI_SUCCESS);
  EXPECT_EQ(Obj().CollAppend(db->env, db->err, Text("666"), &notNull, phones), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22909);
  Obj().CollSize(db->env, db->err, phones, &size);
  // The refused append must not have changed the size.
  EXPECT_EQ(size, 5);
  // Trimming takes two elements off the end, the NULL one and "555", and leaves "111", "2222" and
  // "333".
  ASSERT_EQ(Obj().CollTrim(db->env, db->err, 2, phones), OCI_SUCCESS);
  Obj().CollSize(db->env, db->err, phones, &size);
  EXPECT_EQ(size, 3);

  // A copy of a whole collection.
  auto* other = static_cast<OCIColl*>(New(phonesType, OCI_TYPECODE_NAMEDCOLLECTION));
  // The source comes first and the target second. Index 2 of the target is then "333", the last
  // element the trim left.
  ASSERT_EQ(Obj().CollAssign(db->env, db->err, phones, other), OCI_SUCCESS);
  ASSERT_EQ(Obj().CollGetElem(db->env, db->err, other, 2, &exists, &elem, &elemInd), OCI_SUCCESS);
  EXPECT_EQ(Str(*static_cast<OCIString**>(elem)), "333");

  // A nested table: deleting from the middle leaves the indexes of the others.
  auto* scores = static_cast<OCIColl*>(New(Type("SCORES_T"), OCI_TYPECODE_NAMEDCOLLECTION));
  for (int v : {10, 20, 30}) {
    OCINumber n = Number(v);
    ASSERT_EQ(Obj().CollAppend(db->env, db->err, &n, &notNull, scores), OCI_SUCCESS);
  }
  ASSERT_EQ(Obj().TableDelete(db->env, db->err, 1, scores), OCI_SUCCESS);
  // The place is already empty, so deleting it again is an error and not a silent success.
  EXPECT_EQ(Obj().TableDelete(db->env, db->err, 1, scores), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22160);
  EXPECT_EQ(Obj().TableDelete(db->env, db->err, 0, phones), OCI_ERROR);  // no nested table
  sb4 tableSize = 0;
  Obj().TableSize(db->env, db->err, scores, &tableSize);
  Obj().CollSize(db->env, db->err, scores, &size);
  // The two sizes differ on purpose: TableSize counts the elements that exist, CollSize also
  // counts the hole at index 1. A loop up to CollSize therefore has to check `exists`.
  EXPECT_EQ(tableSize, 2);
  EXPECT_EQ(size, 3);
  std::vector<int> seen;
  // Starting from -1 asks for the first element there is. The walk goes -1, 0, 2 and then finds
  // nothing more, so it steps over the deleted index 1.
  for (sb4 index = -1;;) {
    sb4 next = 0;
    ASSERT_EQ(Obj().TableNext(db->env, db->err, index, scores, &next, &exists), OCI_SUCCESS);
    if (!exists) break;
    Obj().CollGetElem(db->env, db->err, scores, next, &exists, &elem, &elemInd);
    seen.push_back(Int(static_cast<OCINumber*>(elem)));
    index = next;
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 30}));
}

// Object, VARRAY and nested-table columns: values bound into an insert are
// fetched back equal through object defines; NULL stays NULL.
TEST_F(Objects, ColumnsRoundTripThroughBindsAndDefines) {
  // Each nested-table column needs a named storage table. The VARRAY inside team_t needs none.
  ASSERT_EQ(db->Exec("CREATE TABLE teams (id NUMBER, team team_t, staff staff_t, scores scores_t) "
                     "NESTED TABLE staff STORE AS staff_nt NESTED TABLE scores STORE AS scores_nt"),
            OCI_SUCCESS)
      << db->Error();
  OCIType* teamType = Type("TEAM_T");
  OCIType* staffType = Type("STAFF_T");
  OCIType* scoresType = Type("SCORES_T");
  OCIType* empType = Type("EMP_T");

  void* team = New(teamType);
  // A path of two names reaches into the embedded object: LEAD first, then its NAME.
  const OraText* leadName[] = {T("LEAD"), T("NAME")};
  ub4 leadLengths[] = {4, 4};
  ASSERT_EQ(Obj().ObjectSetAttr(db->env, db->err, team, nullptr, nullptr, leadName, leadLengths, 2, nullptr, 0,
                                OCI_IND_NOTNULL, nullptr, Text("Іра")),
            OCI_SUCCESS)
      << db->Error();
  Ind(team)[1] = OCI_IND_NOTNULL;  // the lead exists
  const OraText* phonesName[] = {T("PHONES")};
  ub4 phonesLength[] = {6};
  void* phones = nullptr;
  OCIInd status = 0;
  // For an embedded collection the value address is the collection itself, so it can be filled in
  // place by the append below. A string attribute gives the address of a pointer instead.
  ASSERT_EQ(Obj().ObjectGetAttr(db->env, db->err, team, nullptr, nullptr, phonesName, phonesLength, 1, nullptr, 0,
                                &status, nullptr, &phones, nullptr),
            OCI_SUCCESS);
  OCIInd notNull = OCI_IND_NOTNULL;
  Obj().CollAppend(db->env, db->err, Text("101"), &notNull, static_cast<OCIColl*>(phones));
  // The phones were already appended in place, so there is no value to pass; this call just marks
  // the attribute as not NULL.
  ASSERT_EQ(SetAttr(team, "PHONES", OCI_IND_NOTNULL, nullptr), OCI_SUCCESS);

  auto* staff = static_cast<OCIColl*>(New(staffType, OCI_TYPECODE_NAMEDCOLLECTION));
  void* emp = New(empType);
  ASSERT_EQ(SetAttr(emp, "NAME", OCI_IND_NOTNULL, Text("Bo")), OCI_SUCCESS);
  // No indicator is passed for the object. The fetched element below has its name present and its
  // salary NULL, just as emp had them, so its own indicators are what count.
  ASSERT_EQ(Obj().CollAppend(db->env, db->err, emp, nullptr, staff), OCI_SUCCESS) << db->Error();
  auto* scores = static_cast<OCIColl*>(New(scoresType, OCI_TYPECODE_NAMEDCOLLECTION));
  OCINumber seven = Number(7);
  Obj().CollAppend(db->env, db->err, &seven, &notNull, scores);

  const OciApi& oci = Oci();
  OCIStmt* insert = db->Prepare("INSERT INTO teams VALUES (1, :team, :staff, :scores)");
  OCIBind* b[3] = {};
  // The bind takes the address of each pointer, not the instance, so this array has to stay alive
  // and unchanged until the insert has been executed.
  void* values[3] = {team, staff, scores};
  OCIType* types[3] = {teamType, staffType, scoresType};
  const char* names[3] = {":team", ":staff", ":scores"};
  for (int i = 0; i < 3; ++i) {
    // A named type is bound in two steps: BindByName declares the placeholder without a buffer,
    // then BindObject supplies the type and the instance. A name length of -1 means that the name
    // ends at its zero byte.
    ASSERT_EQ(oci.BindByName(insert, &b[i], db->err, T(names[i]), -1, nullptr, 0, SQLT_NTY, nullptr, nullptr,
                             nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS)
        << db->Error();
    ASSERT_EQ(Obj().BindObject(b[i], db->err, types[i], &values[i], nullptr, nullptr, nullptr), OCI_SUCCESS)
        << db->Error();
  }
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  // A second row whose object, VARRAY and nested-table columns are left NULL, for the last check
  // of this test.
  ASSERT_EQ(db->Exec("INSERT INTO teams (id) VALUES (2)"), OCI_SUCCESS);

  OCIStmt* query = db->Prepare("SELECT team, staff, scores FROM teams ORDER BY id");
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  OCIDefine* d[3] = {};
  // The pointers start as null, so the library makes the instances itself at the first fetch. The
  // third array receives their indicators.
  void* got[3] = {};
  void* gotInd[3] = {};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(oci.DefineByPos(query, &d[i], db->err, static_cast<ub4>(i + 1), nullptr, 0, SQLT_NTY, nullptr, nullptr,
                              nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    // As with the bind, DefineByPos just names the column and its form; DefineObject says where
    // the instance pointer and its indicators go.
    ASSERT_EQ(Obj().DefineObject(d[i], db->err, types[i], &got[i], nullptr, &gotInd[i], nullptr), OCI_SUCCESS);
  }
  // The column describes as a named type.
  OCIParam* column = nullptr;
  ASSERT_EQ(oci.ParamGet(query, OCI_HTYPE_STMT, db->err, reinterpret_cast<void**>(&column), 1), OCI_SUCCESS);
  ub2 dataType = 0;
  OraText* typeName = nullptr;
  ub4 typeNameLength = 0;
  oci.AttrGet(column, OCI_DTYPE_PARAM, &dataType, nullptr, OCI_ATTR_DATA_TYPE, db->err);
  oci.AttrGet(column, OCI_DTYPE_PARAM, &typeName, &typeNameLength, OCI_ATTR_TYPE_NAME, db->err);
  EXPECT_EQ(dataType, SQLT_NTY);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(typeName), typeNameLength), "TEAM_T");

  ASSERT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  ASSERT_NE(got[0], nullptr);
  // The fetched value must be an instance of its own and not the one that was bound.
  EXPECT_NE(got[0], team);
  OCIInd* teamInd = static_cast<OCIInd*>(gotInd[0]);
  EXPECT_EQ(teamInd[0], OCI_IND_NOTNULL);
  // `phones` is reused here as a plain pointer and receives the address of the lead's name slot,
  // which is why it is read as a pointer to an OCIString pointer.
  ASSERT_EQ(Obj().ObjectGetAttr(db->env, db->err, got[0], nullptr, nullptr, leadName, leadLengths, 2, nullptr, 0,
                                &status, nullptr, &phones, nullptr),
            OCI_SUCCESS);
  EXPECT_EQ(status, OCI_IND_NOTNULL);
  EXPECT_EQ(Str(*static_cast<OCIString**>(phones)), "Іра");
  ASSERT_EQ(Obj().ObjectGetAttr(db->env, db->err, got[0], nullptr, nullptr, phonesName, phonesLength, 1, nullptr, 0,
                                &status, nullptr, &phones, nullptr),
            OCI_SUCCESS);
  boolean exists = 0;
  void* elem = nullptr;
  Obj().CollGetElem(db->env, db->err, static_cast<OCIColl*>(phones), 0, &exists, &elem, nullptr);
  ASSERT_TRUE(exists);
  EXPECT_EQ(Str(*static_cast<OCIString**>(elem)), "101");
  sb4 size = 0;
  Obj().CollSize(db->env, db->err, static_cast<OCIColl*>(got[1]), &size);
  EXPECT_EQ(size, 1);
  void* elemInd = nullptr;
  Obj().CollGetElem(db->env, db->err, static_cast<OCIColl*>(got[1]), 0, &exists, &elem, &elemInd);
  OCIString* empName = nullptr;
  std::memcpy(&empName, elem, sizeof empName);
  EXPECT_EQ(Str(empName), "Bo");
  // The element's indicators are a list of their own: 0 for the whole employee, 1 for the name, 2
  // for the salary, which was never set.
  EXPECT_EQ(static_cast<OCIInd*>(elemInd)[1], OCI_IND_NOTNULL);
  EXPECT_EQ(static_cast<OCIInd*>(elemInd)[2], OCI_IND_NULL);
  Obj().CollGetElem(db->env, db->err, static_cast<OCIColl*>(got[2]), 0, &exists, &elem, nullptr);
  EXPECT_EQ(Int(static_cast<OCINumber*>(elem)), 7);

  // The second row's NULLs reuse the same instances, marked null.
  void* first = got[0];
  ASSERT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(got[0], first);
  EXPECT_EQ(static_cast<OCIInd*>(gotInd[0])[0], OCI_IND_NULL);
  EXPECT_EQ(*static_cast<OCIInd*>(gotInd[1]), OCI_IND_NULL);
}

// Unknown types, wrong values for a typed column and types in use are
// refused, and the stored data stays as it was.
TEST_F(Objects, RefusalsLeaveTheDatabaseIntact) {
  OCIType* tdo = nullptr;
  // The name has nine characters, and no type is called so: ORA-04043, object does not exist.
  EXPECT_EQ(Obj().TypeByName(db->env, db->err, db->svc, nullptr, 0, T("NO_SUCH_T"), 9, nullptr, 0,
                             OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &tdo),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 4043);
  EXPECT_EQ(db->Exec("CREATE TYPE bad_t AS OBJECT (x no_such_t)"), OCI_ERROR);
  // Three ways for a CREATE TYPE to fail, each with its own code: an attribute of an unknown type,
  // a name already taken, and an element type that a collection cannot hold.
  EXPECT_EQ(db->ErrorCode(), 22303);
  EXPECT_EQ(db->Exec("CREATE TYPE emp_t AS OBJECT (x NUMBER)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 955);
  EXPECT_EQ(db->Exec("CREATE TYPE clobs_t AS TABLE OF CLOB"), OCI_ERROR);  // descriptors only as attributes
  EXPECT_EQ(db->ErrorCode(), 902);

  // This column makes the table depend on emp_t, which is what blocks the DROP and the CREATE OR
  // REPLACE below.
  ASSERT_EQ(db->Exec("CREATE TABLE people (id NUMBER, who emp_t)"), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Exec("INSERT INTO people VALUES (1, 'Ann')"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 932);
  EXPECT_EQ(db->Exec("DROP TYPE emp_t"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2303);
  EXPECT_EQ(db->Exec("CREATE OR REPLACE TYPE emp_t AS OBJECT (x NUMBER)"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 2303);
  // The type still describes as before; a value of another type is refused by the bind.
  OCIType* emp = Type("EMP_T");
  ASSERT_NE(emp, nullptr);
  OCIStmt* insert = db->Prepare("INSERT INTO people VALUES (2, :who)");
  OCIBind* b = nullptr;
  void* phones = New(Type("PHONES_T"), OCI_TYPECODE_NAMEDCOLLECTION);
  // Both bind calls succeed although the instance is a collection and the declared type an object.
  // The two are compared when the statement runs, so the refusal comes from StmtExecute.
  ASSERT_EQ(Oci().BindByName(insert, &b, db->err, T(":who"), -1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, 0,
                             nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Obj().BindObject(b, db->err, emp, &phones, nullptr, nullptr, nullptr), OCI_SUCCESS);
  EXPECT_EQ(Oci().StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
  // Neither the insert of a string nor the one with the wrong instance may have left a row behind.
  EXPECT_EQ(db->Rows("SELECT count(*) FROM people"), (std::vector<std::vector<std::string>>{{"0"}}));

  // Once nothing uses them, types go.
  ASSERT_EQ(db->Exec("DROP TABLE people"), OCI_SUCCESS);
  EXPECT_EQ(db->Exec("DROP TYPE emp_t"), OCI_ERROR);  // team_t and staff_t still use it
  // Users go before what they use: staff_t and team_t contain emp_t, so it can only go last.
  for (const char* ddl : {"DROP TYPE staff_t", "DROP TYPE team_t", "DROP TYPE emp_t"})
    EXPECT_EQ(db->Exec(ddl), OCI_SUCCESS) << ddl << ": " << db->Error();
  // A second DROP must report that the type does not exist, which shows that the one before really
  // removed it.
  EXPECT_EQ(db->Exec("DROP TYPE emp_t"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 4043);
}

// LOB, time-stamp and interval attributes: pointer-sized descriptor slots
// owned by the instance, typed as a 9.2 client reports them, stored with
// the row and defined back equal; a locator that refers to nothing is
// refused and leaves the instance as it was.
TEST_F(Objects, LobTimeStampAndIntervalAttributes) {
  ASSERT_EQ(db->Exec("CREATE TYPE doc_t AS OBJECT (id NUMBER, body CLOB, pic BLOB, at TIMESTAMP, span INTERVAL DAY "
                     "TO SECOND)"),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(db->Exec("CREATE TABLE docs (id NUMBER, d doc_t)"), OCI_SUCCESS) << db->Error();
  OCIType* doc = Type("DOC_T");
  ASSERT_NE(doc, nullptr);
  {
    OCIDescribe* dsc = nullptr;
    ASSERT_EQ(Oci().HandleAlloc(db->env, reinterpret_cast<void**>(&dsc), OCI_HTYPE_DESCRIBE, 0, nullptr), OCI_SUCCESS);
    ASSERT_EQ(Oci().DescribeAny(db->svc, db->err, const_cast<char*>("DOC_T"), 5, OCI_OTYPE_NAME, OCI_DEFAULT,
                                OCI_PTYPE_TYPE, dsc),
              OCI_SUCCESS)
        << db->Error();
    OCIParam* p = nullptr;
    OCIParam* list = nullptr;
    Oci().AttrGet(dsc, OCI_HTYPE_DESCRIBE, &p, nullptr, OCI_ATTR_PARAM, db->err);
    Oci().AttrGet(p, OCI_DTYPE_PARAM, &list, nullptr, OCI_ATTR_LIST_TYPE_ATTRS, db->err);
    // The codes expected in the order of the attributes. The data type and the type code are read
    // separately and must agree for each of them.
    const ub2 codes[] = {OCI_TYPECODE_NUMBER, OCI_TYPECODE_CLOB, OCI_TYPECODE_BLOB, SQLT_TIMESTAMP, SQLT_INTERVAL_DS};
    for (ub4 i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      OCIParam* a = nullptr;
      ASSERT_EQ(Oci().ParamGet(list, OCI_DTYPE_PARAM, db->err, reinterpret_cast<void**>(&a), i + 1), OCI_SUCCESS);
      ub2 type = 0;
      OCITypeCode code = 0;
      Oci().AttrGet(a, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, db->err);
      Oci().AttrGet(a, OCI_DTYPE_PARAM, &code, nullptr, OCI_ATTR_TYPECODE, db->err);
      EXPECT_EQ(type, codes[i]);
      EXPECT_EQ(code, codes[i]);
    }
    Oci().HandleFree(dsc, OCI_HTYPE_DESCRIBE);
  }
  void* value = New(doc);
  // Returns the address of an attribute's place in the instance. It captures `value` by reference,
  // so after `value` is pointed at the fetched instance further down, the same calls read from
  // that one.
  auto slot = [&](const char* name) {
    const OraText* names[] = {T(name)};
    ub4 lengths[] = {static_cast<ub4>(std::strlen(name))};
    OCIInd status = OCI_IND_NOTNULL;
    void* place = nullptr;
    EXPECT_EQ(Obj().ObjectGetAttr(db->env, db->err, value, nullptr, nullptr, names, lengths, 1, nullptr, 0, &status,
                                  nullptr, &place, nullptr),
              OCI_SUCCESS)
        << db->Error();
    return place;
  };
  // The slots sit pointer-aligned after the inline number, each a descriptor.
  auto* area = static_cast<unsigned char*>(value);
  // The inline number takes 22 bytes, which with 8-byte pointers rounds up to 24, where BODY
  // begins.
  EXPECT_EQ(static_cast<unsigned char*>(slot("BODY")) - area, static_cast<ptrdiff_t>(OCIInstanceAlign(OCI_NUMBER_SIZE)));
  // AT and SPAN are neighbours in the type, so their slots lie exactly one pointer apart.
  EXPECT_EQ(static_cast<unsigned char*>(slot("SPAN")) - static_cast<unsigned char*>(slot("AT")),
            static_cast<ptrdiff_t>(OCI_INSTANCE_POINTER_SIZE));
  // A new instance already comes with a descriptor in the slot, before any value has been set.
  ASSERT_NE(*static_cast<void**>(slot("BODY")), nullptr);

  auto& oci = Oci();
  // Allocates a descriptor that belongs to the test, separate from those in the instance. The test
  // fills these and then hands them to SetAttr.
  auto descriptor = [&](ub4 type) {
    void* p = nullptr;
    EXPECT_EQ(oci.DescriptorAlloc(db->env, &p, type, 0, nullptr), OCI_SUCCESS);
    return p;
  };
  auto* text = static_cast<OCILobLocator*>(descriptor(OCI_DTYPE_LOB));
  auto* bytes = static_cast<OCILobLocator*>(descriptor(OCI_DTYPE_LOB));
  // A new locator refers to no LOB until one is made for it, and only then can it be written. The
  // CLOB is given a character set form; the BLOB has none.
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, text, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, FALSE,
                                   OCI_DURATION_SESSION),
            OCI_SUCCESS);
  ASSERT_EQ(oci.LobCreateTemporary(db->svc, db->err, bytes, 0, 0, OCI_TEMP_BLOB, FALSE, OCI_DURATION_SESSION),
            OCI_SUCCESS);
  std::string body = "Grüße";
  // The amount is counted in bytes: in UTF-8 these five letters take seven, since two of them need
  // two bytes each.
  ub4 amount = static_cast<ub4>(body.size());
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, text, &amount, 1, body.data(), amount, OCI_ONE_PIECE, nullptr, nullptr, 0,
                         0),
            OCI_SUCCESS)
      << db->Error();
  // The zero byte at the front and the 0xFF at the end would not survive if the BLOB were handled
  // as text.
  char pic[] = {0, 1, 2, '\xFF'};
  amount = sizeof pic;
  ASSERT_EQ(oci.LobWrite(db->svc, db->err, bytes, &amount, 1, pic, amount, OCI_ONE_PIECE, nullptr, nullptr, 0, 0),
            OCI_SUCCESS)
      << db->Error();
  void* at = descriptor(OCI_DTYPE_TIMESTAMP);
  // The fraction is in nanoseconds: 123456000 is .123456 of a second, six decimal places, which is
  // what a plain TIMESTAMP keeps.
  ASSERT_EQ(oci.DateTimeConstruct(db->env, db->err, static_cast<OCIDateTime*>(at), 1999, 12, 31, 8, 30, 0, 123456000,
                                  nullptr, 0),
            OCI_SUCCESS);
  void* span = descriptor(OCI_DTYPE_INTERVAL_DS);
  // One day, two hours, three minutes and 4.5 seconds, with a minus sign for the whole interval;
  // 13 is the length of the text.
  ASSERT_EQ(oci.IntervalFromText(db->env, db->err, T("-1 02:03:04.5"), 13, static_cast<OCIInterval*>(span)),
            OCI_SUCCESS)
      << db->Error();
  OCINumber id = Number(7);
  ASSERT_EQ(SetAttr(value, "ID", OCI_IND_NOTNULL, &id), OCI_SUCCESS);
  ASSERT_EQ(SetAttr(value, "BODY", OCI_IND_NOTNULL, text), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(value, "PIC", OCI_IND_NOTNULL, bytes), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(value, "AT", OCI_IND_NOTNULL, at), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(value, "SPAN", OCI_IND_NOTNULL, span), OCI_SUCCESS) << db->Error();

  // Refusals: a locator that refers to nothing, a BLOB into a CLOB, an
  // interval of the other kind; the attribute keeps its value.
  void* fresh = descriptor(OCI_DTYPE_LOB);
  void* yearMonth = descriptor(OCI_DTYPE_INTERVAL_YM);
  // A value of the wrong kind, the attribute it is offered to and the expected code. The last case
  // passes the address of a number where a time-stamp descriptor belongs.
  struct Refusal {
    const char* name;
    const char* attr;
    const void* value;
    int code;
  } refusals[] = {{"fresh locator", "BODY", fresh, 22275},
                  {"BLOB into CLOB", "BODY", bytes, 932},
                  {"year-month into day-second", "SPAN", yearMonth, 932},
                  {"no descriptor", "AT", &id, 21560}};
  // These run after the good values were set and before the insert, so the row fetched below also
  // proves that no refused value got into the instance.
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetAttr(value, c.attr, OCI_IND_NOTNULL, c.value), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), c.code);
  }

  OCIStmt* insert = db->Prepare("INSERT INTO docs VALUES (1, :d)");
  OCIBind* b = nullptr;
  ASSERT_EQ(oci.BindByName(insert, &b, db->err, T(":d"), -1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, 0,
                           nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Obj().BindObject(b, db->err, doc, &value, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(oci.StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();

  OCIStmt* query = db->Prepare("SELECT d FROM docs WHERE id = 1");
  ASSERT_EQ(oci.StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  OCIDefine* d = nullptr;
  void* got = nullptr;
  ASSERT_EQ(oci.DefineByPos(query, &d, db->err, 1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Obj().DefineObject(d, db->err, doc, &got, nullptr, nullptr, nullptr), OCI_SUCCESS);
  ASSERT_EQ(oci.StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  // From here on slot() looks into the fetched instance instead of the one that was bound.
  value = got;
  char buffer[64] = {};
  // The amount goes in as 0 and comes back as the number of bytes read, which then gives the
  // length of the string to compare.
  amount = 0;
  auto* gotText = *static_cast<OCILobLocator**>(slot("BODY"));
  ASSERT_EQ(oci.LobRead(db->svc, db->err, gotText, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, 0),
            OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(std::string(buffer, amount), body);
  amount = 0;
  auto* gotBytes = *static_cast<OCILobLocator**>(slot("PIC"));
  ASSERT_EQ(oci.LobRead(db->svc, db->err, gotBytes, &amount, 1, buffer, sizeof buffer, nullptr, nullptr, 0, 0),
            OCI_SUCCESS)
      << db->Error();
  // Compared by length and not as a C string, because the first byte is zero.
  EXPECT_EQ(std::string(buffer, amount), std::string(pic, sizeof pic));
  ub4 nanos = 0;
  ub1 hour = 0, minute = 0, second = 0;
  ASSERT_EQ(oci.DateTimeGetTime(db->env, db->err, *static_cast<OCIDateTime**>(slot("AT")), &hour, &minute, &second,
                                &nanos),
            OCI_SUCCESS);
  EXPECT_EQ(std::vector<int>({hour, minute, second}), std::vector<int>({8, 30, 0}));
  EXPECT_EQ(nanos, 123456000u);
  sb4 days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  ASSERT_EQ(oci.IntervalGetDaySecond(db->env, db->err, &days, &hours, &minutes, &seconds, &fraction,
                                     *static_cast<OCIInterval**>(slot("SPAN"))),
            OCI_SUCCESS);
  // The sign belongs to every field: minus one day, minus two hours and so on, and the half second
  // is -500000000 nanoseconds.
  EXPECT_EQ(std::vector<int>({days, hours, minutes, seconds, fraction}), std::vector<int>({-1, -2, -3, -4, -500000000}));
}

// In queries: attributes of object columns through an alias (p.addr.city),
// VALUE(alias) of an object-table row and DEREF of a REF, which gives NULL
// for a NULL REF and for one whose row is gone; and their refusals.
TEST_F(Objects, AttributesValueAndDerefInQueries) {
  using Rows = std::vector<std::vector<std::string>>;
  // The statements build on one another: types, the object table with its rows, then REFs to those
  // rows. Bob has no address at all, while Cid has one whose city is NULL; the queries must tell
  // the two apart.
  for (const char* sql :
       {"CREATE TYPE addr_t AS OBJECT (city VARCHAR2(30), zip NUMBER(5))",
        "CREATE TYPE person_t AS OBJECT (name VARCHAR2(20), addr addr_t, born DATE)",
        "CREATE TABLE people OF person_t",
        "INSERT INTO people VALUES ('Ann', addr_t('Lviv', 79000), TO_DATE('2000-01-02', 'YYYY-MM-DD'))",
        "INSERT INTO people VALUES ('Bob', NULL, NULL)", "INSERT INTO people VALUES ('Cid', addr_t(NULL, 1), NULL)",
        "CREATE TABLE owners (id NUMBER, who REF person_t)",
        "INSERT INTO owners SELECT 1, REF(p) FROM people p WHERE p.name = 'Ann'",
        "INSERT INTO owners SELECT 2, REF(p) FROM people p WHERE p.name = 'Bob'",
        "INSERT INTO owners SELECT 3, REF(p) FROM people p WHERE p.name = 'Cid'", "INSERT INTO owners VALUES (4, NULL)",
        "CREATE TABLE copies (id NUMBER, p person_t)"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();

  // Bob's zip is NULL because his whole address is, and NULL + 1 stays NULL. Cid's address exists
  // with zip 1, so the sum gives 2 although the city is NULL.
  EXPECT_EQ(db->Rows("SELECT p.name, p.addr.city, p.addr.zip + 1, TO_CHAR(p.born, 'DD.MM.YYYY') FROM people p "
                     "ORDER BY p.name"),
            (Rows{{"Ann", "Lviv", "79001", "02.01.2000"}, {"Bob", "<null>", "<null>", "<null>"},
                  {"Cid", "<null>", "2", "<null>"}}));
  EXPECT_EQ(db->Rows("SELECT p.name FROM people p WHERE p.addr.city = 'Lviv'"), (Rows{{"Ann"}}));
  // A path through a REF column follows the REF by itself, without DEREF. For owner 4, whose REF
  // is NULL, the attributes are NULL and the row is still returned.
  EXPECT_EQ(db->Rows("SELECT o.id, o.who.name, o.who.addr.city FROM owners o ORDER BY o.id"),
            (Rows{{"1", "Ann", "Lviv"}, {"2", "Bob", "<null>"}, {"3", "Cid", "<null>"}, {"4", "<null>", "<null>"}}));

  // Leaves owner 3 with a REF to a row that is gone.
  ASSERT_EQ(db->Exec("DELETE FROM people p WHERE p.name = 'Cid'"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO copies SELECT o.id, DEREF(o.who) FROM owners o"), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(db->Exec("INSERT INTO copies SELECT 5, VALUE(p) FROM people p WHERE p.name = 'Ann'"), OCI_SUCCESS)
      << db->Error();
  // Rows 3 and 4 reach the same result in different ways: one REF points to a deleted row, the
  // other was NULL from the start. Both give a NULL object and no error. Row 5 was copied by
  // VALUE, without a REF.
  EXPECT_EQ(db->Rows("SELECT c.id, c.p.name, c.p.addr.city FROM copies c ORDER BY c.id"),
            (Rows{{"1", "Ann", "Lviv"},
                  {"2", "Bob", "<null>"},
                  {"3", "<null>", "<null>"},
                  {"4", "<null>", "<null>"},
                  {"5", "Ann", "Lviv"}}));

  // Queries that must not run. 904 is an invalid identifier, 22806 something that is no object or
  // REF, and 909 a wrong number of arguments.
  struct Refusal {
    const char* name;
    const char* sql;
    sb4 code;
  } refusals[] = {
      {"unknown attribute", "SELECT p.addr.nope FROM people p", 904},
      {"a step through a string", "SELECT p.name.first FROM people p", 904},
      {"attributes need an alias", "SELECT addr.city FROM people", 904},
      {"VALUE of a relational table", "SELECT VALUE(o) FROM owners o", 22806},
      {"DEREF of a number", "SELECT DEREF(o.id) FROM owners o", 22806},
      {"DEREF of two values", "SELECT DEREF(o.who, o.who) FROM owners o", 909},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(db->Exec(r.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), r.code) << db->Error();
  }
  // The table still holds the five rows copied before the refusals.
  EXPECT_EQ(db->Rows("SELECT count(*) FROM copies"), (Rows{{"5"}}));
}

// RAW attributes: hex texts in the constructor, bytes through OCIRaw in an
// instance, bound and defined, read back in SQL; too long and malformed
// values are refused and nothing is stored.
TEST_F(Objects, RawAttributesKeepTheirBytes) {
  using Rows = std::vector<std::vector<std::string>>;
  // The second hex digit pair is written in lower case here; the query below must give it back as
  // "0A0B".
  for (const char* sql : {"CREATE TYPE tagged_t AS OBJECT (tag VARCHAR2(10), data RAW(4))",
                          "CREATE TABLE things (id NUMBER, t tagged_t)",
                          "INSERT INTO things VALUES (1, tagged_t('a', '0A0b'))",
                          "INSERT INTO things VALUES (2, tagged_t('b', NULL))"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();

  OCIType* tagged = Type("TAGGED_T");
  void* thing = New(tagged);
  // The leading zero would end the value if it were treated as text, and 0xFF would not be valid
  // UTF-8.
  const ub1 bytes[] = {0x00, 0xFF, 0x10};
  OCIRaw* raw = nullptr;
  // The null pointer makes the call allocate a new OCIRaw, which is then set as the attribute just
  // like a string.
  ASSERT_EQ(Obj().RawAssignBytes(db->env, db->err, bytes, sizeof bytes, &raw), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(thing, "DATA", OCI_IND_NOTNULL, raw), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(SetAttr(thing, "TAG", OCI_IND_NOTNULL, Text("c")), OCI_SUCCESS) << db->Error();
  OCIStmt* insert = db->Prepare("INSERT INTO things VALUES (3, :t)");
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().BindByName(insert, &b, db->err, T(":t"), -1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, 0,
                             nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Obj().BindObject(b, db->err, tagged, &thing, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Oci().StmtExecute(db->svc, insert, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(db->Rows("SELECT x.id, x.t.tag, RAWTOHEX(x.t.data) FROM things x ORDER BY x.id"),
            (Rows{{"1", "a", "0A0B"}, {"2", "b", "<null>"}, {"3", "c", "00FF10"}}));

  // Defined into an instance, the attribute is an OCIRaw with the bytes.
  OCIStmt* query = db->Prepare("SELECT t FROM things WHERE id = 1");
  ASSERT_EQ(Oci().StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  OCIDefine* d = nullptr;
  void* got = nullptr;
  ASSERT_EQ(Oci().DefineByPos(query, &d, db->err, 1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  ASSERT_EQ(Obj().DefineObject(d, db->err, tagged, &got, nullptr, nullptr, nullptr), OCI_SUCCESS);
  ASSERT_EQ(Oci().StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  const OraText* dataName[] = {T("DATA")};
  ub4 dataLength[] = {4};
  OCIInd status = OCI_IND_NULL;
  void* value = nullptr;
  ASSERT_EQ(Obj().ObjectGetAttr(db->env, db->err, got, nullptr, nullptr, dataName, dataLength, 1, nullptr, 0, &status,
                                nullptr, &value, nullptr),
            OCI_SUCCESS);
  EXPECT_EQ(status, OCI_IND_NOTNULL);
  // The slot holds a pointer to the OCIRaw, so it is dereferenced once before its size and bytes
  // can be read.
  OCIRaw* fetched = *static_cast<OCIRaw**>(value);
  ASSERT_EQ(Obj().RawSize(db->env, fetched), 2u);
  EXPECT_EQ(Obj().RawPtr(db->env, fetched)[0], 0x0A);
  EXPECT_EQ(Obj().RawPtr(db->env, fetched)[1], 0x0B);

  // Constructor calls that must fail: '0102030405' is five bytes for a RAW(4), and G is no
  // hexadecimal digit.
  struct Refusal {
    const char* name;
    const char* sql;
    sb4 code;
  } refusals[] = {
      {"five bytes in RAW(4)", "INSERT INTO things VALUES (4, tagged_t('d', '0102030405'))", 1401},
      {"not hex", "INSERT INTO things VALUES (4, tagged_t('d', '0G'))", 1465},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(db->Exec(r.sql), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), r.code) << db->Error();
  }
  EXPECT_EQ(db->Rows("SELECT count(*) FROM things"), (Rows{{"3"}}));
}

// Collections of collections: made by nested constructors, fetched with
// their inner collections as elements, changed and written back whole; an
// inner VARRAY keeps its limit.
TEST_F(Objects, CollectionsOfCollections) {
  // The row type must exist before the type that collects it, and both before the table. The
  // stored grid has three rows: two numbers, one number and NULL.
  for (const char* sql : {"CREATE TYPE row_t AS VARRAY(3) OF NUMBER", "CREATE TYPE grid_t AS TABLE OF row_t",
                          "CREATE TABLE grids (id NUMBER, g grid_t) NESTED TABLE g STORE AS grid_nt",
                          "INSERT INTO grids VALUES (1, grid_t(row_t(1, 2), row_t(3), NULL))"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  // The inner type allows three numbers, so a row with four must be refused even though the outer
  // nested table has no limit.
  EXPECT_EQ(db->Exec("INSERT INTO grids VALUES (2, grid_t(row_t(1, 2, 3, 4)))"), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22909);
  OCIType* gridType = Type("GRID_T");
  OCIType* rowType = Type("ROW_T");

  // The grid as lists of numbers; a null row is "-".
  auto read = [&](void* grid) {
    std::vector<std::string> rows;
    sb4 size = 0;
    Obj().CollSize(db->env, db->err, static_cast<OCIColl*>(grid), &size);
    for (sb4 i = 0; i < size; ++i) {
      boolean exists = 0;
      void* elem = nullptr;
      void* ind = nullptr;
      EXPECT_EQ(Obj().CollGetElem(db->env, db->err, static_cast<OCIColl*>(grid), i, &exists, &elem, &ind), OCI_SUCCESS);
      // The indicator is looked at first. A NULL row becomes "-" and is not opened as a
      // collection.
      if (*static_cast<OCIInd*>(ind) != OCI_IND_NOTNULL) {
        rows.push_back("-");
        continue;
      }
      std::string row;
      sb4 count = 0;
      // An element that is a collection is given by its own address, so it can be passed on to the
      // collection calls directly.
      Obj().CollSize(db->env, db->err, static_cast<OCIColl*>(elem), &count);
      for (sb4 j = 0; j < count; ++j) {
        void* number = nullptr;
        Obj().CollGetElem(db->env, db->err, static_cast<OCIColl*>(elem), j, &exists, &number, nullptr);
        row += (j ? "," : "") + std::to_string(Int(static_cast<OCINumber*>(number)));
      }
      rows.push_back(row);
    }
    return rows;
  };
  // Each call prepares a new statement and starts from a null pointer, so it returns a new
  // instance. Reading the table again at the end therefore cannot just show the grid changed in
  // memory.
  auto fetch = [&] {
    OCIStmt* query = db->Prepare("SELECT g FROM grids WHERE id = 1");
    EXPECT_EQ(Oci().StmtExecute(db->svc, query, db->err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    OCIDefine* d = nullptr;
    void* grid = nullptr;
    Oci().DefineByPos(query, &d, db->err, 1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, OCI_DEFAULT);
    Obj().DefineObject(d, db->err, gridType, &grid, nullptr, nullptr, nullptr);
    EXPECT_EQ(Oci().StmtFetch(query, db->err, 1, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    return grid;
  };
  void* grid = fetch();
  EXPECT_EQ(read(grid), (std::vector<std::string>{"1,2", "3", "-"}));

  // A new row appended, the first one replaced, the inner limit kept.
  auto* row = static_cast<OCIColl*>(New(rowType, OCI_TYPECODE_NAMEDCOLLECTION));
  OCIInd notNull = OCI_IND_NOTNULL;
  for (int v : {7, 8, 9}) {
    OCINumber n = Number(v);
    ASSERT_EQ(Obj().CollAppend(db->env, db->err, &n, &notNull, row), OCI_SUCCESS) << db->Error();
  }
  OCINumber ten = Number(10);
  EXPECT_EQ(Obj().CollAppend(db->env, db->err, &ten, &notNull, row), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 22909);
  auto* target = static_cast<OCIColl*>(grid);
  ASSERT_EQ(Obj().CollAppend(db->env, db->err, row, &notNull, target), OCI_SUCCESS) << db->Error();
  // The same row is used twice: appended as index 3 and then assigned over index 0. Index 1 and
  // the NULL at index 2 stay as they were.
  ASSERT_EQ(Obj().CollAssignElem(db->env, db->err, 0, row, &notNull, target), OCI_SUCCESS) << db->Error();
  void* phones = New(Type("PHONES_T"), OCI_TYPECODE_NAMEDCOLLECTION);
  // Both are named collections, so a check of the general kind would let it pass; the exact
  // element type has to match.
  EXPECT_EQ(Obj().CollAppend(db->env, db->err, phones, &notNull, target), OCI_ERROR) << "a row of another type";
  EXPECT_EQ(db->ErrorCode(), 932);
  EXPECT_EQ(read(grid), (std::vector<std::string>{"7,8,9", "3", "-", "7,8,9"}));

  OCIStmt* update = db->Prepare("UPDATE grids SET g = :g WHERE id = 1");
  OCIBind* b = nullptr;
  ASSERT_EQ(Oci().BindByName(update, &b, db->err, T(":g"), -1, nullptr, 0, SQLT_NTY, nullptr, nullptr, nullptr, 0,
                             nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  // The whole grid is written back as one value, with its NULL row and the replaced one. The
  // instance came from a define and is now used for a bind.
  ASSERT_EQ(Obj().BindObject(b, db->err, gridType, &grid, nullptr, nullptr, nullptr), OCI_SUCCESS);
  ASSERT_EQ(Oci().StmtExecute(db->svc, update, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(read(fetch()), (std::vector<std::string>{"7,8,9", "3", "-", "7,8,9"}));
}

// XMLTYPE values from strings, their stream in pieces, and the refusals:
// text that is no document, an unknown source, a stream not opened.
TEST_F(Objects, XmlValuesAndTheirStream) {
  // Texts with the answer whether each is a well-formed document. The bad ones break one rule
  // each, such as crossed tags, an attribute without quotes, an undeclared entity, a second root
  // element, or a DOCTYPE or CDATA section in the wrong place.
  struct Case {
    const char* text;
    bool wellFormed;
  } cases[] = {
      {"<a/>", true},
      {"<?xml version=\"1.0\"?><!-- c --><a x='1' y=\"2\">t &amp; &#65;<b/><![CDATA[<raw>]]></a>", true},
      {"<a><b></a></b>", false},
      {"<a x=1/>", false},
      {"<a>&nope;</a>", false},
      {"<a/><b/>", false},
      {"<!DOCTYPE a><a/>", true},
      {"<a><!DOCTYPE a></a>", false},
      {"<![CDATA[x]]><a/>", false},
      {"text", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OCIXMLType* xml = nullptr;
    sword status = Obj().XMLTypeCreateFromSrc(db->svc, db->err, OCI_DURATION_SESSION, OCI_XMLTYPE_CREATE_OCISTRING,
                                              Text(c.text), OCI_IND_NOTNULL, &xml);
    EXPECT_EQ(status, c.wellFormed ? OCI_SUCCESS : OCI_ERROR);
    if (!c.wellFormed) {
      EXPECT_EQ(db->ErrorCode(), 31011);
    }
    // The pointer was null before the call, so this frees just what the call really made.
    if (xml) Obj().ObjectFree(db->env, db->err, xml, OCI_OBJECTFREE_FORCE);
  }
  OCIXMLType* xml = nullptr;
  // The text is fine here, but 9 is none of the source kinds, so the argument is refused and not
  // the document.
  EXPECT_EQ(Obj().XMLTypeCreateFromSrc(db->svc, db->err, OCI_DURATION_SESSION, 9, Text("<a/>"), OCI_IND_NOTNULL, &xml),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
  ASSERT_EQ(Obj().XMLTypeCreateFromSrc(db->svc, db->err, OCI_DURATION_SESSION, OCI_XMLTYPE_CREATE_OCISTRING,
                                       Text("<note>hello</note>"), OCI_IND_NOTNULL, &xml),
            OCI_SUCCESS);

  void* stream = nullptr;
  ASSERT_EQ(Oci().DescriptorAlloc(db->env, &stream, OCI_DTYPE_XMLSTREAM, 0, nullptr), OCI_SUCCESS);
  char buffer[8];
  ub8 length = sizeof buffer;
  // The stream has been allocated but not yet tied to a value, so there is nothing to read and the
  // call must fail.
  EXPECT_EQ(Obj().PStreamRead(db->err, stream, buffer, &length, 0), OCI_ERROR);  // not opened
  ASSERT_EQ(Obj().PStreamFromXMLType(db->err, stream, xml, 0), OCI_SUCCESS);
  std::string read;
  for (;;) {
    // The length goes both ways: in, how much may be read; out, how much was. It must be set again
    // before each read. The 18 bytes of the document arrive in pieces of at most five, and a
    // length of 0 marks the end.
    length = 5;
    ASSERT_EQ(Obj().PStreamRead(db->err, stream, buffer, &length, 0), OCI_SUCCESS);
    if (length == 0) break;
    read.append(buffer, static_cast<size_t>(length));
  }
  EXPECT_EQ(read, "<note>hello</note>");
  EXPECT_EQ(Obj().PStreamClose(db->err, stream), OCI_SUCCESS);
  EXPECT_EQ(Oci().DescriptorFree(stream, OCI_DTYPE_XMLSTREAM), OCI_SUCCESS);
  EXPECT_EQ(Obj().ObjectFree(db->env, db->err, xml, OCI_OBJECTFREE_FORCE), OCI_SUCCESS);
  // A freed value opens no stream.
  ASSERT_EQ(Oci().DescriptorAlloc(db->env, &stream, OCI_DTYPE_XMLSTREAM, 0, nullptr), OCI_SUCCESS);
  // `xml` still holds the old address. The library must notice that the value behind it is gone
  // before it reads it.
  EXPECT_EQ(Obj().PStreamFromXMLType(db->err, stream, xml, 0), OCI_ERROR);
  Oci().DescriptorFree(stream, OCI_DTYPE_XMLSTREAM);
}

// XPath and XSL over XMLTYPE values: the location paths and the stylesheet
// subset this library evaluates, and the errors for the rest.
TEST_F(Objects, XPathAndStylesheetsOverXmlValues) {
  // Makes an XMLTYPE value from text; whoever calls it has to free the result.
  auto xmlOf = [&](const char* text) {
    OCIXMLType* xml = nullptr;
    EXPECT_EQ(Obj().XMLTypeCreateFromSrc(db->svc, db->err, OCI_DURATION_SESSION, OCI_XMLTYPE_CREATE_OCISTRING, Text(text),
                                         OCI_IND_NOTNULL, &xml),
              OCI_SUCCESS)
        << db->Error();
    return xml;
  };
  // A value's text through its stream; "<null>" for a NULL value.
  auto textOf = [&](OCIXMLType* xml) {
    if (*Ind(xml) == OCI_IND_NULL) return std::string("<null>");
    void* stream = nullptr;
    Oci().DescriptorAlloc(db->env, &stream, OCI_DTYPE_XMLSTREAM, 0, nullptr);
    Obj().PStreamFromXMLType(db->err, stream, xml, 0);
    std::string text;
    char buffer[64];
    // Reads in pieces of up to 64 bytes. The length is set back to the buffer size before each
    // read, and the loop ends at an error or at a piece of length 0.
    for (ub8 length = sizeof buffer; Obj().PStreamRead(db->err, stream, buffer, &length, 0) == OCI_SUCCESS && length;
         length = sizeof buffer)
      text.append(buffer, static_cast<size_t>(length));
    Oci().DescriptorFree(stream, OCI_DTYPE_XMLSTREAM);
    return text;
  };
  // The first name is written with a character reference, so the cases can tell the text as
  // written, "&#65;da", from its meaning, "Ada". The second contains an escaped ampersand.
  OCIXMLType* doc = xmlOf(
      "<?xml version=\"1.0\"?><dept id='10'><emp no='1'><name>&#65;da</name><sal>1000</sal></emp>"
      "<emp no='2'><name>Bo &amp; Co</name><sal>1500</sal></emp><!-- end --></dept>");
  // `expected` holds either the extracted text or the full error message. The test chooses by the
  // status which of the two it compares.
  struct Case {
    const char* path;
    const char* expected;  // the extracted text, or the error
  };
  // An extracted node keeps the reference as written, while a predicate compares its meaning:
  // name="Ada" finds "&#65;da". Several attributes are joined without a separator, so "1" and "2"
  // give "12". A path that finds nothing succeeds with NULL; broken paths give ORA-31013, and
  // valid XPath outside the subset gives ORA-03001.
  const Case cases[] = {
      {"/dept/emp/name", "<name>&#65;da</name><name>Bo &amp; Co</name>"},
      {"/dept/emp[2]/name/text()", "Bo &amp; Co"},
      {"//sal", "<sal>1000</sal><sal>1500</sal>"},
      {"/dept/@id", "10"},
      {"/dept/emp[@no='2']/sal", "<sal>1500</sal>"},
      {"/dept/emp[name=\"Ada\"]/@no", "1"},
      {"/dept/*[1]/sal/..", "<emp no=\"1\"><name>&#65;da</name><sal>1000</sal></emp>"},
      {"dept/emp[sal]/@*", "12"},
      {"/dept/emp[3]", "<null>"},
      {"/staff", "<null>"},
      {"", "ORA-31013: Invalid XPATH expression"},
      {"/dept/", "ORA-31013: Invalid XPATH expression"},
      {"/dept/emp[1", "ORA-31013: Invalid XPATH expression"},
      {"count(/dept/emp)", "ORA-03001: unimplemented feature"},
      {"/dept/emp[sal > 1000]", "ORA-03001: unimplemented feature"},
      {"/dept/child::emp", "ORA-03001: unimplemented feature"},
      {"/dept/emp | /dept", "ORA-03001: unimplemented feature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OCIXMLType* out = nullptr;
    // The header declares the path without const, hence the cast.
    sword status = Obj().XMLTypeExtract(db->err, doc, OCI_DURATION_SESSION, const_cast<OraText*>(T(c.path)),
                                        static_cast<ub4>(std::strlen(c.path)), nullptr, 0, &out);
    EXPECT_EQ(status == OCI_SUCCESS ? textOf(out) : db->Error(), c.expected);
    if (out) Obj().ObjectFree(db->env, db->err, out, OCI_OBJECTFREE_FORCE);
  }
  // Neither 0 nor 1, so an answer that was never written cannot pass for one. Later calls reuse
  // the variable for their own answers.
  boolean found = 7;
  auto exists = [&](const char* path) {
    EXPECT_EQ(Obj().XMLTypeExists(db->err, doc, const_cast<OraText*>(T(path)), static_cast<ub4>(std::strlen(path)), nullptr,
                                  0, &found),
              OCI_SUCCESS)
        << db->Error();
    return found;
  };
  EXPECT_EQ(exists("/dept/emp[@no='2']"), 1);
  EXPECT_EQ(exists("/dept/boss"), 0);

  // A stylesheet with the text it must produce, or the error message if it is to be refused.
  struct Sheet {
    const char* name;
    const char* xsl;
    const char* expected;
  };
  // value-of writes the meaning of the text, so "&#65;da" comes out as "Ada", while the ampersand
  // is escaped again. The line break between for-each and copy-of does not reach the output; text
  // is kept where xsl:text asks for it.
  const Sheet sheets[] = {
      {"for-each, value-of, copy-of and text",
       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:output method='xml'/>\n"
       "<xsl:template match='/'><staff><xsl:for-each select='dept/emp'><who no='x'><xsl:value-of select='name'/></who>"
       "</xsl:for-each>\n <xsl:copy-of select='/dept/emp[1]/sal'/><xsl:text>end</xsl:text></staff></xsl:template>"
       "</xsl:stylesheet>",
       "<staff><who no=\"x\">Ada</who><who no=\"x\">Bo &amp; Co</who><sal>1000</sal>end</staff>"},
      {"an instruction beyond the subset",
       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template match='/'>"
       "<xsl:apply-templates/></xsl:template></xsl:stylesheet>",
       "ORA-03001: unimplemented feature"},
      {"a template of another match",
       "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template match='emp'/>"
       "</xsl:stylesheet>",
       "ORA-03001: unimplemented feature"},
      {"a document that is no stylesheet", "<dept/>", "ORA-31011: XML parsing failed"},
  };
  for (const Sheet& c : sheets) {
    SCOPED_TRACE(c.name);
    OCIXMLType* xsl = xmlOf(c.xsl);
    OCIXMLType* out = nullptr;
    // The document is the same for all sheets and must stay unchanged. The stylesheet is itself an
    // XMLTYPE value, so even the refused ones first have to be well-formed.
    sword status = Obj().XMLTypeTransform(db->err, OCI_DURATION_SESSION, doc, xsl, &out);
    EXPECT_EQ(status == OCI_SUCCESS ? textOf(out) : db->Error(), c.expected);
    if (out) Obj().ObjectFree(db->env, db->err, out, OCI_OBJECTFREE_FORCE);
    Obj().ObjectFree(db->env, db->err, xsl, OCI_OBJECTFREE_FORCE);
  }

  // No schemas are registered: nothing is schema based.
  EXPECT_EQ(Obj().XMLTypeIsSchemaBased(db->err, doc, &found), OCI_SUCCESS);
  EXPECT_EQ(found, 0);
  // The three outputs start with values that are neither null nor zero, so the checks below prove
  // that the call clears them.
  OCIXMLType* schema = doc;
  OraText* url = const_cast<OraText*>(T("x"));
  ub4 urlLength = 9;
  EXPECT_EQ(Obj().XMLTypeGetSchema(db->err, doc, &schema, &url, &urlLength, nullptr, nullptr), OCI_SUCCESS);
  EXPECT_EQ(schema, nullptr);
  EXPECT_EQ(url, nullptr);
  EXPECT_EQ(urlLength, 0u);
  // Without a schema there is nothing to violate and the document counts as valid. As soon as a
  // schema is named, the call fails because none is registered.
  EXPECT_EQ(Obj().XMLTypeValidate(db->err, doc, nullptr, 0, &found), OCI_SUCCESS);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Obj().XMLTypeValidate(db->err, doc, const_cast<OraText*>(T("http://x/a.xsd")), 14, &found), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-31000: Resource 'http://x/a.xsd' is not an XDB schema document");

  // A DOM document keeps its own copy.
  OCIDOMDocument* dom = nullptr;
  ASSERT_EQ(Obj().XMLTypeGetDOM(db->err, doc, OCI_DURATION_SESSION, &dom), OCI_SUCCESS) << db->Error();
  // The text is taken while the value still exists; after the free below it can only be compared
  // with what the DOM gives back.
  std::string before = textOf(doc);
  Obj().ObjectFree(db->env, db->err, doc, OCI_OBJECTFREE_FORCE);
  // A freed value is refused, not read.
  EXPECT_EQ(Obj().XMLTypeExists(db->err, doc, const_cast<OraText*>(T("/a")), 2, nullptr, 0, &found), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
  OCIXMLType* back = nullptr;
  ASSERT_EQ(Obj().XMLTypeGetFromDOM(db->err, dom, &back), OCI_SUCCESS) << db->Error();
  // The source was freed before, so equal text shows that the DOM document does not read from it.
  EXPECT_EQ(textOf(back), before);
  // The document can be freed once. A second free, and an attempt to make a value from it, are
  // refused by its address.
  EXPECT_EQ(Obj().DOMFree(db->err, dom), OCI_SUCCESS);
  EXPECT_EQ(Obj().DOMFree(db->err, dom), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
  EXPECT_EQ(Obj().XMLTypeGetFromDOM(db->err, dom, &back), OCI_ERROR);
  Obj().ObjectFree(db->env, db->err, back, OCI_OBJECTFREE_FORCE);
}

// The object cache's view of persistent objects: pin counts, marks and
// their flush, refresh, locks, objects made in a pinned table, type REFs,
// and the cache-wide calls; transient objects and values beside them.
class ObjectCache : public Objects {
protected:
  void SetUp() override {
    // The base class creates its types first; this adds the type pt, its object table and two
    // committed rows, Ann with pay 10 and Bob with pay 20.
    Objects::SetUp();
    for (const char* sql : {"CREATE TYPE pt AS OBJECT (name VARCHAR2(20), pay NUMBER)", "CREATE TABLE pts OF pt",
                            "INSERT INTO pts VALUES ('Ann', 10)", "INSERT INTO pts VALUES ('Bob', 20)", "COMMIT"})
      ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  }

  // A new REF of the row named `name`.
  OCIRef* RefOf(const char* name) {
    // An empty REF is made first, and the define then writes the fetched one into it. The name is
    // placed into the SQL text as it is, so it must not contain a quote.
    OCIRef* ref = static_cast<OCIRef*>(New(nullptr, OCI_TYPECODE_REF));
    OCIStmt* stmt = db->Prepare(std::string("SELECT REF(p) FROM pts p WHERE p.name = '") + name + "'");
    OCIDefine* def = nullptr;
    EXPECT_EQ(Oci().DefineByPos(stmt, &def, db->err, 1, nullptr, 0, SQLT_REF, nullptr, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(Obj().DefineObject(def, db->err, nullptr, reinterpret_cast<void**>(&ref), nullptr, nullptr, nullptr),
              OCI_SUCCESS);
    // One iteration on a query fetches the first row during the execute, so the define must be
    // complete before it and no separate fetch follows.
    EXPECT_EQ(Oci().StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    return ref;
  }

  // Brings the referenced row into the cache and returns the cached instance. When the REF is that
  // of a type, the result is the type's descriptor instead.
  void* Pin(OCIRef* ref) {
    void* object = nullptr;
    EXPECT_EQ(Obj().ObjectPin(db->env, db->err, ref, nullptr, OCI_PIN_ANY, OCI_DURATION_SESSION, OCI_LOCK_NONE, &object),
              OCI_SUCCESS)
        << db->Error();
    return object;
  }

  // Reads the pay from the cached instance, not from the table. Together with Table() this lets a
  // test see the two differ before a flush or a refresh.
  int Pay(void* object) {
    const OraText* names[] = {T("PAY")};
    ub4 lengths[] = {3};
    OCIInd ind = 0;
    void* value = nullptr;
    EXPECT_EQ(Obj().ObjectGetAttr(db->env, db->err, object, nullptr, nullptr, names, lengths, 1, nullptr, 0, &ind, nullptr,
                                  &value, nullptr),
              OCI_SUCCESS);
    return Int(static_cast<OCINumber*>(value));
  }

  // Starts at 7 so that the result is known to come from the call; any value other than 0 counts
  // as dirty.
  bool Dirty(void* object) {
    boolean dirty = 7;
    EXPECT_EQ(Obj().ObjectIsDirty(db->env, db->err, object, &dirty), OCI_SUCCESS) << db->Error();
    return dirty != 0;
  }

  // Returns the mark flags: new, updated or deleted, and 0 for an object without marks. The
  // starting value 99 would show up if nothing were written.
  unsigned Marks(void* object) {
    OCIObjectMarkStatus status = 99;
    EXPECT_EQ(Obj().ObjectGetProperty(db->env, db->err, object, OCI_OBJECTPROP_MARKSTATUS, &status, nullptr), OCI_SUCCESS);
    return status;
  }

  // Tells whether the instance is persistent, transient or a plain value, which decides what the
  // other cache calls may do with it.
  int Lifetime(void* object) {
    OCIObjectLifetime lifetime = 0;
    EXPECT_EQ(Obj().ObjectGetProperty(db->env, db->err, object, OCI_OBJECTPROP_LIFETIME, &lifetime, nullptr), OCI_SUCCESS);
    return lifetime;
  }

  using Rows = std::vector<std::vector<std::string>>;
  // Reads the rows through SQL, so it shows what has reached the table and not what the cache
  // holds.
  Rows Table() { return db->Rows("SELECT p.name, p.pay FROM pts p ORDER BY p.name"); }
};

TEST_F(ObjectCache, MarksAreFlushedAndRefreshedByTheCache) {
  OCIRef* annRef = RefOf("Ann");
  void* ann = Pin(annRef);
  EXPECT_EQ(Lifetime(ann), OCI_OBJECT_PERSISTENT);
  char text[16] = {};
  // The size goes in as the capacity of the buffer and comes back as the length of the name, so it
  // is set again before each of these calls.
  ub4 size = sizeof text;
  ASSERT_EQ(Obj().ObjectGetProperty(db->env, db->err, ann, OCI_OBJECTPROP_TABLE, text, &size), OCI_SUCCESS);
  EXPECT_EQ(std::string(text, size), "PTS");
  size = sizeof text;
  ASSERT_EQ(Obj().ObjectGetProperty(db->env, db->err, ann, OCI_OBJECTPROP_SCHEMA, text, &size), OCI_SUCCESS);
  EXPECT_EQ(std::string(text, size), "TEST");
  // Two bytes are too few for "PTS". The call must fail and not cut the name short.
  size = 2;
  EXPECT_EQ(Obj().ObjectGetProperty(db->env, db->err, ann, OCI_OBJECTPROP_TABLE, text, &size), OCI_ERROR);
  // No property has the number 42, and the message names the number that was asked for.
  EXPECT_EQ(Obj().ObjectGetProperty(db->env, db->err, ann, 42, text, &size), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-21603: property id [42] is invalid");
  EXPECT_FALSE(Dirty(ann));

  // A change marked, unmarked, marked again: only a marked object is written.
  OCINumber eleven = Number(11);
  ASSERT_EQ(SetAttr(ann, "PAY", OCI_IND_NOTNULL, &eleven), OCI_SUCCESS);
  ASSERT_EQ(Obj().ObjectMarkUpdate(db->env, db->err, ann), OCI_SUCCESS);
  EXPECT_TRUE(Dirty(ann));
  EXPECT_EQ(Marks(ann), unsigned{OCI_OBJECT_UPDATED});
  // Unmarking takes back the intention to write, not the change: the instance still holds 11 while
  // the flush leaves the row at 10. Marking it again is enough to send the 11 with the next flush.
  ASSERT_EQ(Obj().ObjectUnmark(db->env, db->err, ann), OCI_SUCCESS);
  EXPECT_FALSE(Dirty(ann));
  ASSERT_EQ(Obj().CacheFlush(db->env, db->err, db->svc, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Table(), (Rows{{"Ann", "10"}, {"Bob", "20"}}));
  ASSERT_EQ(Obj().ObjectMarkUpdate(db->env, db->err, ann), OCI_SUCCESS);
  ASSERT_EQ(Obj().CacheFlush(db->env, db->err, db->svc, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Table(), (Rows{{"Ann", "11"}, {"Bob", "20"}}));
  // A successful flush clears the mark, so the next one does not write the object again.
  EXPECT_FALSE(Dirty(ann));

  // Refreshed: the row's values come back, the marks go.
  ASSERT_EQ(db->Exec("UPDATE pts p SET p.pay = 99 WHERE p.name = 'Ann'"), OCI_SUCCESS);
  // Marked on purpose: the refresh has to drop this mark, or a later flush would write the object
  // once more.
  ASSERT_EQ(Obj().ObjectMarkUpdate(db->env, db->err, ann), OCI_SUCCESS);
  ASSERT_EQ(Obj().ObjectRefresh(db->env, db->err, ann), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Pay(ann), 99);
  EXPECT_FALSE(Dirty(ann));
  ASSERT_EQ(db->Exec("UPDATE pts p SET p.pay = 98 WHERE p.name = 'Ann'"), OCI_SUCCESS);
  // The cache refreshes the objects a callback names, until it gives NULL.
  struct Names {
    OCIRef* refs[2];
    int next = 0;
    static OCIRef* Get(void* context) {
      auto* n = static_cast<Names*>(context);
      return n->next < 2 ? n->refs[n->next++] : nullptr;
    }
  } names{{annRef, nullptr}};
  ASSERT_EQ(Obj().CacheRefresh(db->env, db->err, db->svc, OCI_REFRESH_LOADED, &names, &Names::Get, nullptr), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(Pay(ann), 98);

  // Deleted by REF without a pin, and a delete mark taken back by REF.
  ASSERT_EQ(Obj().ObjectMarkDelete(db->env, db->err, ann), OCI_SUCCESS);
  EXPECT_EQ(Marks(ann), unsigned{OCI_OBJECT_DELETED});
  boolean exists = 7;
  ASSERT_EQ(Obj().ObjectExists(db->env, db->err, ann, &exists), OCI_SUCCESS);
  EXPECT_EQ(exists, 0);
  ASSERT_EQ(Obj().ObjectUnmarkByRef(db->env, db->err, annRef), OCI_SUCCESS);
  // Bob was never pinned in this test; his REF alone must be enough to mark him. The flush then
  // removes Bob but keeps Ann, whose mark was taken back just before.
  ASSERT_EQ(Obj().ObjectMarkDeleteByRef(db->env, db->err, RefOf("Bob")), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Obj().CacheFlush(db->env, db->err, db->svc, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Table(), (Rows{{"Ann", "98"}}));
  ASSERT_EQ(Obj().ObjectExists(db->env, db->err, ann, &exists), OCI_SUCCESS);
  EXPECT_EQ(exists, 1);

  // A flush that fails names the object through a new REF.
  ASSERT_EQ(db->Exec("DELETE FROM pts"), OCI_SUCCESS);
  ASSERT_EQ(Obj().ObjectExists(db->env, db->err, ann, &exists), OCI_SUCCESS);
  EXPECT_EQ(exists, 0);
  // Marking succeeds although the row is gone; the missing row is noticed when the flush tries to
  // write it.
  ASSERT_EQ(Obj().ObjectMarkUpdate(db->env, db->err, ann), OCI_SUCCESS);
  OCIRef* failed = nullptr;
  EXPECT_EQ(Obj().CacheFlush(db->env, db->err, db->svc, nullptr, nullptr, &failed), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21700);
  ASSERT_NE(failed, nullptr);
  // The two REFs are compared by what they point to; the addresses differ because the flush made a
  // new REF.
  EXPECT_TRUE(Obj().RefIsEqual(db->env, failed, annRef));
  EXPECT_EQ(Obj().ObjectRefresh(db->env, db->err, ann), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21700);
  // Drops all the connection's marks without writing anything, including the one that could not be
  // flushed.
  ASSERT_EQ(Obj().CacheUnmark(db->env, db->err, db->svc), OCI_SUCCESS);
  EXPECT_FALSE(Dirty(ann));

  // Freeing the cache frees the connection's objects: their pointers are refused.
  ASSERT_EQ(Obj().CacheUnpin(db->env, db->err, db->svc), OCI_SUCCESS);
  ASSERT_EQ(Obj().CacheFree(db->env, db->err, db->svc), OCI_SUCCESS);
  boolean dirty = 0;
  EXPECT_EQ(Obj().ObjectIsDirty(db->env, db->err, ann, &dirty), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
}

TEST_F(ObjectCache, NewObjectsOfAPinnedTableLocksAndTypeRefs) {
  OCIType* tdo = Type("PT");
  void* table = nullptr;
  // The pinned table is an instance of its own. Passing it to ObjectNew is what makes a new object
  // persistent. The table's name is found in lower case.
  ASSERT_EQ(Obj().ObjectPinTable(db->env, db->err, db->svc, nullptr, 0, T("pts"), 3, nullptr, OCI_DURATION_SESSION, &table),
            OCI_SUCCESS)
      << db->Error();
  void* none = nullptr;
  EXPECT_EQ(Obj().ObjectPinTable(db->env, db->err, db->svc, nullptr, 0, T("NOPE"), 4, nullptr, OCI_DURATION_SESSION, &none),
            OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 4043);
  void* cy = nullptr;
  // A table and a value flag of 0 give a persistent object. With the flag at 0 but no table, as
  // near the end of this test, the object is transient; with the flag at 1, as in New(), it is a
  // value.
  ASSERT_EQ(Obj().ObjectNew(db->env, db->err, db->svc, OCI_TYPECODE_OBJECT, tdo, table, OCI_DURATION_SESSION, 0, &cy),
            OCI_SUCCESS)
      << db->Error();
  ASSERT_EQ(SetAttr(cy, "NAME", OCI_IND_NOTNULL, Text("Cy")), OCI_SUCCESS);
  OCINumber thirty = Number(30);
  ASSERT_EQ(SetAttr(cy, "PAY", OCI_IND_NOTNULL, &thirty), OCI_SUCCESS);
  Ind(cy)[0] = OCI_IND_NOTNULL;
  EXPECT_EQ(Lifetime(cy), OCI_OBJECT_PERSISTENT);
  // A new object is dirty from the start without being marked by the test. The flush inserts it as
  // a row and clears the mark.
  EXPECT_EQ(Marks(cy), unsigned{OCI_OBJECT_NEW});
  EXPECT_TRUE(Dirty(cy));
  ASSERT_EQ(Obj().CacheFlush(db->env, db->err, db->svc, nullptr, nullptr, nullptr), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Table(), (Rows{{"Ann", "10"}, {"Bob", "20"}, {"Cy", "30"}}));
  EXPECT_EQ(Marks(cy), 0u);
  // Now it stands for its row: changed and flushed by its own flush.
  OCINumber more = Number(31);
  // No ObjectMarkUpdate comes between this and the flush; setting the attribute of an object that
  // has its row must be enough for the new pay to be written.
  ASSERT_EQ(SetAttr(cy, "PAY", OCI_IND_NOTNULL, &more), OCI_SUCCESS);
  ASSERT_EQ(Obj().ObjectFlush(db->env, db->err, cy), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(db->Rows("SELECT p.pay FROM pts p WHERE p.name = 'Cy'"), (Rows{{"31"}}));
  EXPECT_EQ(Obj().ObjectFree(db->env, db->err, table, OCI_OBJECTFREE_FORCE), OCI_SUCCESS);

  // A lock lasts as long as the session's transaction.
  void* ann = Pin(RefOf("Ann"));
  // The starting value 7 is neither answer, so the 0 expected next must come from the call.
  boolean locked = 7;
  ASSERT_EQ(Obj().ObjectIsLocked(db->env, db->err, ann, &locked), OCI_SUCCESS);
  EXPECT_EQ(locked, 0);
  ASSERT_EQ(Obj().ObjectLock(db->env, db->err, ann), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Obj().ObjectIsLocked(db->env, db->err, ann, &locked), OCI_SUCCESS);
  EXPECT_EQ(locked, 1);
  OCILockOpt lock = 0;
  ASSERT_EQ(Obj().ObjectGetProperty(db->env, db->err, ann, OCI_OBJECTPROP_LOCK, &lock, nullptr), OCI_SUCCESS);
  // The lock can be seen in two ways, as a yes or no and as a property that names its mode, here
  // exclusive.
  EXPECT_EQ(lock, OCI_LOCK_X);
  // Ends the transaction, and with it the lock; no call unlocks the object itself.
  ASSERT_EQ(db->Exec("COMMIT"), OCI_SUCCESS);
  ASSERT_EQ(Obj().ObjectIsLocked(db->env, db->err, ann, &locked), OCI_SUCCESS);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(Obj().ObjectPinCountReset(db->env, db->err, ann), OCI_SUCCESS);
  // The reset has already brought the pin count to zero, and unpinning after it must still
  // succeed.
  EXPECT_EQ(Obj().ObjectUnpin(db->env, db->err, ann), OCI_SUCCESS);

  // A type's REF: pinned, or read back as the type.
  OCIRef* typeRef = static_cast<OCIRef*>(New(nullptr, OCI_TYPECODE_REF));
  ASSERT_EQ(Obj().ObjectGetTypeRef(db->env, db->err, ann, typeRef), OCI_SUCCESS) << db->Error();
  OCIType* byRef = nullptr;
  ASSERT_EQ(Obj().TypeByRef(db->env, db->err, typeRef, OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &byRef), OCI_SUCCESS)
      << db->Error();
  // The way through the object and its type's REF must end at the same descriptor that the name
  // gave.
  EXPECT_EQ(byRef, tdo);
  EXPECT_EQ(Pin(typeRef), static_cast<void*>(tdo));
  // This REF points to a row of pts and not to a type, so it cannot be read as one.
  EXPECT_EQ(Obj().TypeByRef(db->env, db->err, RefOf("Ann"), OCI_DURATION_SESSION, OCI_TYPEGET_HEADER, &byRef), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);

  // Transient objects and values: no row to lock, refresh or name.
  void* transient = nullptr;
  ASSERT_EQ(Obj().ObjectNew(db->env, db->err, db->svc, OCI_TYPECODE_OBJECT, tdo, nullptr, OCI_DURATION_SESSION, 0, &transient),
            OCI_SUCCESS);
  void* value = New(tdo);
  EXPECT_EQ(Lifetime(transient), OCI_OBJECT_TRANSIENT);
  EXPECT_EQ(Lifetime(value), OCI_OBJECT_VALUE);
  boolean exists = 0;
  // A value has no row that could be missing, so it exists as long as its instance does.
  ASSERT_EQ(Obj().ObjectExists(db->env, db->err, value, &exists), OCI_SUCCESS);
  EXPECT_EQ(exists, 1);
  ub4 size = 8;
  char text[8];
  // No table was given when this object was made, so there is no name to return, and the property
  // itself counts as invalid.
  EXPECT_EQ(Obj().ObjectGetProperty(db->env, db->err, transient, OCI_OBJECTPROP_TABLE, text, &size), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21603);
  // Both functions have the same signature, which lets one loop call them. Either one needs a row
  // in a table, and a transient object has none.
  for (auto call : {Obj().ObjectLock, Obj().ObjectRefresh}) {
    EXPECT_EQ(call(db->env, db->err, transient), OCI_ERROR);
    EXPECT_EQ(db->ErrorCode(), 21560);
  }
  // Marks work without a row as well; they merely record that the instance was changed.
  ASSERT_EQ(Obj().ObjectMarkUpdate(db->env, db->err, transient), OCI_SUCCESS);
  EXPECT_TRUE(Dirty(transient));
  // Without a connection the call frees the transient objects. The value made by New() is not the
  // cache's to free: unmarking it still succeeds, and the test frees it itself.
  ASSERT_EQ(Obj().CacheFree(db->env, db->err, nullptr), OCI_SUCCESS);
  EXPECT_EQ(Obj().ObjectUnmark(db->env, db->err, transient), OCI_ERROR);
  EXPECT_EQ(Obj().ObjectUnmark(db->env, db->err, value), OCI_SUCCESS);
  Obj().ObjectFree(db->env, db->err, value, OCI_OBJECTFREE_FORCE);
}

// Iterators walk a collection both ways, skip what was deleted from a
// nested table, and say where the walk ends without moving.
TEST_F(Objects, IteratorsWalkBothWaysAndSkipDeletedElements) {
  auto* scores = static_cast<OCIColl*>(New(Type("SCORES_T"), OCI_TYPECODE_NAMEDCOLLECTION));
  OCIInd notNull = OCI_IND_NOTNULL;
  for (int v : {10, 20, 30, 40}) {
    OCINumber n = Number(v);
    ASSERT_EQ(Obj().CollAppend(db->env, db->err, &n, &notNull, scores), OCI_SUCCESS) << db->Error();
  }
  // Leaves 10, 30 and 40 at the indexes 0, 2 and 3, with a hole at index 1.
  ASSERT_EQ(Obj().TableDelete(db->env, db->err, 1, scores), OCI_SUCCESS) << db->Error();
  OCIIter* it = nullptr;
  ASSERT_EQ(Obj().IterCreate(db->env, db->err, scores, &it), OCI_SUCCESS) << db->Error();
  void* elem = nullptr;
  void* ind = nullptr;
  // Before the first step there is no current element.
  EXPECT_EQ(Obj().IterGetCurrent(db->env, db->err, it, &elem, &ind), OCI_ERROR);
  std::vector<int> forward;
  boolean end = 0;
  // The end flag is set by the step that finds no further element, and that step returns no
  // element to collect. The status is tested as well, so an error cannot make the loop run on.
  while (Obj().IterNext(db->env, db->err, it, &elem, &ind, &end) == OCI_SUCCESS && !end)
    forward.push_back(Int(static_cast<OCINumber*>(elem)));
  EXPECT_EQ(forward, (std::vector<int>{10, 30, 40}));
  // The step that reached the end did not move the iterator, so it still stands on 40. That is why
  // the walk back begins with 30 and not with 40.
  ASSERT_EQ(Obj().IterGetCurrent(db->env, db->err, it, &elem, &ind), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Int(static_cast<OCINumber*>(elem)), 40);
  EXPECT_EQ(*static_cast<OCIInd*>(ind), OCI_IND_NOTNULL);
  std::vector<int> back;
  while (Obj().IterPrev(db->env, db->err, it, &elem, &ind, &end) == OCI_SUCCESS && !end)
    back.push_back(Int(static_cast<OCINumber*>(elem)));
  EXPECT_EQ(back, (std::vector<int>{30, 10}));
  // Init starts over; Delete frees it, and a freed iterator is refused.
  ASSERT_EQ(Obj().IterInit(db->env, db->err, scores, it), OCI_SUCCESS);
  ASSERT_EQ(Obj().IterNext(db->env, db->err, it, &elem, &ind, &end), OCI_SUCCESS);
  EXPECT_FALSE(end);
  EXPECT_EQ(Int(static_cast<OCINumber*>(elem)), 10);
  // IterDelete sets the pointer it is given to null, so the old address is kept here to show that
  // it is no longer accepted.
  OCIIter* freed = it;
  ASSERT_EQ(Obj().IterDelete(db->env, db->err, &it), OCI_SUCCESS);
  EXPECT_EQ(it, nullptr);
  EXPECT_EQ(Obj().IterNext(db->env, db->err, freed, &elem, &ind, &end), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 21560);
}

// A RAW keeps its first bytes when it shrinks and its bytes when it grows.
TEST_F(Objects, RawResizeKeepsTheLeadingBytes) {
  OCIRaw* raw = nullptr;
  const ub1 bytes[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(Obj().RawAssignBytes(db->env, db->err, bytes, 5, &raw), OCI_SUCCESS);
  // The address of the pointer is passed because resizing may replace the OCIRaw. Shrinking from
  // five bytes to three cuts off the last two.
  ASSERT_EQ(Obj().RawResize(db->env, db->err, 3, &raw), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Obj().RawSize(db->env, raw), 3u);
  EXPECT_EQ(std::memcmp(Obj().RawPtr(db->env, raw), bytes, 3), 0);
  // Growing reserves room but adds no bytes: at least 100 are allocated while the size stays 3.
  ASSERT_EQ(Obj().RawResize(db->env, db->err, 100, &raw), OCI_SUCCESS);
  ub4 allocated = 0;
  ASSERT_EQ(Obj().RawAllocSize(db->env, db->err, raw, &allocated), OCI_SUCCESS);
  EXPECT_GE(allocated, 100u);
  EXPECT_EQ(Obj().RawSize(db->env, raw), 3u);
  // Resizing to 0 frees the RAW and sets the pointer to null.
  ASSERT_EQ(Obj().RawResize(db->env, db->err, 0, &raw), OCI_SUCCESS);
  EXPECT_EQ(raw, nullptr);
}

}  // namespace

namespace {

// What a client library asks of a type before it fetches objects and REFs:
// the REF of the type's descriptor, that it is no predefined type and no
// subtype; then a REF column fetched through that descriptor.
TEST_F(ObjectCache, ATypesDescriptorRefLeadsAClientToItsObjects) {
  const OciApi& oci = Oci();
  OCIDescribe* dsc = nullptr;
  ASSERT_EQ(oci.HandleAlloc(db->env, reinterpret_cast<void**>(&dsc), OCI_HTYPE_DESCRIBE, 0, nullptr), OCI_SUCCESS);
  ASSERT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>("TEAM_T"), 6, OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TYPE, dsc),
            OCI_SUCCESS)
      << db->Error();
  OCIParam* team = nullptr;
  ASSERT_EQ(oci.AttrGet(dsc, OCI_HTYPE_DESCRIBE, &team, nullptr, OCI_ATTR_PARAM, db->err), OCI_SUCCESS);
  // A yes-or-no attribute of a type with its expected answer for team_t, an ordinary complete user
  // type that can be instantiated.
  struct Flag {
    const char* name;
    ub4 attribute;
    ub1 expected;
  };
  for (const Flag& f : {Flag{"predefined", OCI_ATTR_IS_PREDEFINED_TYPE, 0}, Flag{"subtype", OCI_ATTR_IS_SUBTYPE, 0},
                        Flag{"system", OCI_ATTR_IS_SYSTEM_TYPE, 0}, Flag{"transient", OCI_ATTR_IS_TRANSIENT_TYPE, 0},
                        Flag{"incomplete", OCI_ATTR_IS_INCOMPLETE_TYPE, 0}, Flag{"instantiable", OCI_ATTR_IS_INSTANTIABLE_TYPE, 1}}) {
    SCOPED_TRACE(f.name);
    // Starts at 9, which is neither answer, so an attribute that was not written fails the
    // comparison.
    ub1 value = 9;
    EXPECT_EQ(oci.AttrGet(team, OCI_DTYPE_PARAM, &value, nullptr, f.attribute, db->err), OCI_SUCCESS) << db->Error();
    EXPECT_EQ(value, f.expected);
  }
  // The describe hands out the REF itself, so no REF is made beforehand. TypeByRef then turns it
  // into the descriptor.
  OCIRef* teamRef = nullptr;
  ASSERT_EQ(oci.AttrGet(team, OCI_DTYPE_PARAM, &teamRef, nullptr, OCI_ATTR_REF_TDO, db->err), OCI_SUCCESS) << db->Error();
  OCIType* tdo = nullptr;
  ASSERT_EQ(Obj().TypeByRef(db->env, db->err, teamRef, OCI_DURATION_SESSION, OCI_TYPEGET_ALL, &tdo), OCI_SUCCESS)
      << db->Error();
  EXPECT_EQ(tdo, Type("TEAM_T"));
  // An attribute of an object type leads to that type.
  OCIParam* list = nullptr;
  OCIParam* lead = nullptr;
  ASSERT_EQ(oci.AttrGet(team, OCI_DTYPE_PARAM, &list, nullptr, OCI_ATTR_LIST_TYPE_ATTRS, db->err), OCI_SUCCESS);
  // Parameter 1 is LEAD, the first attribute. It is of type emp_t, so its REF has to lead there
  // and not back to team_t.
  ASSERT_EQ(oci.ParamGet(list, OCI_DTYPE_PARAM, db->err, reinterpret_cast<void**>(&lead), 1), OCI_SUCCESS);
  OCIRef* leadRef = nullptr;
  ASSERT_EQ(oci.AttrGet(lead, OCI_DTYPE_PARAM, &leadRef, nullptr, OCI_ATTR_REF_TDO, db->err), OCI_SUCCESS) << db->Error();
  ASSERT_EQ(Obj().TypeByRef(db->env, db->err, leadRef, OCI_DURATION_SESSION, OCI_TYPEGET_ALL, &tdo), OCI_SUCCESS);
  EXPECT_EQ(tdo, Type("EMP_T"));

  // A REF column: described as a REF of its type, fetched with that type's
  // descriptor, and pinned.
  ASSERT_EQ(oci.DescribeAny(db->svc, db->err, const_cast<char*>("PT"), 2, OCI_OTYPE_NAME, OCI_DEFAULT, OCI_PTYPE_TYPE, dsc),
            OCI_SUCCESS);
  OCIParam* pt = nullptr;
  OCIRef* ptRef = nullptr;
  OCIType* ptType = nullptr;
  ASSERT_EQ(oci.AttrGet(dsc, OCI_HTYPE_DESCRIBE, &pt, nullptr, OCI_ATTR_PARAM, db->err), OCI_SUCCESS);
  ASSERT_EQ(oci.AttrGet(pt, OCI_DTYPE_PARAM, &ptRef, nullptr, OCI_ATTR_REF_TDO, db->err), OCI_SUCCESS);
  ASSERT_EQ(Obj().TypeByRef(db->env, db->err, ptRef, OCI_DURATION_SESSION, OCI_TYPEGET_ALL, &ptType), OCI_SUCCESS);
  for (const char* sql : {"CREATE TABLE holders (id NUMBER, r REF pt)",
                          "INSERT INTO holders SELECT 1, REF(p) FROM pts p WHERE p.name = 'Bob'", "COMMIT"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  OCIStmt* stmt = db->Prepare("SELECT r FROM holders");
  // Describes the select list without running the query, so a client can learn the column's type
  // before it sets up any define.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS) << db->Error();
  OCIParam* column = nullptr;
  ASSERT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, db->err, reinterpret_cast<void**>(&column), 1), OCI_SUCCESS);
  ub2 dataType = 0;
  oci.AttrGet(column, OCI_DTYPE_PARAM, &dataType, nullptr, OCI_ATTR_DATA_TYPE, db->err);
  EXPECT_EQ(dataType, SQLT_REF);
  OCIRef* fetched = nullptr;
  OCIDefine* def = nullptr;
  ASSERT_EQ(oci.DefineByPos(stmt, &def, db->err, 1, nullptr, 0, SQLT_REF, nullptr, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  // The pointer is null, so the library makes the REF itself. The descriptor is the one reached
  // through the type's own REF, as a client without the type's name would do it.
  ASSERT_EQ(Obj().DefineObject(def, db->err, ptType, reinterpret_cast<void**>(&fetched), nullptr, nullptr, nullptr), OCI_SUCCESS)
      << db->Error();
  // One iteration fetches the row into the define at once, so there is no separate fetch.
  ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
  EXPECT_EQ(Pay(Pin(fetched)), 20);
}

// A client that picks each column's define by its described data type, as
// general-purpose libraries do: a REF column and a REF(alias) item are
// described as REFs of their type, so it defines them as REFs and pins
// what they point to; any other code would have it fetch them as text,
// which fails with ORA-00932.
TEST_F(ObjectCache, AClientDefiningByTheDescribedTypeFetchesRefs) {
  const OciApi& oci = Oci();
  for (const char* sql : {"CREATE TABLE holders (id NUMBER, r REF pt)",
                          "INSERT INTO holders SELECT 1, REF(p) FROM pts p WHERE p.name = 'Bob'", "COMMIT"})
    ASSERT_EQ(db->Exec(sql), OCI_SUCCESS) << sql << ": " << db->Error();
  // A stored REF column and a REF made in the select list go through the same steps and must be
  // described alike.
  for (const char* query : {"SELECT r FROM holders", "SELECT REF(p) FROM pts p WHERE p.name = 'Bob'"}) {
    SCOPED_TRACE(query);
    OCIStmt* stmt = db->Prepare(query);
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS) << db->Error();
    OCIParam* column = nullptr;
    ASSERT_EQ(oci.ParamGet(stmt, OCI_HTYPE_STMT, db->err, reinterpret_cast<void**>(&column), 1), OCI_SUCCESS);
    ub2 dataType = 0;
    ASSERT_EQ(oci.AttrGet(column, OCI_DTYPE_PARAM, &dataType, nullptr, OCI_ATTR_DATA_TYPE, db->err), OCI_SUCCESS);
    EXPECT_EQ(dataType, SQLT_REF);
    // The names come back as pointers with lengths, so the strings below are built from both.
    char* typeName = nullptr;
    char* schemaName = nullptr;
    ub4 typeSize = 0, schemaSize = 0;
    ASSERT_EQ(oci.AttrGet(column, OCI_DTYPE_PARAM, &typeName, &typeSize, OCI_ATTR_TYPE_NAME, db->err), OCI_SUCCESS);
    ASSERT_EQ(oci.AttrGet(column, OCI_DTYPE_PARAM, &schemaName, &schemaSize, OCI_ATTR_SCHEMA_NAME, db->err), OCI_SUCCESS);
    EXPECT_EQ(std::string(typeName, typeSize), "PT");
    EXPECT_EQ(std::string(schemaName, schemaSize), "TEST");
    OCIDefine* def = nullptr;
    OCIRef* fetched = nullptr;
    char text[200] = {};
    // Branches on what the describe said and not on what the test knows, as the client would. In
    // the text branch `fetched` would stay null, and the check after the execute would stop the
    // test.
    if (dataType == SQLT_REF) {
      ASSERT_EQ(oci.DefineByPos(stmt, &def, db->err, 1, nullptr, sizeof(OCIRef*), SQLT_REF, nullptr, nullptr, nullptr,
                                OCI_DEFAULT),
                OCI_SUCCESS);
      ASSERT_EQ(Obj().DefineObject(def, db->err, Type("PT"), reinterpret_cast<void**>(&fetched), nullptr, nullptr, nullptr),
                OCI_SUCCESS)
          << db->Error();
    } else {
      ASSERT_EQ(oci.DefineByPos(stmt, &def, db->err, 1, text, sizeof text, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT),
                OCI_SUCCESS);
    }
    ASSERT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS) << db->Error();
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(Pay(Pin(fetched)), 20);
  }
  // Fetched as text, a REF is refused, naming both sides.
  OCIStmt* stmt = db->Prepare("SELECT r FROM holders");
  OCIDefine* def = nullptr;
  char text[200] = {};
  // The define itself is accepted; the REF and the text buffer meet when the execute fetches the
  // first row, and that is where the refusal comes from.
  ASSERT_EQ(oci.DefineByPos(stmt, &def, db->err, 1, text, sizeof text, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  EXPECT_EQ(oci.StmtExecute(db->svc, stmt, db->err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-00932: inconsistent datatypes: expected CHAR got REF");
}

// A client that tries a direct path load gets its refusal, with a
// message, at its first call that has an error handle; its handles free.
TEST_F(Objects, ADirectPathLoadIsRefusedWhereTheClientCanEnd) {
  const OciApi& oci = Oci();
  void* context = nullptr;
  // The allocation has to succeed. It is given no error handle, so a failure here could not tell
  // the client why.
  ASSERT_EQ(oci.HandleAlloc(db->env, &context, OCI_HTYPE_DIRPATH_CTX, 0, nullptr), OCI_SUCCESS);
  const char* table = "EMP";
  // The first call that carries an error handle, so it is the first that can give a message. The 3
  // is the length of the table name.
  EXPECT_EQ(oci.AttrSet(context, OCI_HTYPE_DIRPATH_CTX, const_cast<char*>(table), 3, OCI_ATTR_NAME, db->err), OCI_ERROR);
  EXPECT_EQ(db->Error(), "ORA-03001: unimplemented feature: direct path loads");
  ub2 columns = 0;
  // Reading an attribute is refused with the same code as setting one, so a client that ignores
  // the first error meets it again.
  EXPECT_EQ(oci.AttrGet(context, OCI_HTYPE_DIRPATH_CTX, &columns, nullptr, OCI_ATTR_NUM_COLS, db->err), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 3001);
  // This function is not in the shared table, so it is looked up by its exported name, with its
  // signature written out here.
  auto prepare = Entry<sword (*)(void*, OCISvcCtx*, OCIError*)>("OCIDirPathPrepare");
  ASSERT_NE(prepare, nullptr);
  EXPECT_EQ(prepare(context, db->svc, db->err), OCI_ERROR);
  EXPECT_EQ(db->ErrorCode(), 3001);
  // Freeing must work even though all the calls on the handle failed, so that the client can clean
  // up and end in order.
  EXPECT_EQ(oci.HandleFree(context, OCI_HTYPE_DIRPATH_CTX), OCI_SUCCESS);
}

}  // namespace
