#include "tests/system/share.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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
  std::ifstream file("/proc/self/fd/" + std::to_string(descriptor));
  close(descriptor);
  return {std::istreambuf_iterator<char>(file), {}};
}

fs::path MakeUniqueFolder(const fs::path& parent) {
  std::string pattern = parent / "test-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : throw std::system_error(errno, std::generic_category(), pattern);
}

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);

  const int out = memfd_create("stdout", MFD_CLOEXEC);
  const int errors = memfd_create("stderr", MFD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
    waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);

  ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, ReadAndClose(errors)};
  std::istringstream lines(ReadAndClose(out));
  for (std::string line; std::getline(lines, line);) {
    result.Lines.push_back(line);
  }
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

} // namespace Testing
