#pragma once

#include <memory>

#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy.h"

namespace GctFileItemProvider {

/// An iterator over a file system. It turns a Common::Error into one error item and then ends with
/// success, so that the agent shows the failure where the items would have been.
class FileItemIteratorBase : public Gct::ItemIterator {
protected:
  FileItemIteratorBase(std::shared_ptr<FileManagement::VfsFileSystem> fileSystem,
                       Por::Construction::UnitFactory* factory, std::shared_ptr<const ResolveStrategy> strategy);

  std::shared_ptr<FileManagement::VfsEntry> Open(const Common::String& path) const;

  /// The error item for a failure at `path`, as a child of `key`. The file system gets to add the path as
  /// people write it.
  std::unique_ptr<Gxt::Item> DecorateError(Common::Error error, const Common::String& path,
                                           const Gxt::ItemKey& key) const;

  const std::shared_ptr<FileManagement::VfsFileSystem> FileSystem;
  Por::Construction::UnitFactory* const Factory;
  const std::shared_ptr<const ResolveStrategy> Strategy;
};

/// The children of one item. The listing is opened by the first step.
class ChildrenIterator final : public FileItemIteratorBase {
public:
  ChildrenIterator(std::shared_ptr<FileManagement::VfsFileSystem> fileSystem, Por::Construction::UnitFactory* factory,
                   std::shared_ptr<const ResolveStrategy> strategy, Gxt::ItemKey parentKey, Common::String path);

  Common::Error Next(std::unique_ptr<Gxt::Item>& item) override;

private:
  std::unique_ptr<Gxt::Item> ReadNextItem();

  /// The listed item's key alone, shared by the items made.
  const Gxt::ReadOnlyItem::SharedKeys ParentKeys;
  const Common::String Path;
  std::shared_ptr<FileManagement::VfsEntry> Entry; ///< Kept, since the enumerator may refer to it.
  std::unique_ptr<FileManagement::VfsEntryEnumerator> Enumerator;
  bool Done = false;
};

/// The one item that a key stands for.
class ResolveChildIterator : public FileItemIteratorBase {
public:
  ResolveChildIterator(std::shared_ptr<FileManagement::VfsFileSystem> fileSystem,
                       Por::Construction::UnitFactory* factory, std::shared_ptr<const ResolveStrategy> strategy,
                       Common::String path, Gxt::ItemKey key);

  Common::Error Next(std::unique_ptr<Gxt::Item>& item) override;

protected:
  virtual Gxt::ItemKey GetParentKey(const std::shared_ptr<FileManagement::VfsEntry>& entry) const;
  virtual void OpenEntry(const Common::String& path, std::shared_ptr<FileManagement::VfsEntry>& entry) const;

private:
  std::unique_ptr<Gxt::Item> Resolve() const;

  const Common::String Path;
  const Gxt::ItemKey Key;
  bool Pending = true;
};

} // namespace GctFileItemProvider
