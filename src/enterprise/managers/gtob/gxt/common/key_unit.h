#pragma once

#include <memory>

#include "enterprise/common/por/unit_factory.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace Gtob::Gxt {

/// The key as a composite with the traits "PrimaryKey" and "Is", the properties "ItemType" and "LocalID",
/// and a property for each tag, named by its GUID.
Por::Construction::UnitPtr SerializeKeyContext(const ItemKey& key, Por::Construction::UnitFactory& factory);

} // namespace Gtob::Gxt
