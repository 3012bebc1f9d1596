#pragma once

#include "core/common/agent_api.h"

namespace Agent {

/// A constant, in the layout that tvk_text_bundle_get_text promises.
AGENT_API const void* GetEnglishTextBundle();

} // namespace Agent
