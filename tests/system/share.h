#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "agent/browse/addon_host.h"
#include "agent/browse/components.h"
#include "agent/browse/plugin.h"

namespace Testing {

struct ProgramResult {
  int ExitCode = 0;
  std::vector<std::string> Lines; ///< Of stdout.
  std::string Errors;
};

ProgramResult RunProgram(const std::vector<std::string>& command);

/// A program whose output is read while it runs.
class RunningProgram {
public:
  explicit RunningProgram(const std::vector<std::string>& command);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  /// Waits for the end, unless Finish has.
  ~RunningProgram();

  /// The next line of stdout, which then is not in Finish's lines; false at the end. Not after Finish.
  bool ReadLine(std::string& line);
  /// Waits for the end, and returns the rest of stdout with stderr.
  ProgramResult Finish();

private:
  pid_t Child = -1;
  std::FILE* Out = nullptr;
  int Errors = -1;
};

/// A new, empty directory in a share. Under with_nfs_server the share is that server's, otherwise a local
/// folder's. Fill it before the first look, since a server caches what it has seen.
class SharedDirectory {
public:
  SharedDirectory();
  ~SharedDirectory();

  /// Files named 0, 1 and so on.
  void AddFiles(int count) const;

  std::shared_ptr<FileManagement::Vfs> MakeVfs() const;
  /// Runs nfs-browse over the same file system.
  ProgramResult Browse(const std::vector<std::string>& arguments) const;

  const bool OnServer;
  std::string Host;
  std::string ShareName;
  std::string SharePath;        ///< Native.
  std::string Path;             ///< Native.
  std::filesystem::path Folder; ///< Where it is on disk.

private:
  std::filesystem::path Temporary;
};

/// The real library, loaded, with its add-ons registered.
struct LoadedAgent {
  explicit LoadedAgent(std::shared_ptr<FileManagement::Vfs> vfs) : Components(std::move(vfs)) {
    Library.LoadAddons(Addons);
  }

  Gtob::Gxt::ItemProvider& GetNfsProvider() const { return Addons.GetProvider("NfsItemProvider"); }

  const Agent::Plugin Library{PLUGIN_PATH};
  Agent::Components Components;
  Agent::AddonHost Addons{Components};
};

Gtob::Gxt::ItemKey MakeHumanPathKey(const std::string& nativePath);

/// The entry at `nativePath`, opened as the library opens it. Throws the Common::Error of a failure.
std::shared_ptr<FileManagement::VfsEntry> OpenEntry(FileManagement::Vfs& vfs, const std::string& nativePath);

} // namespace Testing
