#include "core/common/trace.h"

#include <gtest/gtest.h>

#include "core/common/logging_bind.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

using Levels = std::vector<std::int32_t>;

struct FilteredSink final : TraceLogic {
  void TraceFrom(const void*, std::int32_t level, std::uint32_t, std::uint32_t, const char16_t*) override {
    Seen.push_back(level);
  }
  void TraceErrorFrom(const void*, std::int32_t level, const Error&) override { Seen.push_back(level); }
  bool IsUnfiltered() const override { return false; }

  void Trace(std::int32_t, std::uint32_t, std::uint32_t, const char16_t*) override {}
  void TraceEx(std::int32_t, std::uint32_t, std::uint32_t, const char16_t*, std::uint64_t, std::uint32_t) override {}
  void TraceExFrom(const void*, std::int32_t, std::uint32_t, std::uint32_t, const char16_t*, std::uint64_t,
                   std::uint32_t) override {}
  void TraceError(std::int32_t, const Error&) override {}

  Levels Seen;
};

TEST(Trace, EveryRecordReachesTheAgentOnce) {
  const Testing::TraceRecorder trace;
  {
    const Logging::Bind second;
    TraceEvent(-1, 0x12345, 0x6789A, u"text");
  }
  TraceErrorEvent(1, Testing::MakeError(7));

  const auto records = trace.GetRecords();
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(std::tie(records[0].Level, records[0].Facility, records[0].Code, records[0].Text),
            std::tuple(-1, 0x2345, 0x789A, u"text"));
  EXPECT_EQ(records[1].Level, 1);
  EXPECT_EQ(records[1].Error.GetCode(), 7U);
}

TEST(Trace, MinimumLevelFiltersOtherSinks) {
  EXPECT_IN_FRESH_PROCESS({
    FilteredSink sink;
    TraceEvent(9, 0, 0, u"goes nowhere");
    RegisterTraceLogic(&sink);
    RegisterTraceLogic(&sink);
    TraceEvent(1, 0, 0, u"");
    TraceEvent(2, 0, 0, u"");
    SetMinimumTraceLevel(5);
    TraceErrorEvent(4, Success);
    TraceErrorEvent(5, Success);
    UnregisterTraceLogic(&sink);
    TraceEvent(9, 0, 0, u"goes nowhere");
    EXPECT_EQ(sink.Seen, (Levels{2, 5}));
  });
}

TEST(Trace, BindThatFailedDoesNotCountAsTheFirst) {
  EXPECT_IN_FRESH_PROCESS({
    for (const std::size_t index : {0U, 1U}) {
      const Testing::AllocationFault fault(index);
      EXPECT_THROW(Logging::Bind(), std::bad_alloc);
    }
    const Testing::TraceRecorder trace;
    TraceEvent(1, 0, 0, u"text");
    EXPECT_EQ(trace.GetRecords().size(), 1U);
  });
}

} // namespace
} // namespace Common
