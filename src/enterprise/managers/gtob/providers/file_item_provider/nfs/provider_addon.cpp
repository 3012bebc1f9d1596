#include "enterprise/managers/gtob/providers/file_item_provider/nfs/provider_addon.h"

#include "enterprise/managers/gtob/providers/file_item_provider/common/attribute_builders.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/file_item_provider_addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/net_resolve_strategy.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"

namespace GctFileItemProvider {
namespace {

class NfsItemProvider final : public FileItemProvider {
public:
  NfsItemProvider(Por::Construction::UnitFactory* factory, const std::shared_ptr<ResolveStrategy>& strategy)
      : FileItemProvider(Async::GetService(), factory, strategy) {}
};

class NfsItemProviderAddon final : public FileItemProviderAddonBase, public DefaultItemAttributeBuilderFactory {
public:
  NfsItemProviderAddon() : FileItemProviderAddonBase("NfsItemProvider", 1) {}

private:
  std::unique_ptr<FileItemProvider> CreateFileItemProvider(const Core::ComponentAccessor& components) override {
    Por::Construction::UnitFactory& factory = Por::RequireViewUnitFactory();
    const NetResolveSettings settings{.RootKey = MakeNfsRootKey(),
                                      .HostTypeName = NfsItemType::Host,
                                      .ShareTypeName = NfsItemType::Share,
                                      .DirectoryTypeName = NfsItemType::Directory,
                                      .FileTypeName = NfsItemType::File,
                                      .HumanPathTypeName = NfsItemType::HumanPath,
                                      .Protocol = NfsProtocol};
    const NetResolveConfiguration configuration = MakeNfsResolveConfig(settings, factory);
    // The root stands for the machine, whatever server an item lies on.
    const auto attributeBuilder = CreateItemAttributeBuilder(components, settings.RootKey);
    return std::make_unique<NfsItemProvider>(&factory, MakeNetResolveStrategy(configuration, attributeBuilder));
  }
};

} // namespace

std::unique_ptr<Core::Addon> MakeNfsItemProviderAddon() { return std::make_unique<NfsItemProviderAddon>(); }

} // namespace GctFileItemProvider
