#pragma once

#include <memory>
#include <vector>

#include "enterprise/managers/gtob/gxt/item.h"

namespace Gtob::Gxt {

class ReadOnlyItem : public Item {
public:
  /// Named by the key's local identifier. `data` may be empty, and is shared with the clones.
  ReadOnlyItem(ItemKey key, std::vector<ItemKey> parentKeys, Common::String displayName,
               std::shared_ptr<const Por::View::Unit> data);
  ReadOnlyItem(ItemKey key, ItemName name, std::vector<ItemKey> parentKeys, Common::String displayName,
               std::shared_ptr<const Por::View::Unit> data);

  ItemKey GetKey() const override { return Key; }
  ItemName GetName() const override { return Name; }
  Common::String GetDisplayName() const override { return DisplayName; }
  std::shared_ptr<const Por::View::Unit> GetData() const override { return Data; }
  std::vector<ItemKey> GetParentKeys() const override { return ParentKeys; }

  /// Always a plain ReadOnlyItem: a derived class's own GetName does not carry over.
  std::unique_ptr<Item> Clone() const override;

private:
  const ItemName Name;
  const std::vector<ItemKey> ParentKeys;
  const ItemKey Key;
  const Common::String DisplayName;
  const std::shared_ptr<const Por::View::Unit> Data;
};

} // namespace Gtob::Gxt
