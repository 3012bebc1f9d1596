/*
 * Runs the program from the command line to the exit code: main parses the options, and Browse
 * sets up the components, loads the plug-in and runs the command. The order of the locals in
 * Browse matters, since they are destroyed in reverse: add-ons first, then the plug-in, then the
 * components.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "agent/browse/addon_host.h"
#include "agent/browse/browser.h"
#include "agent/browse/components.h"
#include "agent/browse/options.h"
#include "agent/browse/output.h"
#include "agent/browse/plugin.h"
#include "agent/vfs/local_vfs.h"
#include "agent/vfs/nfs_vfs.h"

namespace Agent {
namespace {

/// Returns what `operation` does, or prints what it throws and returns false.
template <typename Operation>
bool Try(Operation operation) {
  try {
    return operation();
  } catch (const Common::Error& error) {
    PrintError(error);
  } catch (const std::exception& exception) {
    PrintNotice(exception.what());
  }
  return false;
}

bool Browse(const Options& options) {
  if (options.Verbose) {
    // Comes first, so that records from loading the plug-in are shown too.
    SetTraceObserver(&PrintTraceRecord);
  }
  const auto omissions = std::make_shared<Omissions>();
  Components components(options.LocalFolder ? MakeLocalVfs(*options.LocalFolder, omissions)
                                            : MakeNfsVfs(options.Hosts, options.Timeout, omissions));
  // Looked for beside the executable, whatever the working directory.
  const Plugin plugin(std::filesystem::read_symlink("/proc/self/exe").replace_filename("nfs_item_provider.so"));
  // What the plug-in throws must be caught while it is loaded.
  return Try([&] {
    AddonHost addons(components);
    plugin.LoadAddons(addons);
    return Browser(addons, *omissions).Run(options);
  });
}

} // namespace
} // namespace Agent

int main(int argc, char** argv) {
  const auto parsed = Agent::ParseOptions(argc, argv);
  if (const int* exitCode = std::get_if<int>(&parsed)) {
    return *exitCode;
  }
  // Catches what Browse throws outside its own Try, such as a plug-in that cannot be loaded.
  const bool succeeded = Agent::Try([&] { return Agent::Browse(std::get<Agent::Options>(parsed)); });
  // Buffered output may fail only when flushed, as on a full disk; ferror also tells of earlier
  // failures.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Agent::PrintNotice("Cannot write the output");
    return EXIT_FAILURE;
  }
  return succeeded ? EXIT_SUCCESS : EXIT_FAILURE;
}
