#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enterprise/managers/gtob/providers/common/item_attribute_builder.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy.h"

namespace GctFileItemProvider {

/// Describes a network file tree: a root, hosts, shares, directories and files.
struct NetResolveSettings {
  Gxt::ItemKey RootKey;
  std::string HostTypeName;
  std::string ShareTypeName;
  std::string DirectoryTypeName;
  std::string FileTypeName;
  std::string HumanPathTypeName;
  Common::String Protocol;
};

/// The settings with their item types, which copies share. Each type holds the names of its parent types.
struct NetResolveConfiguration : NetResolveSettings {
  std::shared_ptr<Gxt::ItemType> HostType;
  std::shared_ptr<Gxt::ItemType> ShareType;
  std::shared_ptr<Gxt::ItemType> DirectoryType;
  std::shared_ptr<Gxt::ItemType> FileType;
  std::shared_ptr<Gxt::ItemType> HumanPathType;
};

NetResolveConfiguration MakeNfsResolveConfig(const NetResolveSettings& settings,
                                             Por::Construction::UnitFactory& factory);

/// Answers the questions about the levels of such a tree. Any thread; an entry's failure is thrown.
class NetResolveStrategy : public Common::NonCopyable {
public:
  explicit NetResolveStrategy(NetResolveConfiguration configuration) : Configuration(std::move(configuration)) {}

  /// The types that are set, from the host down and then the human path. The root's is not among them.
  virtual void EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer) const;
  /// The root key for an entry without a parent.
  virtual Gxt::ItemKey GetParentKey(const std::shared_ptr<FileManagement::VfsEntry>& entry) const;
  virtual std::string GetChildType(const FileManagement::VfsEntry& entry) const;
  virtual std::string GetHumanPathTypeName() const { return Configuration.HumanPathTypeName; }

private:
  const NetResolveConfiguration Configuration;
};

/// The whole strategy for such a tree. An item's identifier is its entry's path, and any item may be asked
/// for its children.
std::shared_ptr<ResolveStrategy> MakeNetResolveStrategy(const NetResolveConfiguration& configuration,
                                                        const std::shared_ptr<Gct::ItemAttributeBuilder>& builder);

} // namespace GctFileItemProvider
