#pragma once

#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

namespace Testing {

/// Ends a child process, passing on the failures that GoogleTest would keep quiet about there.
[[noreturn]] inline void ExitWithTestResult() {
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result.total_part_count(); ++i) {
    std::cerr << result.GetTestPartResult(i);
  }
  std::exit(result.Failed() ? EXIT_FAILURE : EXIT_SUCCESS);
}

} // namespace Testing

/// Runs a block of expectations in a new process, for state that a module sets only once. The test's
/// statements before the block run there too.
#define EXPECT_IN_FRESH_PROCESS(...)                                                                                   \
  do {                                                                                                                 \
    const auto block = [&] __VA_ARGS__;                                                                                \
    EXPECT_EXIT((block(), Testing::ExitWithTestResult()), testing::ExitedWithCode(EXIT_SUCCESS), "");                  \
  } while (false)
