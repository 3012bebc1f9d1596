#pragma once

#include <memory>
#include <string>
#include <vector>

#include "enterprise/managers/gtob/providers/common/item_attribute_builder.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy.h"

namespace GctFileItemProvider {

/// All of a strategy that does not depend on the levels of the tree.
class ResolveStrategyBase : public ResolveStrategy {
public:
  Common::String KeyToPath(const Gxt::ItemKey& key) const override;
  bool EnsureParentTypeSupported(const std::string& type) const override;
  std::vector<Gxt::ItemKey> GetRootKeys() const override { return RootKeys; }
  void BuildAttributes(const Gxt::ItemKey& key, const Gxt::ItemKey& contextKey, Por::Construction::UnitPtr& attributes,
                       Por::Construction::UnitFactory& factory) const override;
  std::unique_ptr<FileManagement::VfsEntryEnumerator> OpenListing(const Common::String& path,
                                                                  const FileManagement::VfsEntry& entry) const override;
  std::shared_ptr<FileManagement::VfsFileSystem>
  GetFileSystem(const FileManagement::Addon::VfsRegistryHelper& registry, const Common::String& path,
                const FileManagement::Addon::Credentials& credentials) const override;
  std::unique_ptr<Gct::ItemIterator>
  CreateResolveChildIterator(const std::shared_ptr<FileManagement::VfsFileSystem>& fileSystem,
                             Por::Construction::UnitFactory* factory, const Common::String& path,
                             const Gxt::ItemKey& key, const Gxt::RequestContext& context) const override;
  std::unique_ptr<Gct::ItemIterator>
  CreateChildrenIterator(const std::shared_ptr<FileManagement::VfsFileSystem>& fileSystem,
                         Por::Construction::UnitFactory* factory, const Gxt::ItemKey& parent,
                         const Common::String& path) const override;
  bool IsHumanPathType(const std::string&) const override { return false; }

  virtual Gxt::ItemKey GetRootKey() const { return GetRootKeys().front(); }

protected:
  /// Neither `rootKeys` nor `attributeBuilder` is empty. Every key of a root's type leads to `rootPath`.
  ResolveStrategyBase(std::vector<Gxt::ItemKey> rootKeys, Common::String rootPath,
                      std::shared_ptr<Gct::ItemAttributeBuilder> attributeBuilder);

  void OnAttributesBuilt(const Gxt::ItemKey&, const Gxt::ItemKey&, Por::Construction::UnitPtr&,
                         Por::Construction::UnitFactory&) const override {}

  virtual Common::String GetRootPath(const Gxt::ItemKey&) const { return RootPath; }
  virtual Common::String IdToPath(const Common::String& id) const { return id; }

private:
  bool IsRootType(const std::string& type) const;

  const std::vector<Gxt::ItemKey> RootKeys;
  const Common::String RootPath;
  const std::shared_ptr<Gct::ItemAttributeBuilder> AttributeBuilder;
};

/// The unit of an item type that is a level of the tree: the agent finds such items by their "NativePath".
Por::Construction::UnitPtr MakeLevelTypeUnit(const Common::String& alternativeName,
                                             Por::Construction::UnitFactory& factory);

/// The item type under which the agent hands in paths as people write them.
std::shared_ptr<Gxt::ItemType> MakeHumanPathItemType(const Common::String& alternativeName, const std::string& typeName,
                                                     Por::Construction::UnitFactory& factory);

} // namespace GctFileItemProvider
