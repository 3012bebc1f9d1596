#pragma once

#include <memory>
#include <vector>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace Gtob::Gxt {

/// Immutable. Its code is the module's that made it, so it must not outlive that module.
class Item : public Common::NonCopyable {
public:
  virtual ItemKey GetKey() const = 0;
  virtual ItemName GetName() const = 0;
  virtual Common::String GetDisplayName() const = 0;
  /// The attributes, a composite. May be empty.
  virtual std::shared_ptr<const Por::View::Unit> GetData() const = 0;
  virtual std::vector<ItemKey> GetParentKeys() const = 0;
  virtual std::unique_ptr<Item> Clone() const = 0;
};

/// Receives the items of one request, one after another, on any thread.
class ItemConsumer : public Common::NonCopyable {
public:
  /// May take the item. True asks the producer to stop.
  virtual bool Consume(std::unique_ptr<Item>&& item) = 0;
};

} // namespace Gtob::Gxt
