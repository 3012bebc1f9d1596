#pragma once

#include <memory>
#include <utility>

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Async {

/// What the service runs on one of its threads.
class Work : public Common::NonCopyable {
public:
  virtual Common::Error Execute() = 0;
  /// Comes on any thread: before, during or after Execute.
  virtual void Cancel() = 0;
};

/// A work that calls a function, always succeeds and ignores Cancel.
template <typename Function>
class SilentWorkAdaptor final : public Work {
public:
  explicit SilentWorkAdaptor(Function function) : Call(std::move(function)) {}

  Common::Error Execute() override {
    Call();
    return Common::Success;
  }

  void Cancel() override {}

private:
  Function Call;
};

template <typename Function>
std::unique_ptr<Work> MakeSilentWork(Function function) {
  return std::make_unique<SilentWorkAdaptor<Function>>(std::move(function));
}

} // namespace Async
