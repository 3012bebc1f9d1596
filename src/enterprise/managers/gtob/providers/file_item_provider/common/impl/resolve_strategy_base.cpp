#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy_base.h"

#include <algorithm>
#include <utility>

#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/item_iterators.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_properties.h"

namespace GctFileItemProvider {
namespace {

using namespace FileManagement;
using Common::String;
using Por::Construction::UnitFactory;
using Por::Construction::UnitPtr;

constexpr Common::SourceFile File{
    "enterprise/managers/gtob/providers/file_item_provider/common/impl/resolve_strategy_base", 0x25977B071B0E04A9};

enum class Code : std::uint32_t { UnsupportedParentType = 0x14B0015 };

} // namespace

ResolveStrategyBase::ResolveStrategyBase(std::vector<Gxt::ItemKey> rootKeys, String rootPath,
                                         std::shared_ptr<Gct::ItemAttributeBuilder> attributeBuilder)
    : RootKeys(std::move(rootKeys)), RootPath(std::move(rootPath)), AttributeBuilder(std::move(attributeBuilder)) {}

String ResolveStrategyBase::KeyToPath(const Gxt::ItemKey& key) const {
  return IsRootType(key.GetType()) ? GetRootPath(key) : IdToPath(key.GetID().ToString());
}

bool ResolveStrategyBase::EnsureParentTypeSupported(const std::string& type) const {
  if (!IsRootType(type) && !IsSupportedParentType(type)) {
    throw Common::Error(Code::UnsupportedParentType, UnsupportedParentTypeText,
                        File.Site("EnsureParentTypeSupported", 72));
  }
  return true;
}

void ResolveStrategyBase::BuildAttributes(const Gxt::ItemKey& key, const Gxt::ItemKey& contextKey, UnitPtr& attributes,
                                          UnitFactory& factory) const {
  AttributeBuilder->Build(*attributes);
  OnAttributesBuilt(key, contextKey, attributes, factory);
}

std::unique_ptr<VfsEntryEnumerator> ResolveStrategyBase::OpenListing(const String&, const VfsEntry& entry) const {
  return Require(entry, &VfsEntry::Enumerate);
}

std::shared_ptr<VfsFileSystem> ResolveStrategyBase::GetFileSystem(const Addon::VfsRegistryHelper& registry,
                                                                  const String& path,
                                                                  const Addon::Credentials& credentials) const {
  return registry.GetFileSystem(IdToPath(path), credentials);
}

std::unique_ptr<Gct::ItemIterator>
ResolveStrategyBase::CreateResolveChildIterator(const std::shared_ptr<VfsFileSystem>& fileSystem, UnitFactory* factory,
                                                const String& path, const Gxt::ItemKey& key,
                                                const Gxt::RequestContext&) const {
  return std::make_unique<ResolveChildIterator>(fileSystem, factory, shared_from_this(), path, key);
}

std::unique_ptr<Gct::ItemIterator>
ResolveStrategyBase::CreateChildrenIterator(const std::shared_ptr<VfsFileSystem>& fileSystem, UnitFactory* factory,
                                            const Gxt::ItemKey& parent, const String& path) const {
  return std::make_unique<ChildrenIterator>(fileSystem, factory, shared_from_this(), parent, path);
}

bool ResolveStrategyBase::IsRootType(const std::string& type) const {
  return std::ranges::find(RootKeys, type, &Gxt::ItemKey::GetType) != RootKeys.end();
}

UnitPtr MakeLevelTypeUnit(const String& alternativeName, UnitFactory& factory) {
  const String pathAttribute = u"NativePath";
  auto unit = factory.CreateComposite();
  SetAlternativeNames(*unit, {&alternativeName, 1}, factory);
  SetHumanPathRefs(*unit, {&pathAttribute, 1}, factory);
  return unit;
}

std::shared_ptr<Gxt::ItemType> MakeHumanPathItemType(const String& alternativeName, const std::string& typeName,
                                                     UnitFactory& factory) {
  auto unit = factory.CreateComposite();
  SetResolveExpert(*unit, true, factory);
  SetAlternativeNames(*unit, {&alternativeName, 1}, factory);
  Gxt::SetProxiableProperty(*unit, false, factory);
  return std::make_shared<Gxt::ItemType>(typeName, false, std::move(unit));
}

} // namespace GctFileItemProvider
