#pragma once

#include <cstdint>

#include "core/common/agent_api.h"
#include "core/common/text.h"
#include "core/common/text_keys.h"

namespace ResourceApi {

/// `callback` is called on a thread of the agent whenever the language changes, and normally once
/// before this call returns. Subscribing it again changes nothing.
AGENT_API void SubscribeLanguageEvents(void (*callback)());
AGENT_API void UnsubscribeLanguageEvents(void (*callback)());

} // namespace ResourceApi

/// The text bundle of the current language, or null. It starts with a Common::TextBundleHeader; the
/// 32-bit word at each TextKey is the distance in bytes from that word to the terminated UTF-16 text.
extern "C" AGENT_API const void* tvk_text_bundle_get_text();

namespace Common {

struct TextBundleHeader {
  std::uint32_t Size; ///< Of the whole bundle, in bytes.
  std::uint32_t Stamp;
};

/// Ties a bundle to the keys that this library was built with.
inline constexpr std::uint32_t TextBundleStamp = 11982;

/// The text in the current language, valid while the agent keeps its bundle; null until the agent
/// has announced one. Any thread. With a bundle it neither locks, allocates nor calls the agent.
const char16_t* GetLocalizedText(TextKey key);

/// A copy of a text that the caller cannot do without. Throws std::logic_error if there is no bundle.
String RequireLocalizedText(TextKey key);

/// Whether `address` lies in the current bundle, so that a text there need not be copied.
bool IsInTextBundle(const void* address) noexcept;

/// Accepts the agent's current bundle. Aborts if there is none or its stamp is wrong: every key
/// would then point at garbage.
void OnLanguageChanged();

} // namespace Common
