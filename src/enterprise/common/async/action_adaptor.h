#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/life_cycle_job.h"

// Actions made from a callable that takes an ActionHandler& and returns the job.

namespace Async {

/// Lives on the stack for the one call that executes it, so the callable may capture by reference.
template <typename Start>
class ActionRefAdaptor final : public Action {
public:
  explicit ActionRefAdaptor(Start start) : Call(std::move(start)) {}

  std::shared_ptr<Job> Execute(ActionHandler& handler) override { return Call(handler); }

private:
  Start Call;
};

namespace Detail {

/// An action each of whose job handles keeps one object alive, if it was given one.
class BaseActionAdaptor : public Action {
public:
  std::shared_ptr<Job> Execute(ActionHandler& handler) final {
    const std::shared_ptr<const void> kept = KeepAlive; // The handler may destroy this action.
    std::shared_ptr<Job> job = Invoke(handler);
    return kept ? MakeLifeCycleJob(job, kept) : job;
  }

protected:
  explicit BaseActionAdaptor(std::shared_ptr<const void> keepAlive) noexcept : KeepAlive(std::move(keepAlive)) {}

private:
  virtual std::shared_ptr<Job> Invoke(ActionHandler& handler) = 0;

  const std::shared_ptr<const void> KeepAlive;
};

template <typename Start>
class ActionAdaptor final : public BaseActionAdaptor {
public:
  ActionAdaptor(Start start, std::shared_ptr<const void> keepAlive)
      : BaseActionAdaptor(std::move(keepAlive)), Call(std::move(start)) {}

private:
  std::shared_ptr<Job> Invoke(ActionHandler& handler) override { return Call(handler); }

  Start Call;
};

} // namespace Detail

/// An action that owns `start`. Its job handles keep `keepAlive`, as those of MakeLifeCycleJob do.
template <typename Start>
std::unique_ptr<Action> MakeAction(Start start, std::shared_ptr<const void> keepAlive = nullptr) {
  return std::make_unique<Detail::ActionAdaptor<Start>>(std::move(start), std::move(keepAlive));
}

} // namespace Async
