// Waiting for a window to reach a state, reported through GoogleTest.
//
// Qt's QTRY_VERIFY/QTRY_COMPARE record a timeout in QtTest's own state and merely return, so under
// GoogleTest a wait that never succeeds passes silently. These macros run the event loop in small
// steps until the condition holds or the deadline passes, then fail the test with the condition's
// text (and, for comparisons, both values). Like ASSERT_*, they return from the enclosing function.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <utility>

namespace gui_wait {

inline constexpr int kDefaultTimeoutMs = 5000;

// Processes events until done() is true or timeoutMs has passed; true when done() held.
template <typename Done>
bool WaitUntil(Done&& done, int timeoutMs = kDefaultTimeoutMs) {
  return QTest::qWaitFor(std::forward<Done>(done), timeoutMs);
}

}  // namespace gui_wait

#define VELTRIX_TRY_VERIFY_WITH_TIMEOUT(condition, timeoutMs)                                     \
  do {                                                                                           \
    if (!::gui_wait::WaitUntil([&]() -> bool { return static_cast<bool>(condition); }, (timeoutMs))) { \
      FAIL() << "Still false after waiting " << (timeoutMs) << " ms: " #condition;              \
    }                                                                                            \
  } while (false)

#define VELTRIX_TRY_VERIFY(condition) \
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(condition, ::gui_wait::kDefaultTimeoutMs)

// On a timeout the two sides are compared once more by ASSERT_EQ, which prints both values.
#define VELTRIX_TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                                \
  do {                                                                                              \
    if (!::gui_wait::WaitUntil([&]() -> bool { return (actual) == (expected); }, (timeoutMs))) {     \
      ASSERT_EQ(actual, expected) << "after waiting " << (timeoutMs) << " ms for " #actual " == " #expected; \
    }                                                                                               \
  } while (false)

#define VELTRIX_TRY_COMPARE(actual, expected) \
  VELTRIX_TRY_COMPARE_WITH_TIMEOUT(actual, expected, ::gui_wait::kDefaultTimeoutMs)
