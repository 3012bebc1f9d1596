#include "agent/vfs/rpc_client.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <future>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <nfsc/libnfs-raw.h>

#include "agent/vfs/storage.h"

namespace Agent {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int PortMapperPort = 111;

using ContextPtr = std::unique_ptr<rpc_context, void (*)(rpc_context*)>;

ContextPtr MakeContext() {
  ContextPtr context(rpc_init_context(), &rpc_destroy_context);
  if (!context) {
    throw std::bad_alloc();
  }
  return context;
}

Common::Error MakeTimeoutError(const std::string& silentParty, std::chrono::milliseconds timeout) {
  return MakeVfsError(VfsCode::TimedOut, "Timed out: the " + silentParty + " did not answer within " +
                                             std::to_string(timeout.count()) + " ms");
}

Common::Error MakeConnectionError(const char* detail) {
  // libnfs tells a rejected call from a broken connection only by these words.
  if (detail && std::strstr(detail, "not accepted")) {
    return MakeRefusalError("the request");
  }
  return MakeVfsError(VfsCode::Server,
                      std::string("The NFS server cannot be reached: ") + (detail ? detail : "the connection is lost"));
}

std::string LookUp(const std::string& host) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  char address[NI_MAXHOST] = "";
  if (result == 0) {
    // Servers of NFS version 3 often listen on IPv4 alone.
    const addrinfo* chosen = found;
    while (chosen && chosen->ai_family != AF_INET) {
      chosen = chosen->ai_next;
    }
    chosen = chosen ? chosen : found;
    result = getnameinfo(chosen->ai_addr, chosen->ai_addrlen, address, sizeof address, nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(found);
  }
  if (result != 0) {
    throw MakeVfsError(VfsCode::Server, std::string("The host's address cannot be found: ") + gai_strerror(result));
  }
  return address;
}

} // namespace

/// One request under way. No exception may pass through libnfs, so the callback keeps it.
struct RpcClient::PendingCall {
  static void Complete(rpc_context*, int status, void* answer, void* data) noexcept {
    auto& call = *static_cast<PendingCall*>(data);
    if (std::exchange(call.Done, true)) {
      return;
    }
    try {
      if (status != RPC_STATUS_SUCCESS) {
        throw MakeConnectionError(status == RPC_STATUS_ERROR ? static_cast<const char*>(answer) : nullptr);
      }
      call.Answered = true;
      if (call.Receive) {
        call.Receive(answer);
      }
    } catch (...) {
      call.Failure = std::current_exception();
    }
  }

  std::function<void(const void*)> Receive; ///< Empty once the call is dropped.
  Ticket Id = 0;
  bool Done = false;
  bool Answered = false;
  std::exception_ptr Failure{};
};

namespace {

/// libnfs would only say that the socket failed, not that the connection was refused or has no route.
void CheckSocket(const pollfd& socket) {
  int number = 0;
  socklen_t size = sizeof number;
  if ((socket.revents & POLLERR) != 0 && getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &number, &size) == 0 &&
      number != 0) {
    throw MakeConnectionError(std::generic_category().message(number).c_str());
  }
}

/// Serves the context until `done` holds, which a callback sets. A time-out names `silentParty` and `timeout`.
void Serve(rpc_context* context, const bool& done, Clock::time_point deadline, std::chrono::milliseconds timeout,
           const std::string& silentParty) {
  while (!done) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      throw MakeTimeoutError(silentParty, timeout);
    }
    pollfd socket{rpc_get_fd(context), static_cast<short>(rpc_which_events(context)), 0};
    const int ready = poll(&socket, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      throw MakeSystemError(errno);
    }
    CheckSocket(socket);
    if (ready > 0 && rpc_service(context, socket.revents) < 0 && !done) {
      throw MakeConnectionError(rpc_get_error(context));
    }
  }
}

} // namespace

Common::Error MakeRefusalError(const std::string& what) {
  return MakeVfsError(VfsCode::Server, "The server refused " + what +
                                           ". Either this client is not admitted, or the export demands a privileged "
                                           "port: run as root, or export it with the option 'insecure'");
}

bool HostNameLess::operator()(std::string_view left, std::string_view right) const {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::lexicographical_compare(left, right, std::less(), fold, fold);
}

std::string FindUnsupportedHost(const std::string& host) {
  const auto refuse = [&](const char* part) {
    return std::string(part) + " is not supported: '" + host + "' must be a host name or an IPv4 address";
  };
  in6_addr numeric{};
  if (host.find('@') != std::string::npos) {
    return refuse("A user");
  }
  // A scoped address, as fe80::1%eth0, names its interface after the sign.
  if (host.starts_with('[') || inet_pton(AF_INET6, host.substr(0, host.find('%')).c_str(), &numeric) == 1) {
    return refuse("An IPv6 address");
  }
  if (host.find(':') != std::string::npos) {
    return refuse("A port");
  }
  return {};
}

