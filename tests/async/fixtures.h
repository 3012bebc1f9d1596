#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <gmock/gmock.h>

#include "agent/runtime/async_service.h"
#include "enterprise/common/async/action_adaptor.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/metronome.h"
#include "enterprise/common/async/service/quantum_work.h"
#include "enterprise/common/async/service/service.h"
#include "enterprise/common/async/step_handler.h"
#include "tests/support/errors.h"
#include "tests/support/manual_action.h"
#include "tests/support/recording_handler.h"
#include "tests/support/trace_recorder.h"

namespace Async {

using Common::Error;
using Common::Success;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace Testing;

/// Fails the test on an assertion that it does not expect, and leaves the service as it found it.
class AsyncTest : public testing::Test {
protected:
  void TearDown() override {
    Agent::WithholdAsyncService(false);
    Agent::SetEnvironmentFault(Agent::EnvironmentFault::None);
    Agent::SetAsyncThreadCount(4);
    EXPECT_THAT(Trace.GetAssertions(), testing::ElementsAreArray(ExpectedAssertions));
  }

  /// The chains that were traced at `level`.
  std::vector<Codes> GetTraced(std::int32_t level) const {
    std::vector<Codes> traced;
    for (const Agent::TraceRecord& record : Trace.GetRecords()) {
      if (record.Level == level && record.Error.Failed()) {
        traced.push_back(CodesOf(record.Error));
      }
    }
    return traced;
  }

  void ExpectAssertion(const std::string& start) { ExpectedAssertions.push_back(testing::StartsWith(start)); }

  const TraceRecorder Trace;
  std::vector<testing::Matcher<std::string>> ExpectedAssertions;
};

struct FunctionWork final : Work {
  explicit FunctionWork(
      std::function<Error()> execute, std::function<void()> cancel = [] {})
      : OnExecute(std::move(execute)), OnCancel(std::move(cancel)) {}

  Error Execute() override { return OnExecute(); }
  void Cancel() override { OnCancel(); }

  std::function<Error()> OnExecute;
  std::function<void()> OnCancel;
};

/// Runs one function as each of its quanta, numbered from 0.
struct CountedQuanta final : QuantumWork {
  CountedQuanta(int count, std::function<Error(int)> quantum) : Count(count), Quantum(std::move(quantum)) {}

  Error Execute(QuantumProcessor& processor) override {
    Error result;
    for (int i = 0; i < Count && result.Succeeded(); ++i) {
      result = RunQuantum(processor, [&] { return Quantum(i); });
    }
    return result;
  }

  int Count;
  std::function<Error(int)> Quantum;
};

struct FunctionStep final : StepHandler {
  explicit FunctionStep(std::function<Error(const Error&)> step, bool acceptsFailure = false)
      : OnStep(std::move(step)), Accepts(acceptsFailure) {}

  Error Step(const Error& previous) override { return OnStep(previous); }
  bool AcceptsFailure() const override { return Accepts; }

  std::function<Error(const Error&)> OnStep;
  bool Accepts;
};

/// An action that runs `function` on a thread of the service.
inline std::unique_ptr<Action> OnService(std::function<Error()> function) {
  return MakeAction([function = std::move(function)](ActionHandler& handler) {
    return GetService()->Execute(std::make_shared<FunctionWork>(function), handler);
  });
}

template <typename Exception>
std::unique_ptr<Action> Throwing(Exception exception) {
  return MakeAction([exception](ActionHandler&) -> std::shared_ptr<Job> { throw exception; });
}

/// Keeps the thread busy for `length`, as a pass or a handler that computes would.
inline void WorkFor(std::chrono::microseconds length) {
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) {
  }
}

/// A wait for a tick of the service's metronome of `period` milliseconds.
inline std::shared_ptr<Job> WaitTick(std::uint32_t period, ActionHandler& handler) {
  return GetService()->GetMetronomeProvider()->GetMetronome(period)->WaitTick(handler);
}

/// An action that does not own `action`.
inline std::shared_ptr<Action> Borrow(Action& action) { return {std::shared_ptr<void>(), &action}; }

} // namespace Async
