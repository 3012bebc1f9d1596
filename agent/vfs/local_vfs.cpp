#include "agent/vfs/local_vfs.h"

#include <cerrno>
#include <span>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "agent/vfs/storage_vfs.h"

namespace Agent {
namespace {

class Descriptor {
public:
  /// Opens `name` in the directory `parent`.
  Descriptor(int parent, const char* name, int flags) : Value(openat(parent, name, flags | O_CLOEXEC)) {
    if (Value < 0) {
      throw MakeSystemError(errno);
    }
  }

  Descriptor(Descriptor&& other) noexcept : Value(other.Release()) {}

  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(Value, other.Value);
    return *this;
  }

  ~Descriptor() {
    if (Value >= 0) {
      close(Value);
    }
  }

  int Get() const { return Value; }
  int Release() { return std::exchange(Value, -1); }

private:
  int Value;
};

/// Nothing if there is no such entry. The empty name stands for `directory` itself.
std::optional<Status> ReadStatus(int directory, const char* name) {
  struct stat status {};
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH) == 0) {
    return Status{S_ISDIR(status.st_mode), static_cast<std::uint64_t>(status.st_size), status.st_mtime};
  }
  if (errno != ENOENT) {
    throw MakeSystemError(errno);
  }
  return std::nullopt;
}

class LocalListing final : public Listing {
public:
  explicit LocalListing(Descriptor directory) : Stream(fdopendir(directory.Get())) {
    if (!Stream) {
      throw MakeSystemError(errno);
    }
    directory.Release();
  }

  ~LocalListing() override { closedir(Stream); }

  std::optional<Child> Next() override {
    while (const dirent* entry = Read()) {
      if (IsDotOrDotDot(entry->d_name)) {
        continue;
      }
      // An entry that was removed since it was read is passed over.
      if (const std::optional<Status> status = ReadStatus(dirfd(Stream), entry->d_name)) {
        return Child{entry->d_name, *status};
      }
    }
    return std::nullopt;
  }

private:
  const dirent* Read() {
    errno = 0;
    const dirent* entry = readdir(Stream);
    if (!entry && errno != 0) {
      throw MakeSystemError(errno);
    }
    return entry;
  }

  DIR* const Stream;
};

class LocalStorage final : public Storage {
public:
  explicit LocalStorage(std::string folder) : Folder(std::move(folder)) {}

  Location Locate(std::vector<std::string> elements) override {
    std::erase(elements, "");
    return elements;
  }

  Status GetStatus(const Location& location) override {
    const Descriptor parent = Descend(std::span(location).first(location.empty() ? 0 : location.size() - 1));
    const std::optional<Status> status = ReadStatus(parent.Get(), location.empty() ? "" : location.back().c_str());
    return status ? *status : throw MakeSystemError(ENOENT);
  }

  std::unique_ptr<Listing> List(const Location& location) override {
    return std::make_unique<LocalListing>(Descriptor(Descend(location).Get(), ".", O_RDONLY | O_DIRECTORY));
  }

private:
  /// One element at a time, so that a link cannot be slipped in between a check and its use.
  Descriptor Descend(std::span<const std::string> names) const {
    Descriptor directory(AT_FDCWD, Folder.c_str(), O_PATH | O_DIRECTORY);
    for (const std::string& name : names) {
      directory = Descriptor(directory.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW);
    }
    return directory;
  }

  const std::string Folder;
};

} // namespace

std::shared_ptr<FileManagement::Vfs> MakeLocalVfs(std::string folder) {
  return MakeStorageVfs([folder = std::move(folder)] { return std::make_shared<LocalStorage>(folder); });
}

} // namespace Agent
