// The back-end contract: parameter descriptors, the option and callback
// codes of the base classes, and codes no class handles.
#include <gtest/gtest.h>

#include "dataaccess/backend/backend.h"
#include "dataaccess/store/blob.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

using namespace tarnel::dataaccess;

namespace {

// The base classes with their abstract operations filled in and nothing else.
class TBareConnection : public TCRConnection {
public:
  void Connect(const std::string&) override {}
  void Disconnect() override {}
  void StartTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  // Both factories return null, so a test on this class can rely only on what the base class does
  // by itself.
  TCRCommand* CreateCommand() override { return nullptr; }
  TCRRecordSet* CreateRecordSet() override { return nullptr; }
};

// With no statement behind it, the command never counts as prepared and its cursor state stays 0
// whatever is set. What the tests see of options, parameters and callbacks therefore comes from
// the base class.
class TBareCommand : public TCRCommand {
public:
  void Prepare() override {}
  void UnPrepare() override {}
  bool GetPrepared() override { return false; }
  // Execute reports success at once through DoAfterExecute, which gives the callback test a result
  // without any server.
  void Execute(int) override { DoAfterExecute(true); }
  int GetCursorState() override { return 0; }
  void SetCursorState(int) override {}
};

// A descriptor that counts its destructions.
class TCountedDesc : public TParamDesc {
public:
  // The counter is held by reference and must outlive the descriptor, so a test declares it before
  // the command that owns the descriptors.
  explicit TCountedDesc(int& freed) : FFreed(freed) {}
  ~TCountedDesc() override { ++FFreed; }

private:
  int& FFreed;
};

} // namespace

