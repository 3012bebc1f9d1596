#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>

#include "enterprise/common/async/job.h"

namespace Async::Detail {

/// Shared objects that are kept alive together.
template <std::size_t Count>
using ConsolidatedData = std::array<std::shared_ptr<const void>, Count>;

/// What a life-cycle handle owns. The job is released first.
template <std::size_t Count>
struct LifeCycleCompletion {
  ConsolidatedData<Count> Kept;
  std::shared_ptr<Job> Inner;
};

/// A handle to the same job that also keeps the shared objects `kept` until its last copy goes. An empty
/// job gives an empty handle that keeps them all the same.
///
/// The operation is under way, so this does not throw for want of memory: it then cancels `job` and
/// returns it bare. What must live until the completion is therefore best owned by the operation too.
template <typename... Objects>
std::shared_ptr<Job> MakeLifeCycleJob(const std::shared_ptr<Job>& job, const std::shared_ptr<Objects>&... kept) {
  using Completion = LifeCycleCompletion<sizeof...(Objects)>;
  constexpr int Attempts = 8;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    try {
      return {std::make_shared<Completion>(Completion{{kept...}, job}), job.get()};
    } catch (const std::bad_alloc&) {
      // Other threads may free some memory meanwhile.
    }
  }
  if (job) {
    job->Cancel();
  }
  return job;
}

} // namespace Async::Detail
