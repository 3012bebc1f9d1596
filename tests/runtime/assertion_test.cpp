#include "core/common/assertion.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "core/common/process.h"
#include "core/common/safe_close.h"
#include "core/common/stack_trace.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/fresh_process.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

using testing::ExitedWithCode;
using testing::KilledBySignal;

constexpr char Report[] = "Assertion failed: a == b, file some/file, line 7\n";

/// Exits with what AssertionFailed returns.
[[noreturn]] void FailCheck(const char* mode) {
  setenv("QUENDAL_SAFE_ASSERT", mode, 1);
  std::exit(AssertionFailed("a == b", "some/file", 7));
}

TEST(Assertion, ParsesTheMode) {
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"", 0x4E},
      {"0x24", 0x24},
      {"4e", 0x4E},
      {" log  abort", 0x24},
      {"break debug event msgbox stack", 0x5B},
      {"log" + std::string(124, ' ') + "bogus", 0x04},
      {"bogus log", AssertMode::Off},
      {"0", AssertMode::Off},
      {"0x", AssertMode::Off},
  };
  for (const auto& [setting, mode] : cases) {
    EXPECT_EQ(AssertMode::Parse(setting.c_str()), mode) << setting;
  }
}

TEST(Assertion, ModeDecidesWhatHappens) {
  EXPECT_EXIT(FailCheck(""), ExitedWithCode(1), testing::AllOf(testing::StartsWith(Report), testing::HasSubstr(" ( ")));
  EXPECT_EXIT(FailCheck("log abort"), KilledBySignal(SIGABRT), testing::Eq(Report));
  EXPECT_EXIT(FailCheck("log abort bogus"), ExitedWithCode(0), testing::IsEmpty());
  EXPECT_EXIT(FailCheck("stack break"), ExitedWithCode(1), testing::IsEmpty());
}

TEST(Assertion, LogFileHoldsTheReportEvenAfterAnAbort) {
  const std::string path = testing::TempDir() + "assertion-log-" + std::to_string(getpid());
  setenv("QUENDAL_SAFE_ASSERT_LOGFILE", path.c_str(), 0); // The children keep the parent's value.
  EXPECT_EXIT(FailCheck("log"), ExitedWithCode(1), testing::IsEmpty());
  EXPECT_EXIT(FailCheck("0x24"), KilledBySignal(SIGABRT), testing::IsEmpty());
  unsetenv("QUENDAL_SAFE_ASSERT_LOGFILE");

  std::ifstream file(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::string(Report) + Report);
  std::filesystem::remove(path);
}

TEST(Assertion, ReportAndStackAreTraced) {
  const Testing::TraceRecorder trace;
  AssertionFailed(std::string(600, 'x').c_str(), "some/file", 7);

  const auto records = trace.GetRecords();
  ASSERT_EQ(records.size(), 2U);
  for (const Agent::TraceRecord& record : records) {
    EXPECT_EQ(std::tie(record.Level, record.Facility, record.Code), std::tuple(5, 0, 27));
  }
  EXPECT_EQ(records[0].Text.size(), 539U);
  EXPECT_NE(records[1].Text.find(u'\n'), String::npos);

  Testing::AllocationFault fault(0, Testing::AllocationFault::Lasting::FromThenOn);
  const int handled = AssertionFailed("no memory", "some/file", 7);
  EXPECT_TRUE(fault.Disarm());
  EXPECT_EQ(handled, 1);
}

TEST(StackTrace, LaysOutFrames) {
  const auto padded = [](std::string text, std::size_t width) { return text.append(width - text.size(), ' '); };
  const std::pair<const char*, std::string> cases[] = {
      {"lib.so(_ZN1A1fEv+0x1a) [0x7f]", padded("lib.so", 30) + " ( " + padded("A::f()", 40) + "  + 0x1a  )  [0x7f]"},
      {"c++.so(main) [0x7f]", padded("c++.so", 30) + " ( " + padded("main", 40) + "          )  [0x7f]"},
      {"[0x7f]", padded("[0x7f]", 40)},
      {")(", padded(")(", 40)},
  };
  for (const auto& [frame, expected] : cases) {
    std::array<char, 200> line{};
    FormatStackFrame(line, frame);
    EXPECT_EQ(line.data(), expected);
  }
}

TEST(SafeClose, BadDescriptorTriggersTheModeReadAtLoad) {
  EXPECT_EQ(ParseSafeCloseMode("noabort"), SafeCloseMode::Abort);
  EXPECT_EQ(ParseSafeCloseMode("abort break"), SafeCloseMode::Trap);
  EXPECT_EXIT(SafeClose(-1), KilledBySignal(SIGABRT), "");
}

TEST(SafeClose, QuietModeReturnsTheFailure) {
  setenv("QUENDAL_SAFE_CLOSE", "quiet", 1);
  EXPECT_IN_FRESH_PROCESS({
    EXPECT_EQ(SafeClose(-1), -1);
    EXPECT_EQ(errno, EBADF);
  });
  unsetenv("QUENDAL_SAFE_CLOSE");
}

TEST(Process, FindsItsModule) {
  const std::filesystem::path path = GetModulePath();
  EXPECT_TRUE(path.is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

} // namespace
} // namespace Common
