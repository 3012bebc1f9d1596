#pragma once

#include <compare>
#include <cstdint>

namespace Por::Util {

/// -1 if `left` is less, 0 if the two are equal, and 1 otherwise: also if they are unordered, as NaN is.
template <typename T>
std::int32_t ThreeWay(const T& left, const T& right) {
  const std::partial_ordering order = left <=> right;
  if (std::is_lt(order)) {
    return -1;
  }
  return std::is_eq(order) ? 0 : 1;
}

} // namespace Por::Util
