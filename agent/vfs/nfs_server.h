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

  /// Reads a directory a round trip ahead: as soon as entries come, the next are asked for, so that the
  /// server finds them while these are used. It must not outlive its server.
  class DirectoryReader : Common::NonCopyable {
  public:
    DirectoryReader(NfsServer& server, Handle directory);
    ~DirectoryReader() override;

    /// The next entries with their status; possibly none. Nothing at the end.
    std::optional<std::deque<Child>> Next();

  private:
    /// What one answer brings.
    struct Chunk {
      std::deque<Child> Children;
      std::vector<std::size_t> WithoutStatus; ///< Those whose status the server left out.
      Cursor After;
    };

    void Ask();

    NfsServer& Server;
    Handle Directory;
    Cursor Position;
    std::optional<RpcClient::Ticket> Asked;
    Chunk Coming; ///< Filled by the answer to what was asked.
  };

private:
  RpcClient& GetNfsProgram();

  const std::chrono::milliseconds Timeout;
  const std::string Host; ///< As it was given.
  const std::string Address;
  RpcClient MountProgram;
  std::optional<RpcClient> NfsProgram; ///< Connected on first use.
  std::vector<std::string> Exports;
  std::map<std::string, Handle> Mounted;
};

} // namespace Agent
