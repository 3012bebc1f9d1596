#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include <gtest/gtest.h>

#include "enterprise/common/async/action.h"
#include "tests/support/errors.h"

namespace Testing {

/// Records a completion from any thread, without allocating. Fails the test unless it has been completed exactly
/// once when it is destroyed, which it may be as soon as Wait has returned.
class RecordingHandler final : public Async::ActionHandler {
public:
  RecordingHandler() = default;

  /// `onCompleted` runs inside the completion, before that is recorded. What it throws passes on afterwards.
  explicit RecordingHandler(std::function<void()> onCompleted) : OnCompleted(std::move(onCompleted)) {}

  ~RecordingHandler() override {
    const std::lock_guard lock(Guard);
    EXPECT_EQ(Completions, ExpectedCompletions) << "completions of a handler";
  }

  void Completed(const Common::Error& result) override {
    try {
      if (OnCompleted) {
        OnCompleted();
      }
    } catch (...) {
      Record(result);
      throw;
    }
    Record(result);
  }

  bool IsCompleted() const {
    const std::lock_guard lock(Guard);
    return Completions != 0;
  }

  /// Waits for the result. One that never comes fails the test, sooner than the whole run would time out.
  Common::Error Wait() const {
    std::unique_lock lock(Guard);
    EXPECT_TRUE(Changed.wait_for(lock, std::chrono::minutes(2), [this] { return Completions != 0; }));
    return Result;
  }

  /// The result, which must have come already.
  Common::Error GetResult() const {
    const std::lock_guard lock(Guard);
    EXPECT_EQ(Completions, 1) << "completions of a handler";
    return Result;
  }

  /// For an operation whose start threw, or that is never to end: any completion fails the test.
  void ExpectNoCompletion() {
    const std::lock_guard lock(Guard);
    ExpectedCompletions = 0;
  }

private:
  void Record(const Common::Error& result) {
    const std::lock_guard lock(Guard);
    if (++Completions == 1) {
      Result = result;
    }
    Changed.notify_all();
  }

  const std::function<void()> OnCompleted;
  mutable std::mutex Guard;
  mutable std::condition_variable Changed;
  Common::Error Result;
  int Completions = 0;
  int ExpectedCompletions = 1;
};

} // namespace Testing
