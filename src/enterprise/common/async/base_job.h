#pragma once

#include <cstdint>

#include "enterprise/common/async/job.h"

namespace Async {

/// A job with the module's next identifier, counted from 1, and a general description.
class BaseJob : public Job {
public:
  /// Throws std::logic_error if there is no text bundle.
  Description Describe() const override;
  std::uint64_t GetId() const override { return Id; }

protected:
  BaseJob() noexcept;

private:
  const std::uint64_t Id;
};

} // namespace Async
