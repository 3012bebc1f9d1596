#include "enterprise/common/async/delegating_action_handler.h"

#include "core/common/assertion.h"

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/delegating_action_handler"};

} // namespace

void DelegatingActionHandler::Completed(const Common::Error& result) {
  Common::Error outcome;
  try {
    outcome = FilterResult(result);
  } catch (const Common::Error& thrown) {
    outcome = Common::WithCause(thrown, result);
  }
  if (Common::Verify(Handler != nullptr, R"(Handler && "Invalid Delegating Action Handler state.")", File, 61)) {
    Handler->Completed(outcome);
  }
}

} // namespace Async
