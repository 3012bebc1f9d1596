#include "core/common/localized_text.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/common/non_copyable.h"

namespace Common {
namespace {

/// Null until a bundle has been accepted, and never null again.
constinit std::atomic<const TextBundleHeader*> AcceptedBundle = nullptr;

class Unsubscriber : NonCopyable {
public:
  ~Unsubscriber() override { ResourceApi::UnsubscribeLanguageEvents(&OnLanguageChanged); }
};

/// A text is often fetched while an error is made of `errno`, so that must survive.
void Subscribe() {
  const int savedErrno = errno;
  ResourceApi::SubscribeLanguageEvents(&OnLanguageChanged);
  static const Unsubscriber atUnload;
  errno = savedErrno;
}

} // namespace

const char16_t* GetLocalizedText(TextKey key) {
  if (!AcceptedBundle.load()) {
    Subscribe();
  }
  const TextBundleHeader* bundle = AcceptedBundle.load();
  if (!bundle) {
    return nullptr;
  }
  const std::byte* slot = reinterpret_cast<const std::byte*>(bundle) + key;
  std::uint32_t distance = 0;
  std::memcpy(&distance, slot, sizeof distance);
  return reinterpret_cast<const char16_t*>(slot + distance);
}

String RequireLocalizedText(TextKey key) {
  const char16_t* text = GetLocalizedText(key);
  if (!text) {
    throw std::logic_error("a localised text is needed, but the agent has announced no text bundle");
  }
  return text;
}

bool IsInTextBundle(const void* address) noexcept {
  const TextBundleHeader* bundle = AcceptedBundle.load();
  // An address below the bundle wraps round to a huge offset.
  return bundle && reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(bundle) < bundle->Size;
}

void OnLanguageChanged() {
  const auto* bundle = static_cast<const TextBundleHeader*>(tvk_text_bundle_get_text());
  if (!bundle || bundle->Stamp != TextBundleStamp) {
    std::abort();
  }
  AcceptedBundle.store(bundle);
}

} // namespace Common
