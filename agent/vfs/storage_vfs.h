#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "agent/vfs/storage.h"
#include "enterprise/file_manager/vfs.h"

namespace Agent {

/// What the entries of a file system left out of their properties since their storage did not know it. An item
/// holds 0 for a size or a time that its entry left out, as it does for a true 0; this tells the two apart. The
/// requests of one file system share it, on any thread. It keeps the path of each entry that left anything out,
/// which on NFS are the root, the hosts, and the exports that their hosts list.
class Omissions {
public:
  struct Omitted {
    bool Size = false;
    bool ModificationTime = false;
  };

  /// Whether no entry has left anything out so far, as none does in a local folder. Cheaper than Find.
  bool IsEmpty() const { return !Noted.load(std::memory_order_acquire); }
  /// What the entries with the VFS path `path` left out, once asked for their properties; nothing for others.
  Omitted Find(const Common::String& path) const;
  /// Adds to what the entries with the VFS path `path` left out.
  void Note(const Common::String& path, Omitted omitted);

private:
  mutable std::mutex Guard;
  std::map<Common::String, Omitted> Paths;
  std::atomic<bool> Noted = false; ///< Paths is not empty.
};

/// A virtual file system over a kind of storage. `makeStorage` is called for each request, on any thread.
/// `omissions`, if given, learns what each entry leaves out.
std::shared_ptr<FileManagement::Vfs> MakeStorageVfs(std::function<std::shared_ptr<Storage>()> makeStorage,
                                                    std::shared_ptr<Omissions> omissions = nullptr);

} // namespace Agent
