#include <new>
#include <optional>

#include "enterprise/common/async/gateway.h"
#include "enterprise/common/async/journal.h"
#include "enterprise/common/async/step_control.h"
#include "enterprise/common/async/synchronization_callback.h"
#include "enterprise/common/async/synchronous_action.h"
#include "tests/async/fixtures.h"
#include "tests/support/allocation_faults.h"

namespace Async {
namespace {

class Allocations : public AsyncTest {
protected:
  /// Calls `start` with a handler. It must throw and leave the handler alone, or have it completed once.
  template <typename Function>
  static void Start(RecordingHandler& handler, Function start) {
    try {
      start(handler);
    } catch (const std::bad_alloc&) {
      handler.ExpectNoCompletion();
    }
  }

  /// Fails each allocation of `scenario` in turn, on whichever thread. The scenario gets a handler, which is to
  /// end with `result` once nothing fails, and a token, which it must have released by the end.
  static void Sweep(const Codes& result,
                    const std::function<void(RecordingHandler&, const std::shared_ptr<int>&)>& scenario) {
    using enum AllocationFault::Lasting;
    for (const auto lasting : {Once, FromThenOn}) {
      for (std::size_t index = 0; !HasFailure(); ++index) {
        SCOPED_TRACE(index);
        const auto token = std::make_shared<int>();
        RecordingHandler handler;
        AllocationFault fault(index, lasting);
        Start(handler, [&](RecordingHandler&) { scenario(handler, token); });
        Agent::DrainAsyncService();
        const bool failed = fault.Disarm();
        EXPECT_EQ(token.use_count(), 1);
        if (!failed) {
          EXPECT_EQ(CodesOf(handler.GetResult()), result);
          break;
        }
        // Want of memory may change a failure, but never into a success.
        EXPECT_TRUE(result.empty() || !handler.IsCompleted() || handler.GetResult().Failed());
      }
    }
  }
};

TEST_F(Allocations, QuantumWork) {
  Sweep({}, [](RecordingHandler& handler, const std::shared_ptr<int>& token) {
    const auto quantum = [token](int) { return std::make_unique<int>(), Success; };
    RunQuantumWork(*GetService(), std::make_unique<CountedQuanta>(3, quantum), handler);
  });
}

TEST_F(Allocations, NestedJournalsWithWaiters) {
  Sweep({0xF90004, 5}, [](RecordingHandler& handler, const std::shared_ptr<int>& token) {
    RecordingHandler wait;
    RecordingHandler result;
    bool waiting = false;
    Start(handler, [&](RecordingHandler&) {
      const auto inner = std::make_shared<Journal>();
      inner->Submit(MakeImmediateSuccessAction());
      inner->Submit(OnService([token] { return Success; }));
      inner->Submit(OnService([] { return Success; }));
      Journal journal;
      journal.Submit(inner);
      journal.Submit(MakeSynchronousAction([token] { return MakeError(5); }));
      waiting = true;
      Start(wait, [&](ActionHandler& waiter) { journal.MakeWaitAction()->Execute(waiter); });
      Start(result, [&](ActionHandler& waiter) { journal.MakeResultAction()->Execute(waiter); });
      journal.Execute(handler);
    });
    Agent::DrainAsyncService();
    if (!waiting) {
      wait.ExpectNoCompletion();
      result.ExpectNoCompletion();
    }
  });
}

TEST_F(Allocations, StepsThatMoveToTheService) {
  std::weak_ptr<StepControl> running;
  FunctionStep last([](const Error&) -> Error { throw MakeError(5); });
  FunctionStep second([&](const Error&) {
    running.lock()->Perform(*OnService([] { return Success; }), &last);
    return Success;
  });
  FunctionStep first([&](const Error&) {
    running.lock()->Perform(ImmediateResultAction(Success), &second);
    ScopedSynchronizationCallback::GetStorage().Notify(0);
    return Success;
  });
  Sweep({0xF90006, 5}, [&](RecordingHandler& handler, const std::shared_ptr<int>&) {
    EXPECT_TRUE(running.expired());
    const auto control = std::make_shared<StepControl>();
    running = control;
    control->Initialize(handler);
    control->Perform(ImmediateResultAction(Success), &first);
  });
}

TEST_F(Allocations, GatewayWhoseEntriesAreHandedToTheService) {
  // Shared a and b, then exclusive C, then the scenario's handler, exclusive too: each count of a shared party
  // hands the next entry to the service, and a reaches a synchronization point with a pass asked.
  Sweep({}, [](RecordingHandler& handler, const std::shared_ptr<int>& /*token*/) {
    std::unique_ptr<Gateway::Flag> first;
    std::optional<Gateway> gate;
    Start(handler, [&](RecordingHandler&) { gate.emplace(first); });
    if (!gate) {
      return;
    }
    std::unique_ptr<Gateway::Flag> flags[3];
    RecordingHandler parties[] = {RecordingHandler([&] {
                                    flags[0]->Release();
                                    ScopedSynchronizationCallback::GetStorage().Notify(0);
                                  }),
                                  RecordingHandler(), RecordingHandler()};
    std::shared_ptr<Job> jobs[4];
    bool asked[3] = {};
    for (std::size_t party = 0; party < 3; ++party) {
      Start(parties[party], [&](RecordingHandler& waiter) {
        jobs[party] =
            party < 2 ? gate->CaptureShared(flags[party], waiter) : gate->CaptureExclusive(flags[party], waiter);
        asked[party] = true;
      });
    }
    std::unique_ptr<Gateway::Flag> last;
    Start(handler, [&](RecordingHandler& waiter) { jobs[3] = gate->CaptureExclusive(last, waiter); });
    const bool lastAsked = jobs[3] != nullptr;
    first.reset();
    for (std::size_t party = 0; party < 3; ++party) {
      if (asked[party]) {
        EXPECT_EQ(parties[party].Wait(), Success);
        flags[party].reset();
      }
    }
    if (lastAsked) {
      EXPECT_EQ(handler.Wait(), Success);
      last.reset();
    }
  });
}

} // namespace
} // namespace Async
