#include "enterprise/common/async/pending_completion.h"

#include "enterprise/common/async/operation_description.h"

namespace Async::Detail {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/pending_completion"};

} // namespace

void PendingCompletion::Completed(const Common::Error& result) {
  if (ActionHandler* const handler = Handler.exchange(nullptr)) {
    const std::shared_ptr<const void> owner = std::move(Owner);
    const std::shared_ptr<const void> kept = std::move(Kept);
    handler->Completed(result);
  }
}

void PendingCompletion::FailUnlessStarting() {
  if (Starter != pthread_self()) {
    Completed(DescribeCaughtException(NamedOperationDescription(AsyncPerformOperationText, File, {20, 25, 30})));
  }
}

void PendingCompletion::Forget() noexcept {
  Starter = NoThread;
  if (Handler.exchange(nullptr)) {
    Kept.reset();
    Owner.reset();
  }
}

} // namespace Async::Detail
