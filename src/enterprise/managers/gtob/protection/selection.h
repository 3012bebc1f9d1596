#pragma once

#include <cstdint>
#include <memory>

#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/por/unit.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace Gtob::Gct {

/// The record of the items that a protection plan includes. The agent keeps the record; the library's
/// selections stand in front of it, hold no state and may be called from any number of threads at once.
class Selection : public Common::NonCopyable {
public:
  /// Completes `handler` exactly once, on any thread, possibly before returning. The selection must live
  /// until then. The job serves only to cancel: dropping it changes nothing.
  virtual std::shared_ptr<Async::Job> Include(const Gxt::ItemKey& key,
                                              const std::shared_ptr<const Por::View::Unit>& attributes,
                                              Async::ActionHandler& handler) = 0;

  /// Known only to the agent. The library passes both on to the agent's selection.
  virtual Common::Error Reserved3(void* first, void* second) = 0;
  virtual void Reserved4(void* argument) = 0;
};

class SelectionFactory : public Common::NonCopyable {
public:
  /// A selection in front of `input`. Both `input` and the factory must outlive it.
  virtual std::unique_ptr<Selection> Create(Selection& input) = 0;
};

/// Decides whether an item may be included. Called from any number of threads at once.
class SelectionPolicy : public Common::NonCopyable {
public:
  struct CheckResult {
    std::uint32_t Objection = 0;
    Common::Error Reason;
  };

  /// Completes `handler` exactly once, after filling `result`. It refuses the item by completing with a
  /// failure, or by setting both an objection and a failing reason.
  virtual std::shared_ptr<Async::Job> Check(const Gxt::ItemKey& key,
                                            const std::shared_ptr<const Por::View::Unit>& attributes,
                                            CheckResult& result, Async::ActionHandler& handler) const = 0;
};

} // namespace Gtob::Gct
