#include "enterprise/managers/gtob/providers/file_item_provider/common/net_resolve_strategy.h"

#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy_base.h"

namespace GctFileItemProvider {
namespace {

using namespace FileManagement;

class ResolveStrategyAdapter final : public ResolveStrategyBase {
public:
  ResolveStrategyAdapter(const NetResolveConfiguration& configuration,
                         const std::shared_ptr<Gct::ItemAttributeBuilder>& builder)
      : ResolveStrategyBase({configuration.RootKey}, configuration.RootKey.GetID().ToString(), builder),
        Levels(configuration) {}

  void EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer) const override { Levels.EnumerateItemTypes(consumer); }

  Gxt::ItemID GetChildId(const VfsEntry& entry, const Gxt::ItemKey&) const override {
    return Gxt::ItemID(Require(entry, &VfsEntry::GetPath));
  }

  std::string GetChildType(const VfsEntry& entry) const override { return Levels.GetChildType(entry); }

  Gxt::ItemKey GetParentKey(const std::shared_ptr<VfsEntry>& entry) const override {
    return Levels.GetParentKey(entry);
  }

  bool IsHumanPathType(const std::string& type) const override { return type == Levels.GetHumanPathTypeName(); }

private:
  bool IsSupportedParentType(const std::string&) const override { return true; }

  const NetResolveStrategy Levels;
};

} // namespace

NetResolveConfiguration MakeNfsResolveConfig(const NetResolveSettings& settings,
                                             Por::Construction::UnitFactory& factory) {
  const auto level = [&](const std::string& name, bool recursive, const std::string& parent) {
    return std::make_shared<Gxt::ItemType>(name, recursive, std::vector{parent},
                                           MakeLevelTypeUnit(settings.Protocol, factory));
  };
  return {settings,
          level(settings.HostTypeName, false, settings.RootKey.GetType()),
          level(settings.ShareTypeName, false, settings.HostTypeName),
          level(settings.DirectoryTypeName, true, settings.ShareTypeName),
          level(settings.FileTypeName, false, settings.DirectoryTypeName),
          MakeHumanPathItemType(settings.Protocol, settings.HumanPathTypeName, factory)};
}

void NetResolveStrategy::EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer) const {
  for (const auto& type : {Configuration.HostType, Configuration.ShareType, Configuration.DirectoryType,
                           Configuration.FileType, Configuration.HumanPathType}) {
    if (type) {
      consumer.Consume(type);
    }
  }
}

Gxt::ItemKey NetResolveStrategy::GetParentKey(const std::shared_ptr<VfsEntry>& entry) const {
  const std::shared_ptr<VfsEntry> parent = Require(*entry, &VfsEntry::GetParent);
  if (!parent) {
    return Configuration.RootKey;
  }
  return {Gxt::ItemID(Require(*parent, &VfsEntry::GetPath)), GetChildType(*parent)};
}

std::string NetResolveStrategy::GetChildType(const VfsEntry& entry) const {
  const std::uint32_t kind = Require(entry, &VfsEntry::GetKind);
  switch (kind) {
  case VfsEntryKind::Root: return Configuration.RootKey.GetType();
  case VfsEntryKind::Host: return Configuration.HostTypeName;
  case VfsEntryKind::Share: return Configuration.ShareTypeName;
  default:
    return static_cast<std::int32_t>(kind) >= std::int32_t{VfsEntryKind::Directory} ? Configuration.DirectoryTypeName
                                                                                    : Configuration.FileTypeName;
  }
}

std::shared_ptr<ResolveStrategy> MakeNetResolveStrategy(const NetResolveConfiguration& configuration,
                                                        const std::shared_ptr<Gct::ItemAttributeBuilder>& builder) {
  return std::make_shared<ResolveStrategyAdapter>(configuration, builder);
}

} // namespace GctFileItemProvider
