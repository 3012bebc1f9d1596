#pragma once

#include <atomic>
#include <memory>

#include "core/common/event.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/async/base_job.h"
#include "enterprise/common/async/error.h"

namespace Testing {

/// An action that the test completes by hand, one run at a time, from any thread. A fake of any asynchronous
/// operation can return its Execute. It must outlive its completion; its jobs may live longer.
class ManualAction final : public Async::Action {
public:
  enum class OnCancel { Complete, Ignore };

  explicit ManualAction(OnCancel onCancel = OnCancel::Complete) : Run(std::make_shared<ManualJob>(onCancel)) {}

  /// Does not allocate.
  std::shared_ptr<Async::Job> Execute(Async::ActionHandler& handler) override {
    const std::shared_ptr<ManualJob> run = Run;
    ++run->Executions;
    run->Handler = &handler;
    run->Started.Set();
    return run;
  }

  /// Blocks until an Execute that has not been waited for yet.
  void WaitUntilExecuted() { Run->Started.Wait(); }

  /// Completes the run on this thread. Returns false if there is none, or a cancel has ended it.
  bool Complete(const Common::Error& result = Common::Success) { return Run->Complete(result); }

  int CountExecutions() const { return Run->Executions; }
  int CountCancels() const { return Run->Cancels; }

private:
  struct ManualJob final : Async::BaseJob {
    explicit ManualJob(OnCancel onCancel) : Reaction(onCancel) {}

    void Cancel() override {
      ++Cancels;
      if (Reaction == OnCancel::Complete) {
        Complete(Async::MakeCancelledError({0, __FILE__, "Cancel", __LINE__}));
      }
    }

    bool Complete(const Common::Error& result) {
      Async::ActionHandler* const handler = Handler.exchange(nullptr);
      if (handler) {
        handler->Completed(result);
      }
      return handler != nullptr;
    }

    const OnCancel Reaction;
    std::atomic<Async::ActionHandler*> Handler = nullptr;
    std::atomic<int> Executions = 0;
    std::atomic<int> Cancels = 0;
    Common::Event Started{false, false};
  };

  const std::shared_ptr<ManualJob> Run;
};

} // namespace Testing
