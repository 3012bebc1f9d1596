#include "enterprise/serialize/blowfish.h"

#include <tuple>
#include <utility>

#include <boost/endian/conversion.hpp>

namespace Serialization {
namespace {

constexpr std::size_t RoundCount = 16;
constexpr std::size_t SubkeyCount = RoundCount + 2;
constexpr std::size_t BoxSize = 256;
static_assert(SubkeyCount + 4 * BoxSize == PiWordCount);

std::pair<std::uint32_t, std::uint32_t> Split(std::uint64_t block) {
  return {static_cast<std::uint32_t>(block >> 32), static_cast<std::uint32_t>(block)};
}

} // namespace

Blowfish::Blowfish(std::span<const std::uint8_t> key) noexcept : Schedule(PiWords) {
  for (std::size_t i = 0; i < 4 * SubkeyCount; ++i) {
    Schedule[i / 4] ^= std::uint32_t{key[i % key.size()]} << (24 - 8 * (i % 4));
  }
  std::uint64_t block = 0;
  for (std::size_t i = 0; i < Schedule.size(); i += 2) {
    block = Encrypt(block);
    std::tie(Schedule[i], Schedule[i + 1]) = Split(block);
  }
}

void Blowfish::ApplyCfb64(std::span<std::uint8_t> data, const Block& initializationVector,
                          Direction direction) const noexcept {
  Block feedback = initializationVector;
  std::size_t index = 0;
  for (std::uint8_t& byte : data) {
    if (index == 0) {
      boost::endian::store_big_u64(feedback.data(), Encrypt(boost::endian::load_big_u64(feedback.data())));
    }
    const std::uint8_t input = byte;
    byte ^= feedback[index];
    feedback[index] = direction == Direction::Encrypt ? byte : input;
    index = (index + 1) % feedback.size();
  }
}

std::uint32_t Blowfish::Mix(std::uint32_t half) const noexcept {
  const auto box = [&](std::size_t n) { return Schedule[SubkeyCount + n * BoxSize + ((half >> (24 - 8 * n)) & 0xFF)]; };
  return ((box(0) + box(1)) ^ box(2)) + box(3);
}

std::uint64_t Blowfish::Encrypt(std::uint64_t block) const noexcept {
  auto [left, right] = Split(block);
  for (std::size_t round = 0; round < RoundCount; ++round) {
    left ^= Schedule[round];
    right ^= Mix(left);
    std::swap(left, right);
  }
  // The last round's swap is undone.
  return std::uint64_t{right ^ Schedule[RoundCount + 1]} << 32 | (left ^ Schedule[RoundCount]);
}

} // namespace Serialization
