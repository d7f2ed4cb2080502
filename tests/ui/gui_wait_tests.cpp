// The shared window-state waits: they run the event loop while waiting, and a wait that never
// succeeds fails the test with the condition's text and the values compared.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QTimer>

#include "tests/support/gui_wait.h"

namespace {

// EXPECT_FATAL_FAILURE's statement may refer to no locals, hence statics.
int g_counter = 0;
int g_value = 0;

void VerifyNeverTrue() { VELTRIX_TRY_VERIFY_WITH_TIMEOUT(g_counter < 0, 50); }
void VerifyThenCount() {
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(g_counter < 0, 50);
  ++g_counter;
}
void CompareNeverEqual() { VELTRIX_TRY_COMPARE_WITH_TIMEOUT(g_value, 7 * 9, 50); }

TEST(GuiWait, ConditionMetByAQueuedEventEndsTheWaitAndPasses) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  VELTRIX_TRY_VERIFY(fired);
  int count = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++count; });
  timer.start(1);
  VELTRIX_TRY_COMPARE(count >= 3, true);
  EXPECT_GE(count, 3);
}

TEST(GuiWait, VerifyThatNeverHoldsFailsWithTheConditionText) {
  g_counter = 0;
  EXPECT_FATAL_FAILURE(VerifyNeverTrue(), "g_counter < 0");
  EXPECT_FATAL_FAILURE(VerifyNeverTrue(), "Still false after waiting 50 ms");
}

TEST(GuiWait, CompareThatNeverHoldsFailsWithBothValues) {
  g_value = 34;
  EXPECT_FATAL_FAILURE(CompareNeverEqual(), "g_value == 7 * 9");
  EXPECT_FATAL_FAILURE(CompareNeverEqual(), "Which is: 34");
  EXPECT_FATAL_FAILURE(CompareNeverEqual(), "Which is: 63");
}

TEST(GuiWait, FailedWaitReturnsBeforeTheRestOfTheFunction) {
  g_counter = 0;
  EXPECT_FATAL_FAILURE(VerifyThenCount(), "g_counter < 0");
  EXPECT_EQ(g_counter, 0);
}

}  // namespace
