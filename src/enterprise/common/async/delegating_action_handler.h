#pragma once

#include "enterprise/common/async/action.h"

namespace Async {

/// Passes a result, filtered, to a handler that is named later.
class DelegatingActionHandler : public ActionHandler {
public:
  /// `handler` is not owned. Must come before the completion.
  void SetHandler(ActionHandler& handler) noexcept { Handler = &handler; }

  void Completed(const Common::Error& result) override;

private:
  /// If it throws a Common::Error, that is passed on, with `result` as its cause.
  virtual Common::Error FilterResult(const Common::Error& result) { return result; }

  ActionHandler* Handler = nullptr;
};

} // namespace Async
