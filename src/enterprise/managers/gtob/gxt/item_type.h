#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit.h"
#include "enterprise/common/por/unit_factory.h"

namespace Gtob::Gxt {

/// The agent reads the fields directly.
struct ItemType : Common::NonCopyable {
  /// A recursive type, whose items can contain their like, is listed among its own parents.
  ItemType(std::string name, bool recursive, std::vector<std::string> parentTypes,
           std::unique_ptr<const Por::View::Unit> unit);
  ItemType(std::string name, bool recursive, std::unique_ptr<const Por::View::Unit> unit);

  std::string Name;
  std::vector<std::string> ParentTypes;
  std::shared_ptr<const Por::View::Unit> Unit; ///< Describes the type to the agent. May be empty.
};

class ItemTypeConsumer : public Common::NonCopyable {
public:
  virtual void Consume(const std::shared_ptr<ItemType>& type) = 0;
};

/// Sets "Proxiable" in the composite unit of an item type.
void SetProxiableProperty(Por::Construction::Unit& unit, bool value, Por::Construction::UnitFactory& factory);

} // namespace Gtob::Gxt
