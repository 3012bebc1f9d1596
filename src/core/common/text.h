#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Common {

/// UTF-16 text: names, keys and paths. Narrow strings hold UTF-8.
using String = std::u16string;

/// As the count of a conversion: the text ends at its terminator.
inline constexpr std::size_t UpToTerminator = ~std::size_t{0};

/// Replaces `out` with the UTF-8 form of `text`, read up to a zero unit or `count` units.
/// An unpaired surrogate is encoded like any other unit, so the result is always true.
bool Utf16ToUtf8(std::string& out, const char16_t* text, std::size_t count = UpToTerminator);

/// Replaces `out` with the UTF-16 form of `text`, read up to a NUL or `count` bytes.
/// Returns false if anything was malformed (stored as U+FFFD) or overlong (stored as its value).
/// Encoded surrogates are accepted, so whatever Utf16ToUtf8 writes reads back.
bool Utf8ToUtf16(String& out, const char* text, std::size_t count = UpToTerminator);

/// Utf16ToUtf8 as a value. Null gives the empty text.
std::string Utf8FromString(const char16_t* text);
std::string Utf8FromString(std::u16string_view text);

/// Utf8ToUtf16 as a value, for callers that are content with U+FFFD. Null gives the empty text.
String StringFromUtf8(const char* text);
String StringFromUtf8(std::string_view text);

/// One unit for each byte, of the same value: nothing is decoded.
String WidenNarrowText(std::string_view text);

/// Lower-cases `text` by the full Unicode rules of the default locale; the length may change.
/// On failure returns false and leaves `text` as it was.
bool ToLower(String& text);

/// Parses an unsigned number that may have blanks around it. With radix 10, 0x1F and 1Fh are
/// hexadecimal. `value` is meaningful only when the result is true.
[[nodiscard]] bool ParseNumber(std::uint64_t& value, const char16_t* text, std::uint8_t radix);

/// Matches unit by unit, case-sensitively and without an escape. The empty pattern matches every text.
[[nodiscard]] bool WildcardMatch(std::u16string_view text, std::u16string_view pattern, char16_t anySequence,
                                 char16_t anyUnit);

} // namespace Common
