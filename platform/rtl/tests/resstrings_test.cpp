// Resource strings and the replaceable lookup.
#include "platform/rtl/resstrings.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

RESOURCESTRING(sTestToday, "today")
RESOURCESTRING(sTestYesterday, "yesterday")

class ResStrings : public ::testing::Test {
protected:
  ~ResStrings() override { ResetResStringLookup(); }
};

TEST_F(ResStrings, ALookupReplacesTextsByIdentifierOrAddress) {
  EXPECT_EQ(LoadResString(sTestToday), "today");
  EXPECT_STREQ(sTestToday.Identifier, "sTestToday");

  std::map<std::string, std::string> ukrainian = {{"sTestToday", "сьогодні"}};
  SetResStringLookup([&](const TResStringRec& rec) -> std::optional<std::string> {
    auto it = ukrainian.find(rec.Identifier);
    if (it != ukrainian.end()) return it->second;
    return std::nullopt;
  });
  EXPECT_EQ(LoadResString(sTestToday), "сьогодні");
  EXPECT_EQ(LoadResString(sTestYesterday), "yesterday") << "texts the lookup lacks stay as built";

  auto byAddress = [](const TResStringRec& rec) -> std::optional<std::string> {
    if (&rec == &sTestYesterday) return "вчора";
    return std::nullopt;
  };
  TResStringLookup previous = SetResStringLookup(byAddress);
  EXPECT_EQ(LoadResString(sTestYesterday), "вчора");
  EXPECT_EQ(LoadResString(sTestToday), "today");

  SetResStringLookup(previous);
  EXPECT_EQ(LoadResString(sTestToday), "сьогодні");
  ResetResStringLookup();
  EXPECT_EQ(LoadResString(sTestToday), "today");
}

TEST_F(ResStrings, ALookupMayLoadOtherStringsAndRunOnAnyThread) {
  SetResStringLookup([](const TResStringRec& rec) -> std::optional<std::string> {
    if (&rec == &sTestToday) return LoadResString(sTestYesterday) + " + 1";
    return std::nullopt;
  });
  std::string fromWorker;
  std::thread worker([&] { fromWorker = LoadResString(sTestToday); });
  worker.join();
  EXPECT_EQ(fromWorker, "yesterday + 1");
}

} // namespace
