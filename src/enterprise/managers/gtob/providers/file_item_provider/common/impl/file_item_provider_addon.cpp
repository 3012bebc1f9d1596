#include "enterprise/managers/gtob/providers/file_item_provider/common/file_item_provider_addon.h"

#include <utility>

namespace GctFileItemProvider {

std::unique_ptr<Gct::ItemProviderBase>
FileItemProviderAddonBase::MakeProvider(const Core::ComponentAccessor& components) {
  using FileManagement::Addon::VfsAccessor;
  std::unique_ptr<FileItemProvider> provider = CreateFileItemProvider(components);
  components.Get<VfsAccessor>(VfsAccessor::ComponentId)->RegisterVfses(*provider);
  return provider;
}

std::unique_ptr<Core::Addon> NewComputerProtectionAddon(const Common::Guid& id, const std::string& itemType,
                                                        const std::string& name,
                                                        std::unique_ptr<Gct::ComputerProtectorFactory> factory) {
  return std::make_unique<Gct::ComputerProtectionAddon>(id, itemType, name, std::move(factory));
}

} // namespace GctFileItemProvider
