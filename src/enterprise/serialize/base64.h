#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization {

/// The standard alphabet, padded with '=', without line breaks.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

/// Nothing unless `text` is in the standard alphabet and exactly padded. Tabs, line feeds, carriage
/// returns and spaces may stand anywhere, and the unused bits of the last digit may hold anything.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

} // namespace Serialization
