#include "enterprise/common/async/synchronous_action.h"

#include "enterprise/common/async/error.h"
#include "enterprise/common/async/text_description.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/synchronous_action", 0x30AD4F7563758C33};

} // namespace

std::shared_ptr<Job> SynchronousAction::Execute(ActionHandler& handler) {
  const TextDescription description(Code::SynchronousActionThrew, AsyncSyncErrorText, AsyncSyncStdExceptionTemplate,
                                    AsyncSyncUnknownExceptionText, File.Site("Perform", 32));
  SafeCallAndComplete([this] { return PerformWithContext(); }, description, handler);
  return nullptr;
}

Common::Error SynchronousAction::PerformWithContext() {
  const Common::Error result = Perform();
  return result.Failed() ? ApplyContext(result) : result;
}

} // namespace Async
