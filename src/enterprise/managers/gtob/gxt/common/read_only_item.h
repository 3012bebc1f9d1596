#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "enterprise/managers/gtob/gxt/item.h"

namespace Gtob::Gxt {

class ReadOnlyItem : public Item {
public:
  /// Keys that never change, and so may be shared by many items, such as the children of one parent.
  using SharedKeys = std::shared_ptr<const std::vector<ItemKey>>;

  /// Named by the key's local identifier. `data` may be empty, and is shared with the clones.
  ReadOnlyItem(ItemKey key, std::vector<ItemKey> parentKeys, Common::String displayName,
               std::shared_ptr<const Por::View::Unit> data);
  ReadOnlyItem(ItemKey key, ItemName name, std::vector<ItemKey> parentKeys, Common::String displayName,
               std::shared_ptr<const Por::View::Unit> data);
  /// Without a name, named by the key's local identifier. `parentKeys` is not empty. Takes its parts over,
  /// since an item is made for each listed entry.
  ReadOnlyItem(ItemKey&& key, std::optional<ItemName>&& name, const SharedKeys& parentKeys,
               Common::String&& displayName, std::shared_ptr<const Por::View::Unit>&& data)
      : Name(std::move(name)), ParentKeys(parentKeys), Key(std::move(key)), DisplayName(std::move(displayName)),
        Data(std::move(data)) {}

  ItemKey GetKey() const override { return Key; }
  ItemName GetName() const override { return Name ? *Name : ItemName(Key.GetID().ToString()); }
  Common::String GetDisplayName() const override { return DisplayName; }
  std::shared_ptr<const Por::View::Unit> GetData() const override { return Data; }
  std::vector<ItemKey> GetParentKeys() const override { return *ParentKeys; }

  /// Always a plain ReadOnlyItem: a derived class's own GetName does not carry over.
  std::unique_ptr<Item> Clone() const override;

private:
  /// None when it is the text of the key's local identifier, which then need not be copied.
  const std::optional<ItemName> Name;
  const SharedKeys ParentKeys;
  const ItemKey Key;
  const Common::String DisplayName;
  const std::shared_ptr<const Por::View::Unit> Data;
};

} // namespace Gtob::Gxt
