#include "enterprise/managers/gtob/gxt/common/read_only_item.h"

#include <utility>

namespace Gtob::Gxt {

ReadOnlyItem::ReadOnlyItem(ItemKey key, std::vector<ItemKey> parentKeys, Common::String displayName,
                           std::shared_ptr<const Por::View::Unit> data)
    : ReadOnlyItem(std::move(key), std::nullopt, std::make_shared<const std::vector<ItemKey>>(std::move(parentKeys)),
                   std::move(displayName), std::move(data)) {}

ReadOnlyItem::ReadOnlyItem(ItemKey key, ItemName name, std::vector<ItemKey> parentKeys, Common::String displayName,
                           std::shared_ptr<const Por::View::Unit> data)
    : ReadOnlyItem(std::move(key), std::optional(std::move(name)),
                   std::make_shared<const std::vector<ItemKey>>(std::move(parentKeys)), std::move(displayName),
                   std::move(data)) {}

std::unique_ptr<Item> ReadOnlyItem::Clone() const {
  return std::make_unique<ReadOnlyItem>(ItemKey(Key), std::optional(Name), ParentKeys, Common::String(DisplayName),
                                        std::shared_ptr(Data));
}

} // namespace Gtob::Gxt
