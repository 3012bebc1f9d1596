#include "enterprise/managers/gtob/gxt/item_type.h"

#include <algorithm>
#include <utility>

#include "enterprise/common/por/utils.h"

namespace Gtob::Gxt {

ItemType::ItemType(std::string name, bool recursive, std::vector<std::string> parentTypes,
                   std::unique_ptr<const Por::View::Unit> unit)
    : Name(std::move(name)), ParentTypes(std::move(parentTypes)), Unit(std::move(unit)) {
  if (recursive && std::ranges::find(ParentTypes, Name) == ParentTypes.end()) {
    ParentTypes.push_back(Name);
  }
}

ItemType::ItemType(std::string name, bool recursive, std::unique_ptr<const Por::View::Unit> unit)
    : ItemType(std::move(name), recursive, {}, std::move(unit)) {}

void SetProxiableProperty(Por::Construction::Unit& unit, bool value, Por::Construction::UnitFactory& factory) {
  Por::Util::AddProperty(unit, "Proxiable", factory.CreateBoolean(value), factory);
}

} // namespace Gtob::Gxt
