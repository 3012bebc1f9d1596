#include "enterprise/common/async/base_job.h"

#include <atomic>

#include "core/common/localized_text.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/base_job", 0xD9612B4AAEBB8E17};

constinit std::atomic<std::uint64_t> JobCounter = 0;

} // namespace

BaseJob::BaseJob() noexcept : Id(++JobCounter) {}

Description BaseJob::Describe() const {
  return {File.Site("Describe", 40), Common::RequireLocalizedText(AsyncJobDescriptionText)};
}

} // namespace Async
