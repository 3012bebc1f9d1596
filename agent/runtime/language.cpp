#include "agent/runtime/language.h"

#include <algorithm>
#include <vector>

#include "agent/runtime/text_bundle.h"
#include "core/common/localized_text.h"
#include "core/common/mutex.h"

namespace Agent {
namespace {

using Callback = void (*)();

struct LanguageEvents {
  /// Room for every module at hand, so that fetching a text cannot fail for want of memory.
  LanguageEvents() { Subscribers.reserve(8); }

  /// Held while a subscriber runs: its module may be unloaded as soon as it has unsubscribed.
  Common::Mutex Guard;
  std::vector<Callback> Subscribers;
  const void* Bundle = GetEnglishTextBundle();
  bool Withheld = false;
};

/// Made when this library loads, so that it outlives every subscriber.
[[gnu::init_priority(101)]] LanguageEvents Events;

} // namespace

void ChangeLanguage(const void* bundle) {
  const Common::ScopedLock lock(Events.Guard);
  Events.Bundle = bundle;
  Events.Withheld = false;
  for (const Callback subscriber : Events.Subscribers) {
    subscriber();
  }
}

void WithholdLanguage() {
  const Common::ScopedLock lock(Events.Guard);
  Events.Withheld = true;
}

std::size_t CountLanguageSubscribers() {
  const Common::ScopedLock lock(Events.Guard);
  return Events.Subscribers.size();
}

} // namespace Agent

using Agent::Events;

void ResourceApi::SubscribeLanguageEvents(void (*callback)()) {
  const Common::ScopedLock lock(Events.Guard);
  if (std::ranges::find(Events.Subscribers, callback) == Events.Subscribers.end()) {
    Events.Subscribers.push_back(callback);
  }
  if (!Events.Withheld) {
    callback();
  }
}

void ResourceApi::UnsubscribeLanguageEvents(void (*callback)()) {
  const Common::ScopedLock lock(Events.Guard);
  std::erase(Events.Subscribers, callback);
}

const void* tvk_text_bundle_get_text() {
  const Common::ScopedLock lock(Events.Guard);
  return Events.Bundle;
}
