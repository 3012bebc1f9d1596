#include "core/common/error.h"

namespace Common {

constinit const Error Success;

void SetCause(Error& error, const Error& cause) noexcept {
  // Taken first: if `cause` is `error` itself, the head then counts as shared and no cycle arises.
  Error newCause = cause;
  if (!error.Head) {
    error = std::move(newCause);
    return;
  }
  if (error.Head->ReferenceCount.load(std::memory_order_acquire) != 1) {
    ErrorRecord* clone = error.Head->Kind->Clone(error.Head);
    if (!clone) {
      return;
    }
    ReleaseErrorRecord(std::exchange(error.Head, clone));
  }
  std::swap(error.Head->Cause, newCause.Head);
}

Error WithCause(Error error, const Error& cause) noexcept {
  SetCause(error, cause);
  return error;
}

bool HasCode(const Error& error, ErrorCode code) noexcept {
  for (const ErrorRecord* record = error.GetRecord(); record; record = record->Cause) {
    if (record->Code == code.Value) {
      return true;
    }
  }
  return false;
}

} // namespace Common
