#pragma once

#include <atomic>
#include <cstdint>

#include "enterprise/common/async/service/quantum_work.h"
#include "enterprise/common/async/service/work.h"

namespace Async::Detail {

/// Makes a plain work, to be executed once, of a quantum work that it does not own.
class QuantumWorkAdaptor : public Work, private QuantumProcessor {
public:
  explicit QuantumWorkAdaptor(QuantumWork& work) noexcept : Inner(work) {}

  Common::Error Execute() override;
  void Cancel() override { CurrentState = State::Cancelled; }

private:
  enum class State : std::uint64_t { Idle, Executing, Cancelled };

  Common::Error Execute(WorkQuantum& quantum) override;

  QuantumWork& Inner;
  std::atomic<State> CurrentState = State::Idle;
};

} // namespace Async::Detail
