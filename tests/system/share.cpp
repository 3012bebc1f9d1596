/*
 * Gives the system tests their programs and directories. RunningProgram spawns a command with its
 * stdout on a pipe; ReadLine takes lines as they come, and Finish, which may run once, drains the
 * rest and reaps the child. SharedDirectory settles at its construction whether a test works on
 * the server's export or on a temporary folder, and MakeVfs and Browse follow that choice, so that
 * the same test can run on either.
 */
#include "tests/system/share.h"

#include <array>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "agent/vfs/local_vfs.h"
#include "agent/vfs/names.h"
#include "agent/vfs/nfs_vfs.h"

namespace Testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAndClose(int descriptor) {
  // Opening the descriptor through /proc gives a new file offset at 0. The one shared with the
  // child stands at the end of what it wrote.
  std::ifstream file("/proc/self/fd/" + std::to_string(descriptor));
  close(descriptor);
  return {std::istreambuf_iterator<char>(file), {}};
}

fs::path MakeUniqueFolder(const fs::path& parent) {
  std::string pattern = parent / "test-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : throw std::system_error(errno, std::generic_category(), pattern);
}

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& command) { return RunningProgram(command).Finish(); }

RunningProgram::RunningProgram(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);

  // stderr goes to a file, so that the child never waits for it to be read.
  std::array<int, 2> out{};
  // Close-on-exec keeps both ends out of other programs started meanwhile, which could hold the
  // pipe open. The copies that dup2 makes for the child do not carry the flag.
  if (pipe2(out.data(), O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  Errors = memfd_create("stderr", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, Errors, STDERR_FILENO);
  if (posix_spawnp(&Child, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) {
    // A failed spawn does not throw. Finish then meets the end of the output at once and reports
    // the exit code -1.
    Child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the writing end, ReadLine would never see the end of the output.
  close(out[1]);
  Out = fdopen(out[0], "r");
}

RunningProgram::~RunningProgram() {
  if (Out) {
    Finish();
  }
}

bool RunningProgram::ReadLine(std::string& line) {
  char* text = nullptr;
  std::size_t size = 0;
  const ssize_t length = getline(&text, &size, Out);
  if (length >= 0) {
    // "ab\n" has length 3 and yields "ab"; a last line without a newline is kept whole.
    line.assign(text, static_cast<std::size_t>(length) - (length > 0 && text[length - 1] == '\n' ? 1 : 0));
  }
  std::free(text);
  return length >= 0;
}

ProgramResult RunningProgram::Finish() {
  ProgramResult result;
  // Read to the end before waiting, as a child blocked on a full pipe would never exit.
  for (std::string line; ReadLine(line);) {
    result.Lines.push_back(line);
  }
  std::fclose(std::exchange(Out, nullptr));
  // -1 does not count as a normal exit, so a child that never started gives -1, like one ended by
  // a signal.
  int status = -1;
  if (Child > 0) {
    waitpid(Child, &status, 0);
  }
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Errors = ReadAndClose(Errors);
  // A sanitizer's exit code could pass for an expected failure.
  EXPECT_EQ(result.Errors.find("Sanitizer"), std::string::npos) << result.Errors;
  EXPECT_EQ(result.Errors.find("runtime error"), std::string::npos) << result.Errors;
  return result;
}

SharedDirectory::SharedDirectory() : OnServer(std::getenv("NFS_TEST_EXPORT")) {
  if (OnServer) {
    Host = "127.0.0.1";
    ShareName = std::getenv("NFS_TEST_EXPORT");
    SharePath = "nfs://" + Host + ShareName;
    // The export's path is also its path on this machine, so files made here directly appear in
    // the share.
    Folder = MakeUniqueFolder(ShareName);
  } else {
    Host = "host";
    ShareName = "share";
    SharePath = "nfs://host/share";
    Temporary = MakeUniqueFolder(fs::temp_directory_path());
    Folder = Temporary / "host/share/directory";
    fs::create_directories(Folder);
  }
  Path = SharePath + "/" + Folder.filename().string();
}

SharedDirectory::~SharedDirectory() {
  // An export goes with its server.
  if (!OnServer) {
    fs::remove_all(Temporary);
  }
}

void SharedDirectory::AddFiles(int count) const {
  for (int i = 0; i < count; ++i) {
    std::ofstream(Folder / std::to_string(i));
  }
}

std::shared_ptr<FileManagement::Vfs> SharedDirectory::MakeVfs() const {
  return OnServer ? Agent::MakeNfsVfs({Host}, std::chrono::minutes(1)) : Agent::MakeLocalVfs(Temporary);
}

ProgramResult SharedDirectory::Browse(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{BROWSE_PATH, OnServer ? "--host" : "--local", OnServer ? Host : Temporary.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(command);
}

Gtob::Gxt::ItemKey MakeHumanPathKey(const std::string& nativePath) {
  return {Gtob::Gxt::ItemID(Agent::TextFromBytes(nativePath)), "tvk::nfs::human_path"};
}

std::shared_ptr<FileManagement::VfsEntry> OpenEntry(FileManagement::Vfs& vfs, const std::string& nativePath) {
  std::shared_ptr<FileManagement::VfsConnection> connection;
  Common::ThrowIfFailed(vfs.Connect(nullptr, connection));
  std::shared_ptr<FileManagement::VfsFileSystem> fileSystem;
  Common::ThrowIfFailed(connection->OpenFileSystem(fileSystem));
  std::shared_ptr<FileManagement::VfsEntry> entry;
  Common::ThrowIfFailed(fileSystem->Open(Agent::TextFromBytes(nativePath), entry));
  return entry;
}

} // namespace Testing
