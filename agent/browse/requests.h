#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/common/event.h"
#include "enterprise/common/async/action.h"
#include "enterprise/managers/gtob/gxt/item.h"

namespace Agent {

/// Calls `start` with a handler, and returns the result once the operation has completed.
template <typename Start>
Common::Error Await(Start start) {
  struct Completion final : Async::ActionHandler {
    void Completed(const Common::Error& result) override {
      Result = result;
      Done.Set();
    }

    Common::Error Result;
    Common::Event Done{true, false};
  } completion;

  const std::shared_ptr<Async::Job> job = start(completion);
  completion.Done.Wait();
  return completion.Result;
}

/// Takes every item.
class ItemCollector final : public Gtob::Gxt::ItemConsumer {
public:
  bool Consume(std::unique_ptr<Gtob::Gxt::Item>&& item) override {
    Items.push_back(std::move(item));
    return false;
  }

  std::vector<std::unique_ptr<Gtob::Gxt::Item>> Items;
};

} // namespace Agent
