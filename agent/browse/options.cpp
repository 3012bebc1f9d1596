#include "agent/browse/options.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include "agent/vfs/names.h"
#include "agent/vfs/rpc_client.h"

namespace Agent {
namespace {

/// What every PATH begins with, and alone the root, whose children are the hosts.
constexpr std::string_view RootPath = "nfs://";

std::string CheckNativePath(const std::string& path) {
  return path.starts_with(RootPath) ? "" : "'" + path + "' does not have the form nfs://HOST/SHARE/...";
}

/// No host name holds a blank or a control character.
bool IsBlankOrControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F;
}

std::string CheckHost(const std::string& host) {
  const bool named =
      !host.empty() && std::ranges::none_of(host, [](char c) { return c == '/' || IsBlankOrControl(c); });
  return named ? FindUnsupportedHost(host) : "'" + host + "' is no host name";
}

/// Each PATH's host, as --host is checked. A local folder's hosts are its directories, whose names may
/// hold anything but a slash; there only an empty host is refused.
void CheckHostsOfPaths(const Options& options) {
  for (const std::string& path : options.Paths) {
    const std::size_t start = RootPath.size();
    const std::string host = path.substr(start, path.find('/', start) - start);
    const bool checked = path != RootPath && (host.empty() || !options.LocalFolder);
    if (const std::string refusal = checked ? CheckHost(host) : ""; !refusal.empty()) {
      throw CLI::ValidationError("PATH", refusal);
    }
  }
}

/// Keeps the first of each, comparing host names as the name system does. The command line holds few.
void DropRepeated(std::vector<std::string>& names) {
  std::set<std::string, HostNameLess> seen;
  std::vector<std::string> kept;
  for (std::string& name : names) {
    if (seen.insert(name).second) {
      kept.push_back(std::move(name));
    }
  }
  names = std::move(kept);
}

/// CLI11's message, with what it echoes of the arguments escaped as names are in listings.
std::string DescribeFailure(const CLI::App* app, const CLI::Error& error) {
  const std::string message = CLI::FailureMessage::simple(app, error);
  const std::size_t echoing = std::strlen(error.what());
  return EscapeForDisplay(TextFromBytes(std::string_view(message).substr(0, echoing))) + message.substr(echoing);
}

} // namespace

std::variant<Options, int> ParseOptions(int argc, char** argv) {
  using enum Options::Command;
  constexpr double ShortestTimeout = 0.001;
  constexpr double LongestTimeout = 24 * 60 * 60;

  Options options;
  double seconds = 10;

  CLI::App app("Browses NFS servers through the plug-in, as the agent does.", "nfs-browse");
  // Before the commands are added, which take it over.
  app.failure_message(DescribeFailure);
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
    CheckHostsOfPaths(options);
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
  // The root's children are what ls lists without a PATH.
  if (options.Chosen == List) {
    std::erase(options.Paths, RootPath);
  }
  options.Timeout = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  return options;
}

} // namespace Agent
