#include <gmock/gmock.h>

int main(int argc, char** argv) {
  // Runs death tests, and with them EXPECT_IN_FRESH_PROCESS, in a newly started program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
