#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agent/vfs/rpc_client.h"
#include "agent/vfs/storage.h"

namespace Agent {

/// The operations of NFS version 3 that browsing needs. One thread at a time; a failure is thrown as a
/// Common::Error, at the latest after the time-out.
class NfsServer : Common::NonCopyable {
public:
  /// A file as the server knows it.
  using Handle = std::string;

  /// How far a directory has been read.
  struct Cursor {
    std::uint64_t Cookie = 0;
    std::array<char, 8> Verifier{};
    bool AtEnd = false;
  };

  /// Connects, and asks for the exports.
  NfsServer(const std::string& host, std::chrono::milliseconds timeout);

  const std::vector<std::string>& GetExports() const { return Exports; }

  /// The root of an export.
  const Handle& Mount(const std::string& exportName);
  Handle Lookup(Handle directory, std::string name);
  Status GetStatus(Handle file);

  /// The next entries with their status, in one call; possibly none. Moves `cursor` on.
  std::deque<Child> ReadDirectory(Handle directory, Cursor& cursor);

private:
  RpcClient& GetNfsProgram();

  const std::chrono::milliseconds Timeout;
  const std::string Address;
  RpcClient MountProgram;
  std::optional<RpcClient> NfsProgram; ///< Connected on first use.
  std::vector<std::string> Exports;
  std::map<std::string, Handle> Mounted;
};

} // namespace Agent
