#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "enterprise/managers/gtob/gxt/item.h"

namespace Gtob::Gxt {

/// Passes on the first `limit` items. At the next it asks to stop, and leaves that item with the caller.
class RestrainingItemConsumer final : public ItemConsumer {
public:
  RestrainingItemConsumer(std::uint32_t limit, ItemConsumer& inner) : Remaining(limit), Inner(inner) {}

  bool Consume(std::unique_ptr<Item>&& item) override {
    if (Remaining == 0) {
      return true;
    }
    --Remaining;
    return Inner.Consume(std::move(item));
  }

private:
  std::uint32_t Remaining;
  ItemConsumer& Inner;
};

} // namespace Gtob::Gxt
