// The test helper for expected exceptions: it passes only for the class and
// message asked for, and says what happened otherwise.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"

TEST(RaisesTest, PassesOnlyForTheClassAndMessageAskedFor) {
  struct Row {
    const char* name;
    std::function<void()> call;
    bool passes;
    const char* says;  // part of the failure text
  } rows[] = {
      {"the class and message", [] { throw EConvertError("bad value"); }, true, ""},
      {"a descendant", [] { throw EParserError("bad value"); }, true, ""},
      {"nothing raised", [] {}, false, "nothing was raised"},
      {"another message", [] { throw EConvertError("other"); }, false, "\"other\""},
      {"another class", [] { throw EListError("bad value"); }, false, "EListError"},
      {"not of the tree", [] { throw std::runtime_error("bad value"); }, false, "bad value"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ::testing::AssertionResult result = Raises<EConvertError>(r.call, "bad value");
    EXPECT_EQ(static_cast<bool>(result), r.passes);
    EXPECT_NE(std::string(result.message()).find(r.says), std::string::npos) << result.message();
  }
  int checked = 0;
  EXPECT_TRUE(RaisesWith<EConvertError>([] { throw EConvertError("x"); }, [&](const EConvertError&) { ++checked; }));
  EXPECT_EQ(checked, 1);
}
