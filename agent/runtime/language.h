#pragma once

#include <cstddef>

#include "core/common/agent_api.h"

namespace Agent {

/// Makes `bundle` the current one and tells the subscribers. It must outlive every text taken from it.
/// English is current at the start.
AGENT_API void ChangeLanguage(const void* bundle);

/// From now until the next ChangeLanguage a new subscriber is told nothing, so a module that has not
/// asked for a text yet runs without a bundle.
AGENT_API void WithholdLanguage();

AGENT_API std::size_t CountLanguageSubscribers();

} // namespace Agent
