#include "enterprise/common/async/service/detail/quantum_work_adaptor.h"

#include "core/common/assertion.h"
#include "enterprise/common/async/error.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/service/detail/quantum_work_adaptor", 0x33CE162726A780B2};

class QuantumWorkHolder final : public Detail::QuantumWorkAdaptor {
public:
  explicit QuantumWorkHolder(std::unique_ptr<QuantumWork> work) : QuantumWorkAdaptor(*work), Owned(std::move(work)) {}

private:
  const std::unique_ptr<QuantumWork> Owned;
};

} // namespace

Common::Error Detail::QuantumWorkAdaptor::Execute() {
  const State state = CurrentState.exchange(State::Executing);
  if (state == State::Idle) {
    return Inner.Execute(*this);
  }
  Common::Verify(state == State::Cancelled, R"(state == STATE_CANCELLED && "State logic broken.")", File, 47);
  return MakeCancelledError(File.Site("Execute", 49));
}

Common::Error Detail::QuantumWorkAdaptor::Execute(WorkQuantum& quantum) {
  if (CurrentState == State::Executing) {
    Common::Error result = quantum.Execute();
    if (CurrentState == State::Executing) {
      return result;
    }
  }
  return MakeCancelledError(File.Site("Execute", 66));
}

std::shared_ptr<Job> RunQuantumWork(Service& service, std::unique_ptr<QuantumWork> work, ActionHandler& handler) {
  return service.Execute(std::make_shared<QuantumWorkHolder>(std::move(work)), handler);
}

} // namespace Async
