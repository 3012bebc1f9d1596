#pragma once

#include <memory>
#include <string>
#include <vector>

#include "enterprise/common/por/unit_factory.h"
#include "enterprise/file_manager/addons_helper/vfs_registry_helper.h"
#include "enterprise/file_manager/vfs.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"
#include "enterprise/managers/gtob/providers/common/item_iterator.h"

namespace GctFileItemProvider {

namespace Gct = Gtob::Gct;
namespace Gxt = Gtob::Gxt;

/// The file item provider's knowledge of one kind of file tree. Always owned by a std::shared_ptr, since
/// its iterators share it. Called from any number of threads at once; a failure is a thrown Common::Error.
class ResolveStrategy : private Common::NonCopyable, public std::enable_shared_from_this<ResolveStrategy> {
public:
  ~ResolveStrategy() override = default;

  virtual void EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer) const = 0;
  virtual Gxt::ItemID GetChildId(const FileManagement::VfsEntry& entry, const Gxt::ItemKey& parent) const = 0;
  virtual std::string GetChildType(const FileManagement::VfsEntry& entry) const = 0;
  virtual Common::String KeyToPath(const Gxt::ItemKey& key) const = 0;

  /// Returns true, or throws 0x14B0015 if items of this type have no children here.
  virtual bool EnsureParentTypeSupported(const std::string& type) const = 0;

  virtual std::vector<Gxt::ItemKey> GetRootKeys() const = 0;
  virtual Gxt::ItemKey GetParentKey(const std::shared_ptr<FileManagement::VfsEntry>& entry) const = 0;

  /// Adds the provider's own attributes to those of the entry.
  virtual void BuildAttributes(const Gxt::ItemKey& key, const Gxt::ItemKey& contextKey,
                               Por::Construction::UnitPtr& attributes,
                               Por::Construction::UnitFactory& factory) const = 0;

  virtual std::unique_ptr<FileManagement::VfsEntryEnumerator>
  OpenListing(const Common::String& path, const FileManagement::VfsEntry& entry) const = 0;

  virtual std::shared_ptr<FileManagement::VfsFileSystem>
  GetFileSystem(const FileManagement::Addon::VfsRegistryHelper& registry, const Common::String& path,
                const FileManagement::Addon::Credentials& credentials) const = 0;

  /// The iterators open nothing before their first step. `factory` must outlive them.
  virtual std::unique_ptr<Gct::ItemIterator>
  CreateResolveChildIterator(const std::shared_ptr<FileManagement::VfsFileSystem>& fileSystem,
                             Por::Construction::UnitFactory* factory, const Common::String& path,
                             const Gxt::ItemKey& key, const Gxt::RequestContext& context) const = 0;
  virtual std::unique_ptr<Gct::ItemIterator>
  CreateChildrenIterator(const std::shared_ptr<FileManagement::VfsFileSystem>& fileSystem,
                         Por::Construction::UnitFactory* factory, const Gxt::ItemKey& parent,
                         const Common::String& path) const = 0;

  /// Whether a key of this type holds a path as people write it, and so says nothing of the item's type.
  virtual bool IsHumanPathType(const std::string& type) const = 0;

protected:
  /// Asked for every type that is not a root's.
  virtual bool IsSupportedParentType(const std::string& type) const = 0;

  /// Called at the end of BuildAttributes.
  virtual void OnAttributesBuilt(const Gxt::ItemKey& key, const Gxt::ItemKey& contextKey,
                                 Por::Construction::UnitPtr& attributes,
                                 Por::Construction::UnitFactory& factory) const = 0;
};

} // namespace GctFileItemProvider
