#pragma once

#include <memory>

#include "enterprise/common/async/idle_action.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"

namespace Gtob::Gct {

/// For an answer that never changes: each job delivers nothing, and ends only by being cancelled.
class IdleSubscription final : public Gxt::ItemUpdateSubscription {
public:
  std::shared_ptr<Async::Job> Subscribe(Gxt::ItemConsumer&, Async::ActionHandler& handler) override {
    return Async::IdleAction().Execute(handler);
  }
};

} // namespace Gtob::Gct
