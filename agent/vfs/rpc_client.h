#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include <nfsc/libnfs.h>

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Agent {

/// Orders host names as the name system compares them: without regard to the case of ASCII letters.
struct HostNameLess {
  bool operator()(std::string_view left, std::string_view right) const;
};

/// What is not supported in `host`, if it holds a user, an IPv6 address or a port; empty for a name or an
/// IPv4 address.
std::string FindUnsupportedHost(const std::string& host);

/// The numeric address of a host, which is a name or an IPv4 address. Throws a Common::Error if there is
/// none within `timeout`, or if the system grants no thread for the look-up. Before any look-up it throws
/// one that says what FindUnsupportedHost finds.
std::string ResolveHost(const std::string& host, std::chrono::milliseconds timeout);

/// The error for a server that denies this client `what`, with a hint at the usual cause.
Common::Error MakeRefusalError(const std::string& what);

/// A connection to one RPC program of a server, for one thread at a time. It drives libnfs's
/// asynchronous calls itself, since only those can all be given a deadline.
///
/// A failure is thrown as a Common::Error. When the server fails or stays silent, the connection is
/// closed for good.
class RpcClient : Common::NonCopyable {
public:
  /// Sends a request with the given callback and its data; 0 is success.
  using Send = std::function<int(rpc_context* context, rpc_cb callback, void* data)>;

  /// A request that was sent ahead of the need for its answer.
  using Ticket = std::uint64_t;

  /// Asks the port mapper of `host`, which is at `address`, for the program's port, and connects to that. A
  /// time-out names the port mapper, with `host` as given, or the NFS server, whichever was silent.
  RpcClient(const std::string& host, const std::string& address, int program, int version,
            std::chrono::milliseconds timeout);
  ~RpcClient() override;

  /// Waits for the answer and hands it to `receive`; what it points to is gone afterwards.
  template <typename Answer, typename Receive>
  void Call(const Send& send, Receive receive) {
    Exchange(send, [&](const void* answer) { receive(Load(static_cast<const Answer*>(answer))); });
  }

  /// Sends a request and returns at once, so that the server works on it meanwhile. Its answer is handed
  /// to `receive` while this client waits for that or any other answer; what it points to is gone
  /// afterwards. Take awaits it, Drop gives it up.
  template <typename Answer, typename Receive>
  Ticket SendAhead(const Send& send, Receive receive) {
    return Start(send, [receive](const void* answer) { receive(Load(static_cast<const Answer*>(answer))); });
  }

  /// Waits for the answer to a request sent ahead, as Call does for its own.
  void Take(Ticket ticket);

  /// The answer to the request, if it comes, is passed over.
  void Drop(Ticket ticket) noexcept;

  /// Copies a node of an answer, which libnfs does not align.
  template <typename Node>
  static Node Load(const Node* unaligned) {
    Node node;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the answer that lists the exports is itself a pointer
    std::memcpy(&node, static_cast<const void*>(unaligned), sizeof node);
    return node;
  }

private:
  struct PendingCall;

  using Deadline = std::chrono::steady_clock::time_point;

  void Exchange(const Send& send, const std::function<void(const void*)>& receive);
  void Exchange(const Send& send, const std::function<void(const void*)>& receive, Deadline deadline);
  Ticket Start(const Send& send, std::function<void(const void*)> receive);
  /// Throws, and closes the connection, if the request cannot be sent.
  void Dispatch(PendingCall& call, const Send& send);
  void Await(const PendingCall& call, Deadline deadline);

  const std::chrono::milliseconds Timeout;
  std::string SilentParty; ///< What a time-out names.
  /// Before the context, whose end cancels what it still has under way.
  std::list<PendingCall> Ahead;
  Ticket LastTicket = 0;
  std::unique_ptr<rpc_context, void (*)(rpc_context*)> Context;
};

} // namespace Agent
