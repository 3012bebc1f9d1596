#include "enterprise/managers/gtob/providers/file_item_provider/common/attribute_builders.h"

#include "enterprise/common/por/utils.h"
#include "enterprise/managers/gtob/gxt/common/key_unit.h"

namespace GctFileItemProvider {

void MachineIDAttributeBuilder::Build(Por::Construction::Unit& attributes) const {
  Por::Util::AddProperty(attributes, "MachineID", MachineKeyTexts.Serialize(*Factory), *Factory);
}

std::shared_ptr<Gtob::Gct::ItemAttributeBuilder>
CommonItemAttributeBuilderFactory::CreateItemAttributeBuilder(const Core::ComponentAccessor& components,
                                                              const Gtob::Gxt::ItemKey& machineKey) {
  auto builders = std::make_shared<Gtob::Gct::CompositeItemAttributeBuilder>();
  builders->Add(std::make_shared<MachineIDAttributeBuilder>(components.GetUnitFactory(), machineKey));
  return builders;
}

} // namespace GctFileItemProvider
