#include "agent/vfs/nfs_vfs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "agent/vfs/nfs_server.h"
#include "agent/vfs/rpc_client.h"
#include "agent/vfs/storage_vfs.h"

namespace Agent {
namespace {

/// Hosts, and shares in their host's listing, are not asked for their status: one that is down or
/// closed to this client must not hide the others. So they have no size and no time.
constexpr Status Container{.IsDirectory = true};

/// Without the slashes that an export's name may begin and end with.
std::string_view Trimmed(std::string_view name) {
  name.remove_prefix(std::min(name.find_first_not_of('/'), name.size()));
  return name.substr(0, name.find_last_not_of('/') + 1);
}

/// The hosts that have stayed silent, each with the error that said so, whatever the case of their names. The
/// requests of one file system share it, on any thread, so that a command waits for a silent server once and not
/// for each of its items.
class Silences {
public:
  /// What `question` returns, unless `host` has stayed silent before: then it throws at once, with that
  /// silence as the cause.
  template <typename Question>
  auto Ask(const std::string& host, Question question) {
    std::unique_lock lock(Guard);
    if (const auto silent = Silent.find(host); silent != Silent.end()) {
      throw Common::WithCause(
          MakeVfsError(VfsCode::TimedOut, "'" + host + "' was silent before, and is not asked again"), silent->second);
    }
    lock.unlock();
    try {
      return question();
    } catch (const Common::Error& error) {
      if (error.Is(VfsCode::TimedOut)) {
        lock.lock();
        Silent.try_emplace(host, error);
      }
      throw;
    }
  }

private:
  std::mutex Guard;
  std::map<std::string, Common::Error, HostNameLess> Silent;
};

class NameListing final : public Listing {
public:
  explicit NameListing(std::vector<std::string> names) : Names(std::move(names)) {}

  std::optional<Child> Next() override {
    return Taken < Names.size() ? std::optional(Child{Names[Taken++], Container}) : std::nullopt;
  }

private:
  const std::vector<std::string> Names;
  std::size_t Taken = 0;
};

class DirectoryListing final : public Listing {
public:
  DirectoryListing(std::shared_ptr<NfsServer> server, NfsServer::Handle directory, std::shared_ptr<Silences> silences,
                   std::string host)
      : Server(std::move(server)), Reader(*Server, std::move(directory)), Silent(std::move(silences)),
        Host(std::move(host)) {}

  std::optional<Child> Next() override {
    while (Chunk.empty()) {
      std::optional<std::deque<Child>> next = Silent->Ask(Host, [&] { return Reader.Next(); });
      if (!next) {
        return std::nullopt;
      }
      Chunk = std::move(*next);
    }
    Child child = std::move(Chunk.front());
    Chunk.pop_front();
    return child;
  }

private:
  const std::shared_ptr<NfsServer> Server;
  NfsServer::DirectoryReader Reader;
  const std::shared_ptr<Silences> Silent;
  const std::string Host;
  std::deque<Child> Chunk;
};

class NfsStorage final : public Storage {
public:
  NfsStorage(std::vector<std::string> hosts, std::chrono::milliseconds timeout, std::shared_ptr<Silences> silences)
      : Hosts(std::move(hosts)), Timeout(timeout), Silent(std::move(silences)) {}

  Location Locate(std::vector<std::string> elements) override {
    if (elements.empty()) {
      return {};
    }
    const std::string host = elements.front();
    return Silent->Ask(host, [&] { return LocateInExports(std::move(elements), Connect(host)->GetExports()); });
  }

  Status GetStatus(const Location& location) override {
    if (location.size() < 2) {
      return Container;
    }
    return Silent->Ask(location.front(), [&] { return Connect(location.front())->GetStatus(Descend(location)); });
  }

  std::unique_ptr<Listing> List(const Location& location) override {
    if (location.empty()) {
      return std::make_unique<NameListing>(Hosts);
    }
    const std::string& host = location.front();
    return Silent->Ask(host, [&]() -> std::unique_ptr<Listing> {
      if (location.size() == 1) {
        return std::make_unique<NameListing>(Connect(host)->GetExports());
      }
      return std::make_unique<DirectoryListing>(Connect(host), Descend(location), Silent, host);
    });
  }

private:
  const std::shared_ptr<NfsServer>& Connect(const std::string& host) {
    std::shared_ptr<NfsServer>& server = Servers[host];
    if (!server) {
      server = std::make_shared<NfsServer>(host, Timeout);
    }
    return server;
  }

  NfsServer::Handle Descend(const Location& location) {
    NfsServer& server = *Connect(location[0]);
    NfsServer::Handle handle = server.Mount(location[1]);
    for (std::size_t level = 2; level < location.size(); ++level) {
      handle = server.Lookup(std::move(handle), location[level]);
    }
    return handle;
  }

  const std::vector<std::string> Hosts;
  const std::chrono::milliseconds Timeout;
  const std::shared_ptr<Silences> Silent;
  std::map<std::string, std::shared_ptr<NfsServer>, HostNameLess> Servers; ///< One for each host, whatever its case.
};

} // namespace

Location LocateInExports(std::vector<std::string> elements, const std::vector<std::string>& exports) {
  const auto findExport = [&](std::string_view name) { return std::ranges::find(exports, name, Trimmed); };
  const bool namesRootExport = elements.size() > 1 && elements[1].empty() && findExport("") != exports.end();
  std::erase(elements, "");
  if (elements.size() == 1 && !namesRootExport) {
    return elements;
  }

  auto share = findExport("");
  auto shareEnd = elements.begin() + 1;
  std::string name;
  for (auto element = shareEnd; !namesRootExport && element != elements.end(); ++element) {
    name += (name.empty() ? "" : "/") + *element;
    if (const auto found = findExport(name); found != exports.end()) {
      share = found;
      shareEnd = element + 1;
    }
  }
  if (share == exports.end()) {
    throw MakeVfsError(VfsCode::Server, "No such share: the path lies in none of the server's exports");
  }
  elements.insert(elements.erase(elements.begin() + 1, shareEnd), *share);
  return elements;
}

std::shared_ptr<FileManagement::Vfs> MakeNfsVfs(std::vector<std::string> hosts, std::chrono::milliseconds timeout,
                                                std::shared_ptr<Omissions> omissions) {
  return MakeStorageVfs(
      [hosts = std::move(hosts), timeout, silences = std::make_shared<Silences>()] {
        return std::make_shared<NfsStorage>(hosts, timeout, silences);
      },
      std::move(omissions));
}

} // namespace Agent
