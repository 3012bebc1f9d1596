#include "agent/browse/options.h"

#include <algorithm>

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include "agent/vfs/rpc_client.h"

namespace Agent {
namespace {

std::string CheckNativePath(const std::string& path) {
  return path.starts_with("nfs://") ? "" : "'" + path + "' does not have the form nfs://HOST/SHARE/...";
}

std::string CheckHost(const std::string& host) {
  return host.empty() || host.find('/') != std::string::npos ? "'" + host + "' is no host name"
                                                             : FindUnsupportedHost(host);
}

/// Keeps the first of each. The command line holds few.
void DropRepeated(std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (std::string& name : names) {
    if (std::ranges::find(kept, name) == kept.end()) {
      kept.push_back(std::move(name));
    }
  }
  names = std::move(kept);
}

} // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  using enum Options::Command;
  constexpr double ShortestTimeout = 0.001;
  constexpr double LongestTimeout = 24 * 60 * 60;

  Options options;
  double seconds = 10;

  CLI::App app("Browses NFS servers through the plug-in, as the agent does.", "nfs-browse");
  app.require_subcommand(1)->fallthrough();
  app.add_option("--local", options.LocalFolder, "Serve a folder laid out as HOST/SHARE/... in place of NFS")
      ->option_text("DIR")
      ->check(CLI::ExistingDirectory);
  app.add_option("--host", options.Hosts, "Show this host under the root; may be repeated")
      ->option_text("NAME")
      ->allow_extra_args(false)
      ->check(CheckHost);
  app.add_option("--timeout", seconds, "Wait no longer for a server's answer (default: 10)")->option_text("SECONDS");
  app.add_flag("--verbose", options.Verbose, "Show trace records");

  const auto addCommand = [&](Options::Command command, const char* name, const char* description) {
    return app.add_subcommand(name, description)->callback([&options, command] { options.Chosen = command; });
  };
  const auto addPaths = [&](CLI::App* command) {
    return command->add_option("PATH", options.Paths, "nfs://HOST/SHARE/...")->check(CheckNativePath);
  };
  addCommand(Addons, "addons", "List the plug-in's add-ons");
  addPaths(addCommand(Tree, "tree", "Show all items below PATH, or below the agent's root"))->expected(1);
  CLI::App* list = addCommand(List, "ls", "List the children of PATH, or the hosts");
  list->add_flag("--paged", options.Paged, "Fetch them page by page");
  addPaths(list)->expected(1);
  addPaths(addCommand(Show, "show", "Show one item with its attributes"))->expected(1)->required();
  addPaths(addCommand(Select, "select", "Include items through their protectors"))->required();

  try {
    app.parse(argc, argv);
    // Written so that it also refuses NaN.
    if (!(seconds >= ShortestTimeout && seconds <= LongestTimeout)) {
      throw CLI::ValidationError("--timeout", "must lie between a millisecond and a day");
    }
    if (options.LocalFolder && !options.Hosts.empty()) {
      throw CLI::ValidationError("--host", "does not go with --local, whose folder's directories are the hosts");
    }
  } catch (const CLI::ParseError& error) {
    // A word that is left over may be why something is missing, as the command or its PATH, and would not
    // be named. The separator is no word of the user's.
    std::vector<std::string> unknown = app.remaining();
    std::erase(unknown, "--");
    if (dynamic_cast<const CLI::RequiredError*>(&error) && !unknown.empty()) {
      app.exit(CLI::ExtrasError(unknown));
      return UsageExitCode;
    }
    return app.exit(error) == 0 ? 0 : UsageExitCode;
  }
  DropRepeated(options.Hosts);
  options.Timeout = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  return options;
}

} // namespace Agent
