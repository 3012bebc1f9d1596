// The stand-in's file systems where the system refuses a further thread, as under a low RLIMIT_NPROC or a
// pids cgroup, beside those where it grants one.

#include <chrono>
#include <cstddef>
#include <exception>
#include <fstream>
#include <set>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "agent/vfs/names.h"
#include "agent/vfs/rpc_client.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"
#include "tests/system/share.h"

namespace {

using namespace Testing;
using namespace FileManagement;
namespace fs = std::filesystem;

constexpr int Unable = 77;

bool ThreadCanStart() {
  try {
    std::thread([] {}).join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

/// Root is not held to the limit, so it becomes nobody. False if that cannot be done.
bool BecomeUnprivileged() {
  if (geteuid() != 0) {
    return true;
  }
  const passwd* nobody = getpwnam("nobody");
  return nobody && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

/// Runs `body` in a child process that can start no thread, and passes on its failures. False if the
/// system lets no such process be made.
template <typename Body>
bool RunWithoutSpareThread(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{};
    if (!BecomeUnprivileged() || getrlimit(RLIMIT_NPROC, &limit) != 0) {
      _exit(Unable);
    }
    // The child itself is one of its user's processes.
    const rlimit lowered{1, limit.rlim_max};
    if (setrlimit(RLIMIT_NPROC, &lowered) != 0 || ThreadCanStart()) {
      _exit(Unable);
    }
    try {
      body();
    } catch (const std::exception& exception) {
      ADD_FAILURE() << "Thrown: " << exception.what();
    } catch (...) {
      ADD_FAILURE() << "Something other than an exception was thrown";
    }
    // A sanitizer checks for leaks at the exit on a thread of its own.
    setrlimit(RLIMIT_NPROC, &limit);
    ExitWithTestResult();
  }
  int status = -1;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == Unable) {
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "The child's status: " << status;
  return true;
}

/// The names of the children of `path`, read as the library reads them.
std::set<std::string> ListNames(Vfs& vfs, const std::string& path) {
  std::unique_ptr<VfsEntryEnumerator> children;
  Common::ThrowIfFailed(OpenEntry(vfs, path)->Enumerate(children));
  std::set<std::string> names;
  while (children->MoveNext()) {
    names.insert(Agent::BytesFromText(Require(*children->GetCurrent(), &VfsEntry::GetName)));
  }
  return names;
}

TEST(NoSpareThread, ALocalListingIsReadOnTheCallingThread) {
  const SharedDirectory dir;
  // Several pieces of what a reader would read ahead.
  dir.AddFiles(600);
  const fs::path root = dir.Folder.parent_path().parent_path().parent_path();
  // The child's user is another.
  fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  std::set<std::string> files;
  for (int i = 0; i < 600; ++i) {
    files.insert(std::to_string(i));
  }
  const std::pair<std::string, std::set<std::string>> cases[] = {
      {"nfs://", {dir.Host}},
      {dir.SharePath, {dir.Folder.filename().string()}},
      {dir.Path, files},
  };

  const auto vfs = dir.MakeVfs();
  if (!RunWithoutSpareThread([&] {
        for (const auto& [path, names] : cases) {
          EXPECT_EQ(ListNames(*vfs, path), names) << path;
        }
      })) {
    GTEST_SKIP() << "No process can be limited to the threads it has";
  }
}

/// Fails, from now on in this process, each status that a local listing asks for an entry: those with the
/// flags that it gives, and not a directory stream's own.
void FailStatusOfEntries() {
  constexpr std::uint32_t Flags = AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_newfstatat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Flags, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{std::size(filter), filter};
  ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
  ASSERT_EQ(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program), 0);
}

/// The first step of a listing of `path` fails, and the listing then ends.
void ExpectAFailureToEndTheListing(Vfs& vfs, const std::string& path) {
  std::shared_ptr<VfsEntry> entry = OpenEntry(vfs, path);
  FailStatusOfEntries();
  std::unique_ptr<VfsEntryEnumerator> children;
  Common::ThrowIfFailed(entry->Enumerate(children));
  EXPECT_THAT(MessageOf(Thrown([&] { return children->MoveNext(); })), testing::HasSubstr("Input/output error"));
  bool more = true;
  EXPECT_EQ(Thrown([&] { more = children->MoveNext(); }), Common::Success);
  EXPECT_FALSE(more);
}

TEST(NoSpareThread, AFailureEndsALocalListingAsWithAReader) {
  const SharedDirectory dir;
  dir.AddFiles(2);
  fs::permissions(dir.Folder.parent_path().parent_path().parent_path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const auto vfs = dir.MakeVfs();
  EXPECT_IN_FRESH_PROCESS({ ExpectAFailureToEndTheListing(*vfs, dir.Path); });
  if (!RunWithoutSpareThread([&] { ExpectAFailureToEndTheListing(*vfs, dir.Path); })) {
    GTEST_SKIP() << "No process can be limited to the threads it has";
  }
}

TEST(NoSpareThread, ALookUpFailsNamingTheHost) {
  if (!RunWithoutSpareThread([] {
        const Common::Error failure = Thrown([] { return Agent::ResolveHost("localhost", std::chrono::seconds(10)); });
        EXPECT_THAT(MessageOf(failure), testing::HasSubstr("'localhost'"));
        // A numeric address needs no look-up.
        EXPECT_EQ(Agent::ResolveHost("127.0.0.1", std::chrono::seconds(10)), "127.0.0.1");
      })) {
    GTEST_SKIP() << "No process can be limited to the threads it has";
  }
}

} // namespace
