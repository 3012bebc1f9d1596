#pragma once

#include <memory>
#include <vector>

#include "enterprise/common/por/unit_factory.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace Gtob::Gxt {

/// The key as a composite with the traits "PrimaryKey" and "Is", the properties "ItemType" and "LocalID",
/// and a property for each tag, named by its GUID.
Por::Construction::UnitPtr SerializeKeyContext(const ItemKey& key, Por::Construction::UnitFactory& factory);

/// The texts of SerializeKeyContext, made once for a key that is written into many units.
class KeyContextTexts {
public:
  explicit KeyContextTexts(const ItemKey& key);

  /// What SerializeKeyContext gives for the key.
  Por::Construction::UnitPtr Serialize(Por::Construction::UnitFactory& factory) const;

  struct Tag {
    Por::NameKey Name;
    Common::String Value;
  };

private:
  Common::String ClassName;
  Common::String Type;
  Common::String LocalID;
  /// In the key's order; a later tag of the same name replaces an earlier one.
  std::vector<Tag> Tags;
};

} // namespace Gtob::Gxt
