#include "agent/vfs/storage_vfs.h"

#include <utility>

#include <boost/variant.hpp>

#include "agent/vfs/names.h"
#include "agent/vfs/paths.h"
#include "core/common/message_template.h"

namespace Agent {
namespace {

using namespace FileManagement;
using Common::Error;
using Common::String;
using StorageMaker = std::function<std::shared_ptr<Storage>()>;

/// Stores the value of `produce` in `out`, or returns the error that it throws.
template <typename Value, typename Produce>
Error Answer(Value& out, Produce produce) {
  try {
    out = produce();
    return Common::Success;
  } catch (const Error& error) {
    return error;
  }
}

/// What the entries of one directory share.
struct Directory {
  Directory(std::shared_ptr<Storage> storage, Location location)
      : Source(std::move(storage)), Where(std::move(location)), Prefix(Where) {}

  std::shared_ptr<Storage> Source;
  Location Where;
  PathPrefix Prefix;
};

std::shared_ptr<VfsEntry> OpenEntry(const std::shared_ptr<Storage>& storage, Location location);

/// A child of its directory. The root is the one without a name.
class Entry final : public VfsEntry {
public:
  Entry(std::shared_ptr<const Directory> parent, Child self) : Parent(std::move(parent)), Self(std::move(self)) {}

  Error GetPath(String& path) const override {
    return Answer(path, [&] { return IsRoot() ? String(VfsRoot) : Parent->Prefix.GetVfsPath(Self.Name); });
  }

  Error GetName(String& name) const override {
    return Answer(name, [&] { return IsRoot() ? String(NativeRoot) : TextFromBytes(Self.Name); });
  }

  Error GetNativePath(String& path) const override {
    return Answer(path, [&] { return Parent->Prefix.GetNativePath(Self.Name); });
  }

  Error GetKind(std::uint32_t& kind) const override {
    constexpr std::uint32_t KindAtDepth[] = {VfsEntryKind::Root, VfsEntryKind::Host, VfsEntryKind::Share,
                                             VfsEntryKind::Directory};
    const std::size_t depth = IsRoot() ? 0 : std::min(Parent->Where.size() + 1, std::size(KindAtDepth) - 1);
    kind = Self.Status.IsDirectory ? KindAtDepth[depth] : VfsEntryKind::File;
    return Common::Success;
  }

  Error GetProperties(VfsPropertyMap& properties) const override {
    properties.insert_or_assign("ModificationTime", Self.Status.ModificationTime);
    properties.insert_or_assign("Size", Self.Status.Size);
    return Common::Success;
  }

  Error Enumerate(std::unique_ptr<VfsEntryEnumerator>& children) const override;

  Error GetParent(std::shared_ptr<VfsEntry>& parent) const override {
    return Answer(parent, [&] { return IsRoot() ? nullptr : OpenEntry(Parent->Source, Parent->Where); });
  }

private:
  bool IsRoot() const { return Self.Name.empty(); }

  const std::shared_ptr<const Directory> Parent;
  const Child Self;
};

class Enumerator final : public VfsEntryEnumerator {
public:
  explicit Enumerator(std::shared_ptr<const Directory> directory)
      : Listed(std::move(directory)), Children(Listed->Source->List(Listed->Where)) {}

  bool MoveNext() override {
    std::optional<Child> child = Children->Next();
    Current = child ? std::make_shared<Entry>(Listed, std::move(*child)) : nullptr;
    return Current != nullptr;
  }

  std::shared_ptr<VfsEntry> GetCurrent() const override { return Current; }

private:
  const std::shared_ptr<const Directory> Listed;
  const std::unique_ptr<Listing> Children;
  std::shared_ptr<VfsEntry> Current;
};

Error Entry::Enumerate(std::unique_ptr<VfsEntryEnumerator>& children) const {
  return Answer(children, [&] {
    Location location = Parent->Where;
    if (!IsRoot()) {
      location.push_back(Self.Name);
    }
    return std::make_unique<Enumerator>(std::make_shared<Directory>(Parent->Source, std::move(location)));
  });
}

std::shared_ptr<VfsEntry> OpenEntry(const std::shared_ptr<Storage>& storage, Location location) {
  Child self{{}, storage->GetStatus(location)};
  if (!location.empty()) {
    self.Name = std::move(location.back());
    location.pop_back();
  }
  return std::make_shared<Entry>(std::make_shared<Directory>(storage, std::move(location)), std::move(self));
}

class FileSystem final : public VfsFileSystem {
public:
  explicit FileSystem(std::shared_ptr<Storage> storage) : Source(std::move(storage)) {}

  Error Open(const String& path, std::shared_ptr<VfsEntry>& entry) override {
    return Answer(entry, [&] { return OpenEntry(Source, Source->Locate(SplitPath(path))); });
  }

  Error DecorateError(const Common::ErrorSite* site, const Error& error, const String& humanPath) override {
    // The root's VFS path has no query.
    const String message = Common::FormatMessage(u"Cannot read '{0}'", humanPath.empty() ? NativeRoot : humanPath);
    return WithCause({VfsCode::CannotRead, message, *site}, error);
  }

  void Reserved2() override {}
  void Reserved4() override {}

private:
  const std::shared_ptr<Storage> Source;
};

class Connection final : public VfsConnection {
public:
  explicit Connection(std::shared_ptr<Storage> storage) : Source(std::move(storage)) {}

  Error OpenFileSystem(std::shared_ptr<VfsFileSystem>& fileSystem) override {
    return Answer(fileSystem, [&] { return std::make_shared<FileSystem>(Source); });
  }

  bool Accepts(const String& path) const override { return IsNfsPath(path); }
  void Reserved3() override {}

private:
  const std::shared_ptr<Storage> Source;
};

class StorageVfs final : public Vfs {
public:
  explicit StorageVfs(StorageMaker makeStorage) : MakeStorage(std::move(makeStorage)) {}

  /// Neither storage has a login: the process's own user counts.
  Error Connect(const std::shared_ptr<Addon::CredentialsProvider>&,
                std::shared_ptr<VfsConnection>& connection) override {
    return Answer(connection, [&] { return std::make_shared<Connection>(MakeStorage()); });
  }

  std::uint32_t GetKind() const override { return VfsKind::Fallback; }

private:
  const StorageMaker MakeStorage;
};

} // namespace

std::shared_ptr<Vfs> MakeStorageVfs(StorageMaker makeStorage) {
  return std::make_shared<StorageVfs>(std::move(makeStorage));
}

} // namespace Agent
