/*
 * Presents a Storage through the Vfs interfaces. StorageVfs makes a storage for each connection,
 * and an Origin carries it, with the shared Omissions, through Connection and FileSystem to the
 * directories and their entries. Storages report failure by throwing, whereas most methods here
 * return an Error; Answer converts one into the other. Entries refer to a shared Directory, which
 * keeps the storage alive for as long as any of them exists.
 */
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
  // Only a Common::Error is turned into a result; other exceptions, such as std::bad_alloc, pass
  // through. If `produce` throws, `out` keeps its old value.
  try {
    out = produce();
    return Common::Success;
  } catch (const Error& error) {
    return error;
  }
}

/// Where the entries of a request come from.
struct Origin {
  std::shared_ptr<Storage> Store;
  std::shared_ptr<Omissions> Record; ///< May be null.
};

/// What the entries of one directory share.
struct Directory {
  // Prefix is built from the member Where, as the parameter has been moved from by then. This
  // relies on Where being declared before Prefix.
  Directory(Origin origin, Location location) : From(std::move(origin)), Where(std::move(location)), Prefix(Where) {}

  Origin From;
  Location Where;
  PathPrefix Prefix;
};

std::shared_ptr<VfsEntry> OpenEntry(const Origin& origin, Location location);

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
    // The depth is the number of names that lead to the entry, capped at the last kind. A child of
    // the root has an empty Where and depth 1, a host; with three names in Where the depth 4 is
    // cut to 3, a plain directory.
    const std::size_t depth = IsRoot() ? 0 : std::min(Parent->Where.size() + 1, std::size(KindAtDepth) - 1);
    kind = Self.Status.IsDirectory ? KindAtDepth[depth] : VfsEntryKind::File;
    return Common::Success;
  }

  Error GetProperties(VfsPropertyMap& properties) const override {
    const Status& status = Self.Status;
    if (status.ModificationTime) {
      properties.insert_or_assign("ModificationTime", *status.ModificationTime);
    }
    if (status.Size) {
      properties.insert_or_assign("Size", *status.Size);
    }
    const Omissions::Omitted omitted{.Size = !status.Size, .ModificationTime = !status.ModificationTime};
    // The path is built only when something is missing, which spares the other entries that work
    // and keeps them out of the record.
    if (Parent->From.Record && (omitted.Size || omitted.ModificationTime)) {
      String path;
      if (Error failure = GetPath(path); failure.Failed()) {
        return failure;
      }
      Parent->From.Record->Note(path, omitted);
    }
    return Common::Success;
  }

  // Defined below Enumerator, which it constructs.
  Error Enumerate(std::unique_ptr<VfsEntryEnumerator>& children) const override;

  Error GetParent(std::shared_ptr<VfsEntry>& parent) const override {
    // The root succeeds with a null parent. For others the storage is asked for the parent's
    // status anew, so this can fail if the parent is gone.
    return Answer(parent, [&] { return IsRoot() ? nullptr : OpenEntry(Parent->From, Parent->Where); });
  }

private:
  // Whatever the parent, an empty name counts as the root, so a storage's children need names that
  // are not empty.
  bool IsRoot() const { return Self.Name.empty(); }

  // Never null: the root too has a Directory, one whose Where is empty.
  const std::shared_ptr<const Directory> Parent;
  const Child Self;
};

class Enumerator final : public VfsEntryEnumerator {
public:
  // Listed must be declared before Children, which is opened from it. If List throws,
  // Entry::Enumerate returns the error.
  explicit Enumerator(std::shared_ptr<const Directory> directory)
      : Listed(std::move(directory)), Children(Listed->From.Store->List(Listed->Where)) {}

  // An exception from Next goes on to the caller, and Current then stays at the previous entry.
  bool MoveNext() override {
    std::optional<Child> child = Children->Next();
    // The entries share one Directory, so its prefix is computed once per listing, and they stay
    // usable after the enumerator is gone.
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
    // The directory to list is the parent's location plus this entry's name: {"h", "/srv"} and "a"
    // give {"h", "/srv", "a"}. The root adds nothing, as its own location is empty.
    Location location = Parent->Where;
    if (!IsRoot()) {
      location.push_back(Self.Name);
    }
    return std::make_unique<Enumerator>(std::make_shared<Directory>(Parent->From, std::move(location)));
  });
}

