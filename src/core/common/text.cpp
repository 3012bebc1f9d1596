#include "core/common/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include <unicode/unistr.h>

namespace Common {
namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;
constexpr char32_t FirstSupplementary = 0x10000;
constexpr char32_t LastCodePoint = 0x10FFFF;

/// By the length of a UTF-8 sequence: the least value that needs it.
constexpr std::array<char32_t, 5> LeastValueOfLength{0, 0, 0x80, 0x800, FirstSupplementary};

bool IsHighSurrogate(char32_t unit) { return (unit & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char32_t unit) { return (unit & 0xFC00) == 0xDC00; }

template <typename Char>
std::basic_string_view<Char> Terminated(const Char* text, std::size_t count) {
  std::size_t length = 0;
  while (length < count && text[length] != 0) {
    ++length;
  }
  return {text, length};
}

void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
    return;
  }
  const unsigned length = value < 0x800 ? 2 : value < FirstSupplementary ? 3 : 4;
  unsigned shift = 6 * (length - 1);
  out += static_cast<char>((0xFF00U >> length) | (value >> shift));
  while (shift != 0) {
    shift -= 6;
    out += static_cast<char>(0x80 | ((value >> shift) & 0x3F));
  }
}

void AppendUtf16(String& out, char32_t value) {
  if (value < FirstSupplementary) {
    out += static_cast<char16_t>(value);
  } else if (value <= LastCodePoint) {
    out += static_cast<char16_t>(0xD800 | ((value - FirstSupplementary) >> 10));
    out += static_cast<char16_t>(0xDC00 | (value & 0x3FF));
  } else {
    out += ReplacementCharacter;
  }
}

struct Sequence {
  char32_t Value;
  std::size_t Length;
  bool WellFormed;
};

/// Decodes the start of a text that is not empty.
Sequence DecodeSequence(std::string_view text) {
  constexpr Sequence Malformed{ReplacementCharacter, 1, false};
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  const auto length = static_cast<std::size_t>(std::countl_one(lead));
  if (length < 2 || length > 4 || length > text.size()) {
    return Malformed;
  }
  char32_t value = lead & (0x7FU >> length);
  for (const char c : text.substr(1, length - 1)) {
    const auto continuation = static_cast<unsigned char>(c);
    if ((continuation & 0xC0) != 0x80) {
      return Malformed;
    }
    value = (value << 6) | (continuation & 0x3FU);
  }
  return {value, length, value >= LeastValueOfLength[length] && value <= LastCodePoint};
}

/// For a unit that is no digit, a value that no base admits.
unsigned DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') {
    return unit - u'0';
  }
  if (unit >= u'A' && unit <= u'Z') {
    return unit - u'A' + 10U;
  }
  if (unit >= u'a' && unit <= u'z') {
    return unit - u'a' + 10U;
  }
  return std::numeric_limits<unsigned>::max();
}

/// Takes the suffix h, or zeros followed by x, off a number that is not empty.
bool StripHexadecimalMark(std::u16string_view& number) {
  if (number.back() == u'h' || number.back() == u'H') {
    number.remove_suffix(1);
    return true;
  }
  const std::size_t zeros = number.find_first_not_of(u'0');
  if (zeros != 0 && zeros < number.size() && (number[zeros] == u'x' || number[zeros] == u'X')) {
    number.remove_prefix(zeros + 1);
    return true;
  }
  return false;
}

} // namespace

bool Utf16ToUtf8(std::string& out, const char16_t* text, std::size_t count) {
  const std::u16string_view units = Terminated(text, count);
  out.clear();
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t value = units[i];
    if (IsHighSurrogate(value) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      value = FirstSupplementary + ((value & 0x3FF) << 10) + (units[++i] & 0x3FFU);
    }
    AppendUtf8(out, value);
  }
  return true;
}

bool Utf8ToUtf16(String& out, const char* text, std::size_t count) {
  std::string_view rest = Terminated(text, count);
  out.clear();
  out.reserve(rest.size());
  bool wellFormed = true;
  while (!rest.empty()) {
    const Sequence sequence = DecodeSequence(rest);
    AppendUtf16(out, sequence.Value);
    wellFormed = wellFormed && sequence.WellFormed;
    rest.remove_prefix(sequence.Length);
  }
  return wellFormed;
}

std::string Utf8FromString(const char16_t* text) {
  return text ? Utf8FromString(std::u16string_view(text)) : std::string();
}

std::string Utf8FromString(std::u16string_view text) {
  std::string result;
  Utf16ToUtf8(result, text.data(), text.size());
  return result;
}

String StringFromUtf8(const char* text) { return text ? StringFromUtf8(std::string_view(text)) : String(); }

String StringFromUtf8(std::string_view text) {
  String result;
  Utf8ToUtf16(result, text.data(), text.size());
  return result;
}

String WidenNarrowText(std::string_view text) {
  String result(text.size(), u'\0');
  std::ranges::transform(text, result.begin(), [](char c) -> char16_t { return static_cast<unsigned char>(c); });
  return result;
}

bool ToLower(String& text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }
  icu::UnicodeString lowered(text.data(), static_cast<std::int32_t>(text.size()));
  if (lowered.toLower().isBogus() != 0) {
    return false;
  }
  text.assign(lowered.getBuffer(), static_cast<std::size_t>(lowered.length()));
  return true;
}

bool ParseNumber(std::uint64_t& value, const char16_t* text, std::uint8_t radix) {
  value = 0;
  std::u16string_view number = text;
  const std::size_t first = number.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) {
    return false;
  }
  number = number.substr(first, number.find_last_not_of(u' ') - first + 1);

  const unsigned base = radix == 10 && StripHexadecimalMark(number) ? 16 : radix;
  for (const char16_t unit : number) {
    const unsigned digit = DigitValue(unit);
    if (digit >= base || value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
      return false;
    }
    value = value * base + digit;
  }
  return !number.empty();
}

bool WildcardMatch(std::u16string_view text, std::u16string_view pattern, char16_t anySequence, char16_t anyUnit) {
  if (pattern.empty()) {
    return true;
  }
  // After a mismatch the last any-sequence takes one more unit. Earlier ones never need to give way.
  std::size_t patternRestart = std::u16string_view::npos;
  std::size_t textRestart = 0;
  std::size_t p = 0;
  std::size_t t = 0;
  while (p < pattern.size() || t < text.size()) {
    if (p < pattern.size() && pattern[p] == anySequence) {
      patternRestart = ++p;
      textRestart = t;
    } else if (p < pattern.size() && t < text.size() && (pattern[p] == anyUnit || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (patternRestart != std::u16string_view::npos && textRestart < text.size()) {
      p = patternRestart;
      t = ++textRestart;
    } else {
      return false;
    }
  }
  return true;
}

} // namespace Common
