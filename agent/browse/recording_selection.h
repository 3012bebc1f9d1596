/*
 * Keeps each included item with its attributes in one list under a mutex, then passes the handler
 * to Async::ImmediateSuccess.
 */
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/managers/gtob/protection/selection.h"

namespace Agent {

/// The agent's own selection: it records each item at once. Any thread.
class RecordingSelection final : public Gtob::Gct::Selection {
public:
  struct Inclusion {
    Gtob::Gxt::ItemKey Key;
    std::shared_ptr<const Por::View::Unit> Attributes;
  };

  std::shared_ptr<Async::Job> Include(const Gtob::Gxt::ItemKey& key,
                                      const std::shared_ptr<const Por::View::Unit>& attributes,
                                      Async::ActionHandler& handler) override {
    std::unique_lock lock(Guard);
    Included.push_back({key, attributes});
    // The mutex is not recursive, so a handler that runs in the next call could not use this
    // selection while it is held.
    lock.unlock();
    return Async::ImmediateSuccess(handler);
  }

  Common::Error Reserved3(void*, void*) override { return Common::Success; }
  void Reserved4(void*) override {}

  /// In the order of arrival.
  std::vector<Inclusion> GetIncluded() const {
    const std::lock_guard lock(Guard);
    // The list is copied before the lock is released; the attribute units are shared with it.
    return Included;
  }

private:
  mutable std::mutex Guard;
  std::vector<Inclusion> Included;
};

} // namespace Agent
