#pragma once

#include <cstdint>

#include <boost/smart_ptr/shared_array.hpp>

namespace Serialization {

/// Bytes that copies share, released with the last copy.
struct SharedBuffer {
  boost::shared_array<std::uint8_t> Bytes; ///< At least `Size` bytes; may be null if that is 0.
  std::uint64_t Size = 0;
};

} // namespace Serialization
