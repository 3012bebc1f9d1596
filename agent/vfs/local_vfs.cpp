#include "agent/vfs/local_vfs.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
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

/// Reads its directory on a thread of its own, a few pieces ahead, so that the system finds the entries and
/// their status while those before are used. Where the system grants no thread, it reads on the caller's.
/// Either way a failure is thrown once, after the entries read before it, and ends the listing.
class LocalListing final : public Listing {
public:
  /// With `directoriesOnly`, the other entries are passed over.
  LocalListing(Descriptor directory, bool directoriesOnly)
      : Stream(OpenStream(directory)), DirectoriesOnly(directoriesOnly) {
    try {
      Reader = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
      // Read on the caller's thread, one entry at a time.
    }
  }

  /// Waits for the reader to finish the entry that it reads.
  ~LocalListing() override {
    if (!Reader.joinable()) {
      return;
    }
    {
      const std::lock_guard lock(Mutex);
      Stopping = true;
    }
    Changed.notify_all();
    Reader.join();
  }

  std::optional<Child> Next() override {
    if (!Reader.joinable()) {
      return ReadHere();
    }
    if (TakenCount == Taken.size()) {
      std::unique_lock lock(Mutex);
      Changed.wait(lock, [&] { return !Ready.empty() || Finished; });
      if (Ready.empty()) {
        if (Failure) {
          std::rethrow_exception(std::exchange(Failure, nullptr));
        }
        return std::nullopt;
      }
      Taken = std::move(Ready.front());
      TakenCount = 0;
      Ready.pop_front();
      lock.unlock();
      Changed.notify_all();
    }
    return std::move(Taken[TakenCount++]);
  }

private:
  /// Entries in one piece, and how many pieces may wait. The reader holds one more, and the consumer one.
  static constexpr std::size_t ChunkSize = 256;
  static constexpr std::size_t ChunksAhead = 2;

  struct StreamCloser {
    void operator()(DIR* stream) const { closedir(stream); }
  };

  /// Takes the directory's descriptor over.
  static DIR* OpenStream(Descriptor& directory) {
    DIR* const stream = fdopendir(directory.Get());
    if (!stream) {
      throw MakeSystemError(errno);
    }
    directory.Release();
    return stream;
  }

  /// Whatever happens, the entries read before are handed over, and then the failure.
  void Read() noexcept {
    for (bool atEnd = false; !atEnd;) {
      std::vector<Child> chunk;
      std::exception_ptr failure;
      try {
        chunk.reserve(ChunkSize);
        while (chunk.size() < ChunkSize && !atEnd) {
          atEnd = !ReadChild(chunk);
        }
      } catch (...) {
        failure = std::current_exception();
        atEnd = true;
      }
      std::unique_lock lock(Mutex);
      Changed.wait(lock, [&] { return Ready.size() < ChunksAhead || Stopping; });
      if (Stopping) {
        return;
      }
      try {
        if (!chunk.empty()) {
          Ready.push_back(std::move(chunk));
        }
      } catch (...) {
        failure = std::current_exception();
        atEnd = true;
      }
      // Moved: the reader keeps no reference, so the caller, which takes the failure, frees it.
      Failure = std::move(failure);
      Finished = atEnd;
      lock.unlock();
      Changed.notify_all();
    }
  }

  /// Reads the next entry on the caller's thread.
  std::optional<Child> ReadHere() {
    Taken.clear();
    try {
      if (!Finished && ReadChild(Taken)) {
        return std::move(Taken.back());
      }
    } catch (...) {
      Finished = true;
      throw;
    }
    Finished = true;
    return std::nullopt;
  }

  /// Appends the next entry to `children`. False at the end, or once the reader is to stop.
  bool ReadChild(std::vector<Child>& children) {
    while (const dirent* entry = Stopping ? nullptr : ReadEntry()) {
      // An entry that was removed since it was read is passed over.
      const std::optional<Status> status =
          IsDotOrDotDot(entry->d_name) ? std::nullopt : ReadStatus(dirfd(Stream.get()), entry->d_name);
      if (status && (status->IsDirectory || !DirectoriesOnly)) {
        children.push_back({entry->d_name, *status});
        return true;
      }
    }
    return false;
  }

  const dirent* ReadEntry() {
    errno = 0;
    const dirent* entry = readdir(Stream.get());
    if (!entry && errno != 0) {
      throw MakeSystemError(errno);
    }
    return entry;
  }

  /// The reader's alone, until it has ended; the caller's if there is no reader.
  const std::unique_ptr<DIR, StreamCloser> Stream;
  const bool DirectoriesOnly;
  std::vector<Child> Taken; ///< The consumer's, with how many of them it has taken.
  std::size_t TakenCount = 0;

  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<std::vector<Child>> Ready;
  bool Finished = false; ///< Also the caller's end if there is no reader.
  /// Written under the mutex, and read by the reader also without it, at each entry.
  std::atomic<bool> Stopping = false;
  std::exception_ptr Failure;

  std::thread Reader; ///< Not joinable if the system granted no thread.
};

/// The folder is laid out as HOST/SHARE/..., and only directories fit those two levels.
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
    if (!status) {
      throw MakeSystemError(ENOENT);
    }
    if (!status->IsDirectory && location.size() <= ShareLevel) {
      throw MakeVfsError(VfsCode::BadPath, location.size() == ShareLevel ? "Only a directory can be a share"
                                                                         : "Only a directory can be a host");
    }
    return *status;
  }

  std::unique_ptr<Listing> List(const Location& location) override {
    return std::make_unique<LocalListing>(Descriptor(Descend(location).Get(), ".", O_RDONLY | O_DIRECTORY),
                                          location.size() < ShareLevel);
  }

private:
  static constexpr std::size_t ShareLevel = 2;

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

std::shared_ptr<FileManagement::Vfs> MakeLocalVfs(std::string folder, std::shared_ptr<Omissions> omissions) {
  return MakeStorageVfs([folder = std::move(folder)] { return std::make_shared<LocalStorage>(folder); },
                        std::move(omissions));
}

} // namespace Agent
