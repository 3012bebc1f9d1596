#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "core/common/error.h"
#include "enterprise/common/async/job.h"

namespace Async {

enum class Code : std::uint32_t {
  NoResult = 0xF90001,
  Cancelled = 0xF90002,
  Finished = 0xF90003,  ///< Returned by a step, it ends the procedure with success.
  Described = 0xF90004, ///< Says which job failed. The cause is the failure.
  CaughtError = 0xF90006,
  CaughtStdException = 0xF90007,
  CaughtUnknownException = 0xF90008,
  Reserved = 0xF9000A,
  SynchronousActionThrew = 0xF9000B,
  StopSequence = 0xF9000E, ///< Anywhere in an action's failure, it ends a sequence or cycle with success.
  StopCycle = 0xF9000F,    ///< The same, for a cycle only.
  NoFinalHandler = 0xF90015,
};

/// A code whose error is made once and shared.
class ErrorKind {
public:
  explicit constexpr ErrorKind(Code code, std::optional<TextKey> text = std::nullopt) : KindCode(code), Text(text) {}
  ErrorKind(const ErrorKind&) = delete;
  ErrorKind& operator=(const ErrorKind&) = delete;
  ~ErrorKind();

  /// The same record on every thread. While it cannot be made, the out-of-memory error.
  Common::Error Get() const noexcept;

private:
  struct Holder;

  const Code KindCode;
  const std::optional<TextKey> Text;
  mutable std::atomic<const Holder*> Shared = nullptr;
};

namespace ErrorKinds {

extern const ErrorKind NoResult;
extern const ErrorKind Cancelled;
extern const ErrorKind Reserved;
extern const ErrorKind Finished;
extern const ErrorKind StopSequence;
extern const ErrorKind StopCycle;

} // namespace ErrorKinds

Common::Error MakeCancelledError(const Common::ErrorSite& site) noexcept;

/// Also looks at the causes.
bool IsCancelled(const Common::Error& error) noexcept;

/// An error of Code::Described with the description's text and site.
Common::Error MakeDescriptionError(const Description& description) noexcept;

} // namespace Async
