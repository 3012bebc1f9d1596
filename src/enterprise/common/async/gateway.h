#pragma once

#include <memory>

#include "enterprise/common/async/action.h"

namespace Async {
namespace Detail {

class GatewayLogic;

} // namespace Detail

/// An asynchronous gate with shared and exclusive access, which lets waiting requests in by order of arrival.
/// Any thread. Flags and requests may outlive it.
class Gateway : public Common::NonCopyable {
public:
  /// Access to the gateway. Destroying it releases it, and traces what a waiter's handler throws.
  class Flag : public Common::NonCopyable {
  public:
    /// Gives the access back and lets waiters in, normally on this thread. A second call does nothing.
    virtual void Release() = 0;
  };

  /// The gateway starts closed: `flag` receives the exclusive access.
  explicit Gateway(std::unique_ptr<Flag>& flag);

  /// Each puts a flag into the empty `slot` and then completes `handler` with success, in the thread
  /// environment of this call. A cancel before that completes it at once with the cancelled error.
  /// `slot` must live until the completion.
  std::shared_ptr<Job> CaptureShared(std::unique_ptr<Flag>& slot, ActionHandler& handler);
  std::shared_ptr<Job> CaptureExclusive(std::unique_ptr<Flag>& slot, ActionHandler& handler);

private:
  const std::shared_ptr<Detail::GatewayLogic> Logic;
};

} // namespace Async
