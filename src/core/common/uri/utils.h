#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/text.h"

// Percent-encoding works on the bytes of UTF-8 text: a character outside ASCII takes several triplets.

namespace Common {

/// The bits of a keep-mask. Each leaves some reserved characters unencoded; other bits mean nothing.
namespace KeepMask {

inline constexpr std::uint32_t Separators = 0x001; ///< Slash and backslash.
inline constexpr std::uint32_t QuestionMark = 0x002;
inline constexpr std::uint32_t Colon = 0x004;
inline constexpr std::uint32_t Ampersand = 0x008;
inline constexpr std::uint32_t Equals = 0x010;
inline constexpr std::uint32_t Plus = 0x020;
inline constexpr std::uint32_t At = 0x040;
inline constexpr std::uint32_t Percent = 0x080; ///< For text that may hold triplets already.
inline constexpr std::uint32_t Semicolon = 0x100;

} // namespace KeepMask

/// Converts up to the first NUL. Throws error 0x260003 if that much is not UTF-8.
String ToString(std::string_view utf8);

/// Converts up to the first zero unit.
std::string ToUtf8(std::u16string_view text);

/// Whether the low byte of `character` may stay unencoded. Letters, digits and !$'()*,-._|~ always may.
bool IsUnescapedUriChar(int character, std::uint32_t keepMask);

/// The digit in lower case. A value above 15 is reported as a failed check and gives '0'.
char HexDigitToChar(unsigned value);

/// The value of a digit in either case. Throws error 0x260005 for any other character.
unsigned StringToHexDigit(char character);

/// Replaces each byte that may not stay with a triplet in lower case.
std::string EncodeSymbols(std::string_view utf8, std::uint32_t keepMask);

/// The same for UTF-16 text, which ends at its first zero unit. The result is ASCII.
String EncodeSymbols(std::u16string_view text, std::uint32_t keepMask);

/// Replaces each triplet with its byte, once; the result need not be UTF-8. A percent sign with fewer than
/// two bytes after it stays. Throws error 0x260006 if a triplet has a bad digit.
std::string DecodeSymbols(std::string_view text);

} // namespace Common
