#pragma once

#include <memory>
#include <string>

#include "enterprise/managers/gtob/protection/computer_protector/addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/file_item_provider.h"

namespace GctFileItemProvider {

/// The base of add-ons whose provider is a FileItemProvider. It has the agent register its file systems
/// in each new provider, and fails if the agent has no VfsAccessor.
class FileItemProviderAddonBase : public Gct::NamedItemProviderAddon {
protected:
  using NamedItemProviderAddon::NamedItemProviderAddon;

  std::unique_ptr<Gct::ItemProviderBase> MakeProvider(const Core::ComponentAccessor& components) override;
  virtual std::unique_ptr<FileItemProvider> CreateFileItemProvider(const Core::ComponentAccessor& components) = 0;
};

std::unique_ptr<Core::Addon> NewComputerProtectionAddon(const Common::Guid& id, const std::string& itemType,
                                                        const std::string& name,
                                                        std::unique_ptr<Gct::ComputerProtectorFactory> factory);

} // namespace GctFileItemProvider
