#include "enterprise/serialize/base64.h"

#include <array>

namespace Serialization {
namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char PadCharacter = '=';

/// What a byte is if it is not a digit.
enum : std::uint8_t { Whitespace = 64, Pad, Invalid };

constexpr auto Values = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(Invalid);
  for (std::size_t digit = 0; digit < Alphabet.size(); ++digit) {
    values[static_cast<std::uint8_t>(Alphabet[digit])] = static_cast<std::uint8_t>(digit);
  }
  values['\t'] = values['\n'] = values['\r'] = values[' '] = Whitespace;
  values[PadCharacter] = Pad;
  return values;
}();

} // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, PadCharacter);
  auto out = text.begin();
  std::uint32_t bits = 0;
  unsigned bitCount = 0;
  for (const std::uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    for (bitCount += 8; bitCount >= 6; bitCount -= 6) {
      *out++ = Alphabet[(bits >> (bitCount - 6)) & 0x3F];
    }
  }
  if (bitCount != 0) {
    *out = Alphabet[(bits << (6 - bitCount)) & 0x3F];
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  unsigned bitCount = 0;
  std::size_t padCount = 0;
  for (const char character : text) {
    const std::uint8_t value = Values[static_cast<std::uint8_t>(character)];
    if (value == Whitespace) {
      continue;
    }
    if (value == Pad) {
      ++padCount;
      continue;
    }
    if (value == Invalid || padCount != 0) {
      return std::nullopt;
    }
    bits = bits << 6 | value;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
    }
  }
  // Each pad stands for two unused bits. Six are a lone digit, which no padding completes.
  if (bitCount == 6 || bitCount != 2 * padCount) {
    return std::nullopt;
  }
  return bytes;
}

} // namespace Serialization