std::shared_ptr<VfsEntry> OpenEntry(const Origin& origin, Location location) {
  // The status is read first, while `location` is still whole; below, its last name moves into the
  // child and the rest becomes the parent's location. {"h", "/srv"} turns into the child "/srv" of
  // {"h"}, and an empty location into the root.
  Child self{{}, origin.Store->GetStatus(location)};
  if (!location.empty()) {
    self.Name = std::move(location.back());
    location.pop_back();
  }
  return std::make_shared<Entry>(std::make_shared<Directory>(origin, std::move(location)), std::move(self));
}

class FileSystem final : public VfsFileSystem {
public:
  explicit FileSystem(Origin origin) : From(std::move(origin)) {}

  Error Open(const String& path, std::shared_ptr<VfsEntry>& entry) override {
    // Bad paths, failures to locate and failures to get the status all come back as the returned
    // Error.
    return Answer(entry, [&] { return OpenEntry(From, From.Store->Locate(SplitPath(path))); });
  }

  // `site` is dereferenced unchecked, so it must not be null.
  Error DecorateError(const Common::ErrorSite* site, const Error& error, const String& humanPath) override {
    // The root's VFS path has no query.
    const String message = Common::FormatMessage(u"Cannot read '{0}'", humanPath.empty() ? NativeRoot : humanPath);
    // The new error names the path, and the original one is kept as its cause.
    return WithCause({VfsCode::CannotRead, message, *site}, error);
  }

  void Reserved2() override {}
  void Reserved4() override {}

private:
  const Origin From;
};

class Connection final : public VfsConnection {
public:
  explicit Connection(Origin origin) : From(std::move(origin)) {}

  Error OpenFileSystem(std::shared_ptr<VfsFileSystem>& fileSystem) override {
    return Answer(fileSystem, [&] { return std::make_shared<FileSystem>(From); });
  }

  // Looks only at how the path begins; a path accepted here can still be refused by SplitPath in
  // Open.
  bool Accepts(const String& path) const override { return IsNfsPath(path); }
  void Reserved3() override {}

private:
  const Origin From;
};

class StorageVfs final : public Vfs {
public:
  StorageVfs(StorageMaker makeStorage, std::shared_ptr<Omissions> omissions)
      : MakeStorage(std::move(makeStorage)), Record(std::move(omissions)) {}

  /// Neither storage has a login: the process's own user counts.
  Error Connect(const std::shared_ptr<Addon::CredentialsProvider>&,
                std::shared_ptr<VfsConnection>& connection) override {
    // Each connection gets a storage of its own, but all of them write to the same record.
    return Answer(connection, [&] { return std::make_shared<Connection>(Origin{MakeStorage(), Record}); });
  }

  std::uint32_t GetKind() const override { return VfsKind::Fallback; }

private:
  const StorageMaker MakeStorage;
  const std::shared_ptr<Omissions> Record;
};

} // namespace

Omissions::Omitted Omissions::Find(const Common::String& path) const {
  const std::lock_guard lock(Guard);
  const auto found = Paths.find(path);
  // Returns a copy, so the result does not depend on the lock once it is released.
  return found == Paths.end() ? Omitted() : found->second;
}

void Omissions::Note(const Common::String& path, Omitted omitted) {
  const std::lock_guard lock(Guard);
  // Creates the entry with both flags false if the path is new. Flags are only ever added: a
  // missing size noted first and a missing time noted later leave both set.
  Omitted& noted = Paths[path];
  noted.Size = noted.Size || omitted.Size;
  noted.ModificationTime = noted.ModificationTime || omitted.ModificationTime;
  // Set after Paths is filled and never cleared, since IsEmpty reads it without taking the lock.
  Noted.store(true, std::memory_order_release);
}

std::shared_ptr<Vfs> MakeStorageVfs(StorageMaker makeStorage, std::shared_ptr<Omissions> omissions) {
  return std::make_shared<StorageVfs>(std::move(makeStorage), std::move(omissions));
}

} // namespace Agent
