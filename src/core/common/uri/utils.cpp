#include "core/common/uri/utils.h"

#include <algorithm>
#include <array>

#include "core/common/assertion.h"
#include "core/common/error_field.h"

namespace Common {
namespace {

constexpr SourceFile File{"core/common/uri/utils", 0x559A7DC66E4555BA};

enum class Code : std::uint32_t { InvalidUtf8 = 0x260003, NotHexDigit = 0x260005, CannotDecode = 0x260006 };

/// Counts as set in every keep-mask.
constexpr std::uint32_t AlwaysKept = 0x8000'0000;

struct KeptGroup {
  std::uint32_t Bit;
  std::string_view Characters;
};

constexpr KeptGroup KeptGroups[] = {
    {AlwaysKept, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$'()*,-._|~"},
    {KeepMask::Separators, "/\\"},
    {KeepMask::QuestionMark, "?"},
    {KeepMask::Colon, ":"},
    {KeepMask::Ampersand, "&"},
    {KeepMask::Equals, "="},
    {KeepMask::Plus, "+"},
    {KeepMask::At, "@"},
    {KeepMask::Percent, "%"},
    {KeepMask::Semicolon, ";"},
};

/// For each byte the bit that keeps it, or 0 if it is always encoded.
constexpr auto KeepBitOfByte = [] {
  std::array<std::uint32_t, 256> bits{};
  for (const KeptGroup& group : KeptGroups) {
    for (const char character : group.Characters) {
      bits[static_cast<unsigned char>(character)] = group.Bit;
    }
  }
  return bits;
}();

/// Encodes straight into a narrow or a UTF-16 string, in one allocation.
template <typename Text>
Text EncodeBytes(std::string_view bytes, std::uint32_t keepMask) {
  const auto isEncoded = [keepMask](char byte) { return !IsUnescapedUriChar(byte, keepMask); };
  const auto triplets = static_cast<std::size_t>(std::ranges::count_if(bytes, isEncoded));

  Text result(bytes.size() + 2 * triplets, 0);
  auto append = [out = result.data()](char ascii) mutable { *out++ = static_cast<typename Text::value_type>(ascii); };
  for (const char byte : bytes) {
    if (isEncoded(byte)) {
      const unsigned value = static_cast<unsigned char>(byte);
      append('%');
      append(HexDigitToChar(value / 16));
      append(HexDigitToChar(value % 16));
    } else {
      append(byte);
    }
  }
  return result;
}

} // namespace

String ToString(std::string_view utf8) {
  String result;
  if (!Utf8ToUtf16(result, utf8.data(), utf8.size())) {
    throw MakeErrorWithField<"string">(Code::InvalidUtf8, UriInvalidUtf8Text, std::string(utf8).c_str(),
                                       File.Site("ToString", 32));
  }
  return result;
}

std::string ToUtf8(std::u16string_view text) { return Utf8FromString(text); }

bool IsUnescapedUriChar(int character, std::uint32_t keepMask) {
  return (KeepBitOfByte[static_cast<unsigned char>(character)] & (keepMask | AlwaysKept)) != 0;
}

char HexDigitToChar(unsigned value) {
  constexpr std::string_view Digits = "0123456789abcdef";
  return Verify(value < Digits.size(), "false", File, 132) ? Digits[value] : '0';
}

unsigned StringToHexDigit(char character) {
  const unsigned code = static_cast<unsigned char>(character);
  if (code >= '0' && code <= '9') {
    return code - '0';
  }
  if (code >= 'a' && code <= 'f') {
    return code - 'a' + 10;
  }
  if (code >= 'A' && code <= 'F') {
    return code - 'A' + 10;
  }
  const char16_t symbol[] = {static_cast<char16_t>(code), 0};
  throw MakeErrorWithField<"symbol">(Code::NotHexDigit, UriHexDigitText, symbol, File.Site("StringToHexDigit", 149));
}

std::string EncodeSymbols(std::string_view utf8, std::uint32_t keepMask) {
  return EncodeBytes<std::string>(utf8, keepMask);
}

String EncodeSymbols(std::u16string_view text, std::uint32_t keepMask) {
  // Every name of a listing comes through here, and most have nothing to encode.
  const auto stays = [keepMask](char16_t unit) { return unit < 0x80 && IsUnescapedUriChar(unit, keepMask); };
  return std::ranges::all_of(text, stays) ? String(text) : EncodeBytes<String>(ToUtf8(text), keepMask);
}

std::string DecodeSymbols(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  try {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        const unsigned high = StringToHexDigit(text[++i]);
        const unsigned low = StringToHexDigit(text[++i]);
        result += static_cast<char>(high * 16 + low);
      } else {
        result += text[i];
      }
    }
  } catch (const Error& cause) {
    throw WithCause(MakeErrorWithField<"string">(Code::CannotDecode, UriDecodeText, std::string(text).c_str(),
                                                 File.Site("DecodeSymbols", 199)),
                    cause);
  }
  return result;
}

} // namespace Common
