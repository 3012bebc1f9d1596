#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Serialization {

/// As many as Blowfish has subkeys and S-box entries.
inline constexpr std::size_t PiWordCount = 18 + 4 * 256;

/// The fraction of pi in base 2^32, most significant word first. The build computes the definition
/// with generate_pi_words.
extern const std::array<std::uint32_t, PiWordCount> PiWords;

} // namespace Serialization
