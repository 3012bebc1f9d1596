#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/async/action.h"

namespace Async {

class ErrorContextApplier {
public:
  /// `failure` with what the implementer knows about its circumstances.
  virtual Common::Error ApplyContext(const Common::Error& failure) const = 0;
  virtual ~ErrorContextApplier() = default;
};

/// A plain computation in the place of an action.
class SynchronousAction : public Action, public ErrorContextApplier {
public:
  /// Computes on the calling thread, completes `handler` and returns an empty job. A thrown Common::Error
  /// becomes the cause of Code::SynchronousActionThrew; any other exception passes on.
  std::shared_ptr<Job> Execute(ActionHandler& handler) override;

  virtual Common::Error Perform() = 0;

  /// Perform, with the context applied to a failure.
  Common::Error PerformWithContext();
};

/// The context that adds nothing.
struct EmptyData {
  static Common::Error ApplyContext(const Common::Error& failure) { return failure; }
};

namespace Detail {

template <typename Function, typename Data = EmptyData>
class VerboseSynchronousActionAdapter final : public SynchronousAction {
public:
  explicit VerboseSynchronousActionAdapter(Function function, Data data = {})
      : Call(std::move(function)), Context(std::move(data)) {}

  Common::Error Perform() override { return Call(); }
  Common::Error ApplyContext(const Common::Error& failure) const override { return Context.ApplyContext(failure); }

private:
  Function Call;
  [[no_unique_address]] Data Context;
};

} // namespace Detail

/// A synchronous action that owns `function`, which takes nothing and returns a Common::Error.
template <typename Function, typename Data = EmptyData>
std::unique_ptr<Action> MakeSynchronousAction(Function function, Data context = {}) {
  return std::make_unique<Detail::VerboseSynchronousActionAdapter<Function, Data>>(std::move(function),
                                                                                   std::move(context));
}

} // namespace Async
