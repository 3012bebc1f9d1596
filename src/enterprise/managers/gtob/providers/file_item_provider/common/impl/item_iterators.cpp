#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/item_iterators.h"

#include <utility>

#include "core/common/uri/uri.h"
#include "enterprise/managers/gtob/gxt/common/error_item.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/file_provider_item.h"

namespace GctFileItemProvider {
namespace {

using namespace FileManagement;
using Common::String;
using Por::Construction::UnitFactory;

constexpr Common::SourceFile File{"enterprise/managers/gtob/providers/file_item_provider/common/impl/item_iterators",
                                  0xF74A52761C03A7A8};

/// Errors about items of this type are shown as they are.
constexpr char MachineItemType[] = "tvk::vm::machine";

/// A path of the agent's own scheme carries its human-readable form as the query.
String GetHumanPath(const String& path) {
  try {
    const Common::Uri uri(path);
    return uri.GetScheme() == u"pelk" ? uri.GetQuery() : path;
  } catch (const Common::Error&) {
    // Many a good file name is no URI, and that must not replace the failure that is being reported.
    return path;
  }
}

/// The parent keys of an item that has one parent.
Gxt::ReadOnlyItem::SharedKeys ShareAsParent(Gxt::ItemKey key) {
  std::vector<Gxt::ItemKey> keys;
  keys.push_back(std::move(key));
  return std::make_shared<const std::vector<Gxt::ItemKey>>(std::move(keys));
}

} // namespace

FileItemIteratorBase::FileItemIteratorBase(std::shared_ptr<VfsFileSystem> fileSystem, UnitFactory* factory,
                                           std::shared_ptr<const ResolveStrategy> strategy)
    : FileSystem(std::move(fileSystem)), Factory(factory), Strategy(std::move(strategy)) {}

std::shared_ptr<VfsEntry> FileItemIteratorBase::Open(const String& path) const {
  std::shared_ptr<VfsEntry> entry;
  Common::ThrowIfFailed(FileSystem->Open(path, entry));
  return RequireHanded(std::move(entry), path);
}

std::unique_ptr<Gxt::Item> FileItemIteratorBase::DecorateError(Common::Error error, const String& path,
                                                               const Gxt::ItemKey& key) const {
  if (key.GetType() != MachineItemType) {
    constexpr Common::ErrorSite site = File.Site("DecorateError", 224);
    error = FileSystem->DecorateError(&site, error, GetHumanPath(path));
  }
  return Gxt::CreateErrorItem(error, {key}, *Factory);
}

ChildrenIterator::ChildrenIterator(std::shared_ptr<VfsFileSystem> fileSystem, UnitFactory* factory,
                                   std::shared_ptr<const ResolveStrategy> strategy, Gxt::ItemKey parentKey, String path)
    : FileItemIteratorBase(std::move(fileSystem), factory, std::move(strategy)),
      ParentKeys(ShareAsParent(std::move(parentKey))), Path(std::move(path)) {}

Common::Error ChildrenIterator::Next(std::unique_ptr<Gxt::Item>& item) {
  item.reset();
  try {
    if (!Done) {
      item = ReadNextItem();
    }
  } catch (const Common::Error& error) {
    item = DecorateError(error, Path, ParentKeys->front());
    Done = true;
  }
  return Common::Success;
}

std::unique_ptr<Gxt::Item> ChildrenIterator::ReadNextItem() {
  if (!Enumerator) {
    Entry = Open(Path);
    Enumerator = RequireHanded(Strategy->OpenListing(Path, *Entry), Path);
  }
  while (Enumerator->MoveNext()) {
    if (const std::shared_ptr<VfsEntry> child = Enumerator->GetCurrent()) {
      return MakeFileProviderItem({ParentKeys, *Strategy, *Factory}, *child);
    }
  }
  return nullptr;
}

ResolveChildIterator::ResolveChildIterator(std::shared_ptr<VfsFileSystem> fileSystem, UnitFactory* factory,
                                           std::shared_ptr<const ResolveStrategy> strategy, String path,
                                           Gxt::ItemKey key)
    : FileItemIteratorBase(std::move(fileSystem), factory, std::move(strategy)), Path(std::move(path)),
      Key(std::move(key)) {}

Common::Error ResolveChildIterator::Next(std::unique_ptr<Gxt::Item>& item) {
  item.reset();
  try {
    if (std::exchange(Pending, false)) {
      item = Resolve();
    }
  } catch (const Common::Error& error) {
    item = DecorateError(error, Path, Key);
  }
  return Common::Success;
}

Gxt::ItemKey ResolveChildIterator::GetParentKey(const std::shared_ptr<VfsEntry>& entry) const {
  return Strategy->GetParentKey(entry);
}

void ResolveChildIterator::OpenEntry(const String& path, std::shared_ptr<VfsEntry>& entry) const { entry = Open(path); }

std::unique_ptr<Gxt::Item> ResolveChildIterator::Resolve() const {
  std::shared_ptr<VfsEntry> entry;
  OpenEntry(Path, entry);
  const Gxt::ReadOnlyItem::SharedKeys parentKeys = ShareAsParent(GetParentKey(entry));
  std::string type = Strategy->IsHumanPathType(Key.GetType()) ? Strategy->GetChildType(*entry) : Key.GetType();
  return MakeFileProviderItem({parentKeys, *Strategy, *Factory}, *entry, std::move(type));
}

} // namespace GctFileItemProvider