std::string ResolveHost(const std::string& host, std::chrono::milliseconds timeout) {
  if (std::string refusal = FindUnsupportedHost(host); !refusal.empty()) {
    throw MakeVfsError(VfsCode::BadPath, refusal);
  }
  in_addr numeric{};
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
    return host;
  }
  // The resolver takes no time-out, so it runs on a thread that can be left behind.
  std::packaged_task<std::string()> lookUp([host] { return LookUp(host); });
  std::future<std::string> address = lookUp.get_future();
  std::thread resolver;
  try {
    resolver = std::thread(std::move(lookUp));
  } catch (const std::system_error& error) {
    // On the caller's thread the look-up could outlast the time-out.
    throw MakeVfsError(VfsCode::System,
                       "The address of '" + host +
                           "' cannot be looked up: the system grants no thread for it: " + error.code().message());
  }
  if (address.wait_for(timeout) != std::future_status::ready) {
    resolver.detach();
    throw MakeTimeoutError("name server", timeout);
  }
  resolver.join();
  return address.get();
}

RpcClient::RpcClient(const std::string& host, const std::string& address, int program, int version,
                     std::chrono::milliseconds timeout)
    : Timeout(timeout), SilentParty("port mapper of '" + host + "'"), Context(MakeContext()) {
  // The port mapper is asked here rather than by libnfs, so that a time-out can say who was silent. One time-out
  // covers the whole connection: the port mapper, its answer and the program.
  const Clock::time_point deadline = Clock::now() + timeout;
  const auto connected = [](const void*) {};
  const auto connectToPortMapper = [&](rpc_context* context, rpc_cb callback, void* data) {
    return rpc_connect_async(context, address.c_str(), PortMapperPort, callback, data);
  };
  Exchange(connectToPortMapper, connected, deadline);
  const auto askForPort = [&](rpc_context* context, rpc_cb callback, void* data) {
    return rpc_pmap2_getport_async(context, program, version, IPPROTO_TCP, callback, data);
  };
  std::uint32_t port = 0;
  const auto readPort = [&](const void* answer) { port = Load(static_cast<const std::uint32_t*>(answer)); };
  Exchange(askForPort, readPort, deadline);
  if (port == 0) {
    throw MakeConnectionError(("RPC error. Program is not available on " + address).c_str());
  }

  SilentParty = "NFS server";
  Context = MakeContext();
  const auto connectToProgram = [&](rpc_context* context, rpc_cb callback, void* data) {
    return rpc_connect_port_async(context, address.c_str(), static_cast<int>(port), program, version, callback, data);
  };
  Exchange(connectToProgram, connected, deadline);
}

RpcClient::~RpcClient() = default;

void RpcClient::Exchange(const Send& send, const std::function<void(const void*)>& receive) {
  Exchange(send, receive, Clock::now() + Timeout);
}

void RpcClient::Exchange(const Send& send, const std::function<void(const void*)>& receive, Deadline deadline) {
  PendingCall call{receive};
  Dispatch(call, send);
  Await(call, deadline);
  if (call.Failure) {
    std::rethrow_exception(call.Failure);
  }
}

RpcClient::Ticket RpcClient::Start(const Send& send, std::function<void(const void*)> receive) {
  std::erase_if(Ahead, [](const PendingCall& call) { return call.Done && !call.Receive; });
  PendingCall& call = Ahead.emplace_back(PendingCall{std::move(receive), ++LastTicket});
  try {
    Dispatch(call, send);
    // libnfs writes a request only when it is served: what is sent ahead must go now.
    pollfd socket{rpc_get_fd(Context.get()), POLLOUT, 0};
    if (poll(&socket, 1, 0) > 0 && rpc_service(Context.get(), socket.revents) < 0 && !call.Done) {
      const auto context = std::move(Context);
      throw MakeConnectionError(rpc_get_error(context.get()));
    }
  } catch (...) {
    Ahead.pop_back();
    throw;
  }
  return call.Id;
}

void RpcClient::Take(Ticket ticket) {
  const auto call = std::ranges::find(Ahead, ticket, &PendingCall::Id);
  if (call == Ahead.end()) {
    throw std::logic_error("The request is no longer under way");
  }
  try {
    Await(*call, Clock::now() + Timeout);
  } catch (...) {
    Ahead.erase(call);
    throw;
  }
  const std::exception_ptr failure = call->Failure;
  Ahead.erase(call);
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void RpcClient::Drop(Ticket ticket) noexcept {
  if (const auto call = std::ranges::find(Ahead, ticket, &PendingCall::Id); call != Ahead.end()) {
    // Until it is done, libnfs still points at it.
    if (call->Done) {
      Ahead.erase(call);
    } else {
      call->Receive = nullptr;
    }
  }
}

void RpcClient::Dispatch(PendingCall& call, const Send& send) {
  if (!Context) {
    throw MakeConnectionError(nullptr);
  }
  if (send(Context.get(), &PendingCall::Complete, &call) != 0) {
    const auto context = std::move(Context);
    throw MakeConnectionError(rpc_get_error(context.get()));
  }
}

void RpcClient::Await(const PendingCall& call, Deadline deadline) {
  if (call.Done) {
    return;
  }
  if (!Context) {
    throw MakeConnectionError(nullptr);
  }
  // Unless an answer comes, the context goes first: that cancels what still points at the calls.
  auto context = std::move(Context);
  try {
    Serve(context.get(), call.Done, deadline, Timeout, SilentParty);
  } catch (...) {
    // Destroying a context leaks the state of a connection attempt, unless that has been told to fail.
    rpc_service(context.get(), POLLHUP);
    throw;
  }
  if (call.Answered) {
    Context = std::move(context);
  }
}

} // namespace Agent
