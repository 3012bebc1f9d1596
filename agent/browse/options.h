#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Agent {

inline constexpr int UsageExitCode = 2;

struct Options {
  enum class Command { Addons, Tree, List, Show, Select };

  std::optional<std::string> LocalFolder;
  std::vector<std::string> Hosts; ///< Each once, in their first order. None with LocalFolder.
  std::chrono::milliseconds Timeout{};
  bool Verbose = false;

  Command Chosen = Command::Addons;
  bool Paged = false;
  std::vector<std::string> Paths;
};

/// The options, or the exit code once help or a complaint has been printed.
std::variant<Options, int> ParseOptions(int argc, char** argv);

} // namespace Agent
