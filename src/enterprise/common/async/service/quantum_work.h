#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/async/action.h"
#include "enterprise/common/async/service/service.h"

namespace Async {

/// A piece of work that a cancel does not interrupt.
class WorkQuantum : public Common::NonCopyable {
public:
  virtual Common::Error Execute() = 0;
};

class QuantumProcessor : public Common::NonCopyable {
public:
  /// The result of `quantum`. A cancel before or during it gives the cancelled error instead.
  virtual Common::Error Execute(WorkQuantum& quantum) = 0;
};

/// Long work that can be cancelled between its quanta.
class QuantumWork : public Common::NonCopyable {
public:
  /// Hands its quanta to `processor` in order, and returns the first failure at once.
  virtual Common::Error Execute(QuantumProcessor& processor) = 0;
};

/// A quantum that calls a function, which returns a Common::Error.
template <typename Function>
class QuantumRefAdaptor final : public WorkQuantum {
public:
  explicit QuantumRefAdaptor(Function function) : Call(std::move(function)) {}

  Common::Error Execute() override { return Call(); }

private:
  Function Call;
};

/// Hands `function` to `processor` as one quantum.
template <typename Function>
Common::Error RunQuantum(QuantumProcessor& processor, Function function) {
  QuantumRefAdaptor quantum(std::move(function));
  return processor.Execute(quantum);
}

/// Runs `work` on `service` and completes `handler` with its result. The work lives until it has run, whatever
/// becomes of the job. If this call throws, the work is destroyed and the handler is not completed.
std::shared_ptr<Job> RunQuantumWork(Service& service, std::unique_ptr<QuantumWork> work, ActionHandler& handler);

} // namespace Async
