#pragma once

#include <cstdint>

namespace GctFileItemProvider {

/// A listing ends, with success, after this many items, however it is paged.
inline constexpr std::uint32_t ChildrenLimit = 5000;
inline constexpr std::uint32_t PageSize = 100;

} // namespace GctFileItemProvider
