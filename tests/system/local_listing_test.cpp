// How the local file system's reader of a listing ends.

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "agent/vfs/local_vfs.h"
#include "tests/system/share.h"

namespace {

using namespace Testing;
using namespace FileManagement;
namespace fs = std::filesystem;

/// The reads of a directory, each of which the kernel holds until it is allowed. Needs CAP_SYS_ADMIN.
class HeldReads {
public:
  explicit HeldReads(const fs::path& directory) : Notices(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY)) {
    if (Notices >= 0 &&
        fanotify_mark(Notices, FAN_MARK_ADD, FAN_ACCESS_PERM | FAN_ONDIR, AT_FDCWD, directory.c_str()) != 0) {
      ADD_FAILURE() << "fanotify_mark: " << std::strerror(errno);
    }
  }

  HeldReads(const HeldReads&) = delete;
  HeldReads& operator=(const HeldReads&) = delete;
  ~HeldReads() {
    if (Notices >= 0) {
      close(Notices);
    }
  }

  bool CanHold() const { return Notices >= 0; }

  /// Waits for the next read. What is returned stands for it.
  int Next() const {
    fanotify_event_metadata event{};
    if (read(Notices, &event, sizeof event) != sizeof event) {
      ADD_FAILURE() << "No event of a read";
      return -1;
    }
    return event.fd;
  }

  void Allow(int read) const {
    const fanotify_response response{read, FAN_ALLOW};
    EXPECT_EQ(write(Notices, &response, sizeof response), ssize_t{sizeof response});
    close(read);
  }

  /// Allows each read until `done`, an event descriptor, is set. Returns how many there were.
  int AllowUntil(int done) const {
    int count = 0;
    for (;;) {
      pollfd ready[] = {{Notices, POLLIN, 0}, {done, POLLIN, 0}};
      if (poll(ready, 2, -1) < 0) {
        ADD_FAILURE() << "poll: " << std::strerror(errno);
        return count;
      }
      if ((ready[0].revents & POLLIN) != 0) {
        Allow(Next());
        ++count;
      } else if ((ready[1].revents & POLLIN) != 0) {
        return count;
      }
    }
  }

private:
  const int Notices;
};

/// Whether the thread waits on a futex, as it does while it joins another.
bool WaitsOnFutex(pid_t thread) {
  std::string call;
  std::ifstream("/proc/self/task/" + std::to_string(thread) + "/syscall") >> call;
  return call == std::to_string(SYS_futex);
}

/// A new folder, removed with all that it holds.
struct Folder {
  Folder() {
    std::string pattern = fs::temp_directory_path() / "listing-XXXXXX";
    Path = mkdtemp(pattern.data()) ? pattern : throw std::system_error(errno, std::generic_category(), pattern);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { fs::remove_all(Path); }

  fs::path Path;
};

TEST(LocalListing, ADropStopsTheReaderWithinTheEntryItReads) {
  // Files, which the listing of hosts passes over, in many reads.
  const Folder folder;
  for (int i = 0; i < 10'000; ++i) {
    std::ofstream(folder.Path / std::to_string(i));
  }
  const HeldReads reads(folder.Path);
  if (!reads.CanHold()) {
    GTEST_SKIP() << "The kernel's reads cannot be held: " << std::strerror(errno);
  }
  std::unique_ptr<VfsEntryEnumerator> hosts =
      Require(*OpenEntry(*Agent::MakeLocalVfs(folder.Path), "nfs://"), &VfsEntry::Enumerate);

  // The reader has passed the files of one read, and waits for the next.
  reads.Allow(reads.Next());
  const int held = reads.Next();
  std::atomic<pid_t> dropping = 0;
  const int dropped = eventfd(0, EFD_CLOEXEC);
  std::thread dropper([&] {
    dropping = gettid();
    hosts.reset();
    eventfd_write(dropped, 1);
  });
  // Once the drop waits for the reader, the reader has been told to stop.
  while (dropping == 0 || !WaitsOnFutex(dropping)) {
    std::this_thread::yield();
  }
  reads.Allow(held);
  EXPECT_EQ(reads.AllowUntil(dropped), 0);
  dropper.join();
  close(dropped);
}

} // namespace
