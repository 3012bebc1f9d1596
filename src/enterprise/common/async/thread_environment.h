#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include "enterprise/common/async/action.h"

namespace Async {

/// What the service associates with a thread. Each operation acts on the calling thread.
class ThreadEnvironment : public Common::NonCopyable {
public:
  virtual void Enter() = 0;
  /// Undoes Enter.
  virtual void Leave() = 0;
  /// Makes an environment that was captured on this thread current again.
  virtual void Restore() = 0;
};

class EnvironmentProvider : public Common::NonCopyable {
public:
  /// The environment of the calling thread.
  virtual std::shared_ptr<ThreadEnvironment> Capture() = 0;
};

/// Makes an environment current while it lives. With an empty one it does nothing. What the environments throw
/// on entry passes on, and on exit is traced.
class ThreadEnvironmentScope final : public Common::NonCopyable {
public:
  ThreadEnvironmentScope(EnvironmentProvider& provider, std::shared_ptr<ThreadEnvironment> environment);
  ~ThreadEnvironmentScope() override;

private:
  const std::shared_ptr<ThreadEnvironment> Environment;
  std::shared_ptr<ThreadEnvironment> Saved;
};

/// Completes a handler in the environment of the thread that made this wrapper, exactly once. Without a service it
/// just forwards; if the environments cannot be switched, it traces why and forwards.
class EnvironmentPreservingHandler final : public ActionHandler {
public:
  explicit EnvironmentPreservingHandler(ActionHandler& handler);

  void Completed(const Common::Error& result) override {
    CompleteEntering(result, []() noexcept {});
  }

  /// The same, but runs `entering` once the environment is current, as the last thing before the handler. It may
  /// not throw, as the handler would then never be completed.
  template <typename Function>
  void CompleteEntering(const Common::Error& result, Function entering) {
    static_assert(std::is_nothrow_invocable_v<Function&>);
    std::optional<ThreadEnvironmentScope> scope;
    EnterEnvironment(scope);
    entering();
    // A copy, since `result` may belong to what the handler destroys.
    Handler.Completed(Common::Error(result));
  }

private:
  void EnterEnvironment(std::optional<ThreadEnvironmentScope>& scope) noexcept;

  ActionHandler& Handler;
  EnvironmentProvider* Provider = nullptr;
  std::shared_ptr<ThreadEnvironment> Environment;
};

} // namespace Async
