#pragma once

#include <string_view>

namespace Common {

/// The module's one copy of `text`, NUL-terminated and valid until the module is unloaded. Any thread.
const char* InternString(std::string_view text);

} // namespace Common
