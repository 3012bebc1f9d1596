#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "enterprise/serialize/pi_words.h"

namespace Serialization {

/// The Blowfish block cipher under one key. Setting one up takes 521 block encryptions.
class Blowfish {
public:
  using Block = std::array<std::uint8_t, 8>;

  enum class Direction { Encrypt, Decrypt };

  /// `key` is not empty. Only its first 72 bytes count.
  explicit Blowfish(std::span<const std::uint8_t> key) noexcept;

  /// Transforms `data` in place in 64-bit cipher-feedback mode, which needs no padding.
  void ApplyCfb64(std::span<std::uint8_t> data, const Block& initializationVector, Direction direction) const noexcept;

private:
  std::uint32_t Mix(std::uint32_t half) const noexcept;
  std::uint64_t Encrypt(std::uint64_t block) const noexcept;

  /// The subkeys, then the four S-boxes.
  std::array<std::uint32_t, PiWordCount> Schedule;
};

} // namespace Serialization
