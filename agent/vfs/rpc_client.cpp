#include "agent/vfs/rpc_client.h"

#include <cerrno>
#include <exception>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <nfsc/libnfs-raw.h>

#include "agent/vfs/storage.h"

namespace Agent {
namespace {

using Clock = std::chrono::steady_clock;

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

/// One request under way. No exception may pass through libnfs, so the callback keeps it.
struct PendingCall {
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
      call.Receive(answer);
    } catch (...) {
      call.Failure = std::current_exception();
    }
  }

  const std::function<void(const void*)>& Receive;
  bool Done = false;
  bool Answered = false;
  std::exception_ptr Failure{};
};

/// libnfs would only say that the socket failed, not that the connection was refused or has no route.
void CheckSocket(const pollfd& socket) {
  int number = 0;
  socklen_t size = sizeof number;
  if ((socket.revents & POLLERR) != 0 && getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &number, &size) == 0 &&
      number != 0) {
    throw MakeConnectionError(std::generic_category().message(number).c_str());
  }
}

void Await(rpc_context* context, const PendingCall& call, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!call.Done) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      throw MakeTimeoutError("NFS server", timeout);
    }
    pollfd socket{rpc_get_fd(context), static_cast<short>(rpc_which_events(context)), 0};
    const int ready = poll(&socket, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
      throw MakeSystemError(errno);
    }
    CheckSocket(socket);
    if (ready > 0 && rpc_service(context, socket.revents) < 0 && !call.Done) {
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

std::string ResolveHost(const std::string& host, std::chrono::milliseconds timeout) {
  in6_addr numeric{};
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1 || inet_pton(AF_INET6, host.c_str(), &numeric) == 1) {
    return host;
  }
  // The resolver takes no time-out, so it runs on a thread that can be left behind.
  std::packaged_task<std::string()> lookUp([host] { return LookUp(host); });
  std::future<std::string> address = lookUp.get_future();
  std::thread resolver(std::move(lookUp));
  if (address.wait_for(timeout) != std::future_status::ready) {
    resolver.detach();
    throw MakeTimeoutError("name server", timeout);
  }
  resolver.join();
  return address.get();
}

RpcClient::RpcClient(const std::string& address, int program, int version, std::chrono::milliseconds timeout)
    : Timeout(timeout), Context(rpc_init_context(), &rpc_destroy_context) {
  if (!Context) {
    throw std::bad_alloc();
  }
  const auto connect = [&](rpc_context* context, rpc_cb callback, void* data) {
    return rpc_connect_program_async(context, address.c_str(), program, version, callback, data);
  };
  Exchange(connect, [](const void*) {});
}

void RpcClient::Exchange(const Send& send, const std::function<void(const void*)>& receive) {
  if (!Context) {
    throw MakeConnectionError(nullptr);
  }
  PendingCall call{receive};
  // Unless an answer comes, the context goes first: that cancels what still points at the call.
  auto context = std::move(Context);
  if (send(context.get(), &PendingCall::Complete, &call) != 0) {
    throw MakeConnectionError(rpc_get_error(context.get()));
  }
  try {
    Await(context.get(), call, Timeout);
  } catch (...) {
    // Destroying a context leaks the state of a connection attempt, unless that has been told to fail.
    rpc_service(context.get(), POLLHUP);
    throw;
  }
  if (call.Answered) {
    Context = std::move(context);
  }
  if (call.Failure) {
    std::rethrow_exception(call.Failure);
  }
}

} // namespace Agent
