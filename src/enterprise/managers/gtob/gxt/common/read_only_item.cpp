#include "enterprise/managers/gtob/gxt/common/read_only_item.h"

#include <utility>

namespace Gtob::Gxt {

ReadOnlyItem::ReadOnlyItem(ItemKey key, std::vector<ItemKey> parentKeys, Common::String displayName,
                           std::shared_ptr<const Por::View::Unit> data)
    : Name(key.GetID().ToString()), ParentKeys(std::move(parentKeys)), Key(std::move(key)),
      DisplayName(std::move(displayName)), Data(std::move(data)) {}

ReadOnlyItem::ReadOnlyItem(ItemKey key, ItemName name, std::vector<ItemKey> parentKeys, Common::String displayName,
                           std::shared_ptr<const Por::View::Unit> data)
    : Name(std::move(name)), ParentKeys(std::move(parentKeys)), Key(std::move(key)),
      DisplayName(std::move(displayName)), Data(std::move(data)) {}

std::unique_ptr<Item> ReadOnlyItem::Clone() const {
  return std::make_unique<ReadOnlyItem>(Key, Name, ParentKeys, DisplayName, Data);
}

} // namespace Gtob::Gxt
