#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/por/unit_factory.h"
#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/managers/gtob/gxt/common/key_unit.h"
#include "enterprise/managers/gtob/gxt/item_key.h"
#include "enterprise/managers/gtob/providers/common/item_attribute_builder.h"

namespace GctFileItemProvider {

/// Gives each item a "MachineID" of its own: the key of the machine that the provider serves.
class MachineIDAttributeBuilder final : public Gtob::Gct::ItemAttributeBuilder {
public:
  /// `factory` is not owned.
  MachineIDAttributeBuilder(Por::Construction::UnitFactory* factory, Gtob::Gxt::ItemKey machineKey)
      : Factory(factory), MachineKey(std::move(machineKey)), MachineKeyTexts(MachineKey) {}

  void Build(Por::Construction::Unit& attributes) const override;

private:
  Por::Construction::UnitFactory* const Factory;
  const Gtob::Gxt::ItemKey MachineKey;
  /// The same for every item, so made once.
  const Gtob::Gxt::KeyContextTexts MachineKeyTexts;
};

class ItemAttributeBuilderFactory : public Common::NonCopyable {
public:
  virtual std::shared_ptr<Gtob::Gct::ItemAttributeBuilder>
  CreateItemAttributeBuilder(const Core::ComponentAccessor& components, const Gtob::Gxt::ItemKey& machineKey) = 0;
};

/// The builders that every file item provider has: a MachineIDAttributeBuilder over the agent's factory.
class CommonItemAttributeBuilderFactory : public ItemAttributeBuilderFactory {
public:
  std::shared_ptr<Gtob::Gct::ItemAttributeBuilder>
  CreateItemAttributeBuilder(const Core::ComponentAccessor& components, const Gtob::Gxt::ItemKey& machineKey) override;
};

/// For a provider that has no builder of its own.
class DefaultItemAttributeBuilderFactory : public CommonItemAttributeBuilderFactory {};

} // namespace GctFileItemProvider
