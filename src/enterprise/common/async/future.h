#pragma once

#include <memory>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/immediate_result.h"

namespace Async {

template <typename Value>
class FutureConversionPolicy {
public:
  /// The cell, through which the value is written and read. Never empty.
  virtual const std::shared_ptr<Value>& Storage() const = 0;
  virtual ~FutureConversionPolicy() = default;
};

/// A value that one step of a process produces and a later one consumes. Copies share one cell, which
/// starts value-initialised. It is not locked: the process orders its steps.
template <typename Value>
class Future final : public FutureConversionPolicy<Value> {
public:
  Future() = default;
  /// There is no move, which would leave a future without a cell.
  Future(const Future&) = default;
  Future& operator=(const Future&) = default;

  const std::shared_ptr<Value>& Storage() const override { return Cell; }

private:
  std::shared_ptr<Value> Cell = std::make_shared<Value>();
};

namespace Detail {

/// Executes whichever action the future holds at that moment. Without one it fails with Code::NoResult.
template <typename ActionFuture>
class FutureActionAdaptor final : public Action {
public:
  explicit FutureActionAdaptor(const ActionFuture& future) : Source(future) {}

  std::shared_ptr<Job> Execute(ActionHandler& handler) override {
    const auto& action = *Source.Storage();
    return action ? action->Execute(handler) : ImmediateResult(ErrorKinds::NoResult.Get(), handler);
  }

private:
  const ActionFuture Source;
};

} // namespace Detail
} // namespace Async
