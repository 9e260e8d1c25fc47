// One way for tests to say "this call raises this class with this message".
//
//   EXPECT_RAISES(EDatabaseError, ds.Open(), "Query1: Connection is not defined.");
//   EXPECT_TRUE(Raises<EConvertError>([&] { StrToInt("x"); }, "'x' is not a valid integer value"));
//   EXPECT_TRUE(RaisesContaining<EReadError>([&] { ReadForm(text); }, "line 3"));
//   EXPECT_TRUE(RaisesWith<EDAError>([&] { sql.Execute(); },
//                                    [](const EDAError& e) { EXPECT_EQ(e.ErrorCode(), 1003); }));
//
// A failure says what happened instead: no exception, an exception of
// another class (with its class name and message), or another message.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace tarnel_testing {

// The class name and message of the exception being handled.
inline std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const Exception& e) {
    return e.ClassName() + " \"" + e.Message() + "\"";
  } catch (const std::exception& e) {
    return std::string(typeid(e).name()) + " \"" + e.what() + "\"";
  } catch (...) {
    return "an exception that is no std::exception";
  }
}

} // namespace tarnel_testing

// E is a class of the platform's exception tree. Succeeds when `call`
// raises E (or a descendant) and `check` accepts it
// (it may add failures of its own); `check` runs only for an E.
template <class E, class F, class Check>
::testing::AssertionResult RaisesWith(F&& call, Check&& check) {
  try {
    call();
  } catch (const E& e) {
    check(e);
    return ::testing::AssertionSuccess();
  } catch (...) {
    return ::testing::AssertionFailure() << "expected " << E::StaticClass().ClassName() << ", got "
                                         << tarnel_testing::DescribeCurrentException();
  }
  return ::testing::AssertionFailure() << "expected " << E::StaticClass().ClassName() << ", nothing was raised";
}

// Succeeds when `call` raises E (or a descendant) whose message is exactly `message`.
template <class E, class F>
::testing::AssertionResult Raises(F&& call, std::string_view message) {
  std::string got;
  ::testing::AssertionResult raised = RaisesWith<E>(std::forward<F>(call), [&](const E& e) { got = e.Message(); });
  if (!raised) return raised;
  if (got == message) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "raised " << E::StaticClass().ClassName() << " with message \"" << got
                                       << "\", expected \"" << message << "\"";
}

// Succeeds when `call` raises E (or a descendant) whose message contains `part`.
template <class E, class F>
::testing::AssertionResult RaisesContaining(F&& call, std::string_view part) {
  std::string got;
  ::testing::AssertionResult raised = RaisesWith<E>(std::forward<F>(call), [&](const E& e) { got = e.Message(); });
  if (!raised) return raised;
  if (got.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "raised " << E::StaticClass().ClassName() << " with message \"" << got
                                       << "\", which does not contain \"" << part << "\"";
}

#define EXPECT_RAISES(EClass, statement, message) EXPECT_TRUE(Raises<EClass>([&] { statement; }, message))
#define ASSERT_RAISES(EClass, statement, message) ASSERT_TRUE(Raises<EClass>([&] { statement; }, message))