// SetValue answers whether the descriptor is now null. Empty and Null both count as null, while a
// string of length zero is an ordinary value. The type read back must match too, so Empty does not
// turn into Null on the way.
TEST(ParamDescTest, ValuesAndNullState) {
  struct Row {
    const char* name;
    Variant value;
    bool isNull;
  } rows[] = {
      {"empty", Variant(), true},
      {"null", Null(), true},
      {"integer", Variant(7), false},
      {"empty string is a value", Variant(std::string()), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TParamDesc desc;
    EXPECT_EQ(desc.SetValue(r.value), r.isNull);
    EXPECT_EQ(desc.GetNull(), r.isNull);
    Variant back;
    desc.GetValue(back);
    EXPECT_EQ(VarType(back), VarType(r.value));
  }
}

// SetNull(false) does not bring back or keep the old value: after "abc" the descriptor is not
// null, yet it reads back as Empty. A caller that wants a value must set it after the flag.
TEST(ParamDescTest, SetNullClearsTheValueEitherWay) {
  for (bool isNull : {true, false}) {
    SCOPED_TRACE(isNull ? "null" : "not null");
    TParamDesc desc;
    desc.SetValue(Variant("abc"));
    desc.SetNull(isNull);
    EXPECT_EQ(desc.GetNull(), isNull);
    Variant back;
    desc.GetValue(back);
    EXPECT_TRUE(VarIsEmpty(back));
  }
}

TEST(ParamDescTest, ObjectsTravelByReferenceWithoutOwnership) {
  TParamDesc desc;
  EXPECT_EQ(desc.GetObjectRef(), nullptr);
  auto* blob = new TBlob;
  desc.SetObjectRef(blob);
  EXPECT_EQ(desc.GetObjectRef(), blob);
  Variant value;
  desc.GetValue(value);
  EXPECT_EQ(value.VType(), varByRef);
  // The descriptor is emptied before the blob is released, so it never holds a pointer to a freed
  // object.
  desc.SetNull(true);
  EXPECT_EQ(blob->RefCount(), 1);  // the descriptor took no reference
  blob->Release();

  // GetObjectRef accepts an empty descriptor, where it answers nullptr, and one that holds a
  // reference. An ordinary value such as 5 fails the assertion.
  desc.SetValue(Variant(5));
  EXPECT_THROW(desc.GetObjectRef(), EAssertionFailed);
}

TEST(ParamDescTest, CommandOwnsItsDescriptors) {
  int freed = 0;
  {
    TBareCommand command;
    command.Params().Add(new TCountedDesc(freed));
    command.Params().Add(new TCountedDesc(freed));
    command.Params().Add(new TCountedDesc(freed));
    // AddParam creates a plain TParamDesc, which does not count its destruction; that is why the
    // total below is 3 and not 4.
    TParamDesc* added = command.AddParam();
    EXPECT_EQ(added->ClassType(), &TParamDesc::StaticClass());
    EXPECT_EQ(command.GetParamCount(), 4);
    // Deleting index 0 frees that descriptor at once and moves the others down, so the added one
    // goes from index 3 to index 2.
    command.DeleteParam(0);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(command.GetParam(2), added);
  }
  // One descriptor was freed by DeleteParam and two by the destructor of the command at the end of
  // the block.
  EXPECT_EQ(freed, 3);
}

TEST(BackendCodesTest, BaseClassesHandleTheirOwnCodes) {
  TBareConnection connection;
  EXPECT_TRUE(connection.SetProp(prAutoCommit, true));
  EXPECT_TRUE(connection.SetProp(prConvertEOL, true));
  EXPECT_TRUE(connection.AutoCommit());
  EXPECT_TRUE(connection.ConvertEOL());

  TBareCommand command;
  EXPECT_TRUE(command.SetProp(prAutoCommit, true));
  EXPECT_TRUE(command.AutoCommit());
  // The value starts as true so that a GetProp that wrote nothing would fail the check for false.
  Variant value = true;
  EXPECT_TRUE(command.GetProp(prScanParams, value));
  EXPECT_FALSE(value.AsBoolean());
  EXPECT_TRUE(command.GetProp(prExecuting, value));
  EXPECT_FALSE(value.AsBoolean());

  bool called = false;
  // The lambda is wrapped in TAfterExecuteProc because the callback code accepts only its own
  // function type; the last row of the next test passes another type under the same code.
  EXPECT_TRUE(command.SetCallbackProp(cbAfterExecute, TAfterExecuteProc([&](bool result) { called = result; })));
  command.Execute(1);
  EXPECT_TRUE(called);
}

TEST(BackendCodesTest, UnhandledCodesFailTheAssertionWithTheCode) {
  TBareConnection connection;
  TBareCommand command;
  Variant value;
  // Each row makes one call that must fail, with the code expected in the message. Handling is per
  // direction: the connection accepts prAutoCommit in SetProp, yet reading it through GetProp
  // fails with 5.
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* code;
  } rows[] = {
      {"connection option", [&] { connection.SetProp(21, 1); }, "21"},
      {"connection read", [&] { connection.GetProp(prAutoCommit, value); }, "5"},
      {"connection callback", [&] { connection.SetCallbackProp(cbOnError, std::any()); }, "101"},
      {"command scan switch needs a back end", [&] { command.SetProp(prScanParams, true); }, "11"},
      {"command rows are the back end's", [&] { command.GetProp(prRowsProcessed, value); }, "13"},
      {"command callback", [&] { command.SetCallbackProp(cbOnFetch, std::any()); }, "104"},
      {"callback of the wrong kind",
       [&] { command.SetCallbackProp(cbAfterExecute, TFetchProc([](bool, bool&) {})); }, "100"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(RaisesWith<EAssertionFailed>([&] { r.call(); }, [&](const EAssertionFailed& e) {
      // Searching backwards from position 0 makes this a test of the beginning of the message,
      // such as "21 (CRAccess". The space after the code keeps a longer number with the same first
      // digits from matching.
      EXPECT_EQ(e.Message().rfind(std::string(r.code) + " (CRAccess", 0), 0u) << e.Message();
    }));
  }
}
