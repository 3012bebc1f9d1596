#include "enterprise/managers/gtob/providers/file_item_provider/nfs/registration.h"

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/managers/gtob/protection/supplementary/customizable_protector.h"
#include "enterprise/managers/gtob/protection/supplementary/policy_based_selection.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/file_item_provider_addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/virtual_root_addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/provider_addon.h"

namespace GctFileItemProvider {
namespace {

struct ProtectorIdentity {
  const char* Name;
  const char* ItemType;
  const char* Guid;
};

constexpr ProtectorIdentity Protectors[] = {
    {"NfsShareProtector", NfsItemType::Share, "44485BCE-C3A7-4BD5-880F-3E67E14AF2A3"},
    {"NfsDirProtector", NfsItemType::Directory, "00374225-340F-4A3D-8387-CB9F1789E8E0"},
    {"NfsFileProtector", NfsItemType::File, "F72E4A5B-E8C8-40F4-8C91-A21D07B43937"},
};

class AdmitAllPolicy final : public Gct::SelectionPolicy {
public:
  std::shared_ptr<Async::Job> Check(const Gxt::ItemKey&, const std::shared_ptr<const Por::View::Unit>&, CheckResult&,
                                    Async::ActionHandler& handler) const override {
    return Async::ImmediateSuccess(handler);
  }
};

class NfsProtectorFactory final : public Gct::ComputerProtectorFactory {
public:
  std::unique_ptr<Gct::Protector> Create(Core::ComponentRegistry*, const Common::Guid& id,
                                         const std::shared_ptr<const Por::View::Unit>& itemType) override {
    return std::make_unique<Gct::CustomizableProtectorAggregator>(
        id, itemType,
        Gct::MakeInputHoldingSelectionFactory(std::make_unique<AdmitAllPolicy>(),
                                              std::make_unique<Gct::DelegatingSelectionFactory>()));
  }
};

std::unique_ptr<Core::Addon> MakeProtectionAddon(const std::string& itemType, const Common::Guid& id,
                                                 const std::string& name) {
  return NewComputerProtectionAddon(id, itemType, name, std::make_unique<NfsProtectorFactory>());
}

} // namespace

void RegisterNfsAddons(const Core::Module&, Core::AddonRegistry* registry) {
  const auto offer = [registry](std::unique_ptr<Core::Addon> addon) { registry->Register(addon); };

  const Common::String displayName = Common::RequireLocalizedText(NfsVirtualRootDisplayName);
  offer(GctVirtualRootProvider::MakeVirtualRootProviderAddon({"NfsVirtualRootAddon", MakeNfsRootKey(), displayName}));
  offer(MakeNfsItemProviderAddon());
  for (const ProtectorIdentity& protector : Protectors) {
    Common::Guid id;
    Common::GuidFromString(id, protector.Guid);
    offer(MakeProtectionAddon(protector.ItemType, id, protector.Name));
  }
}

} // namespace GctFileItemProvider
