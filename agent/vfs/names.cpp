#include "agent/vfs/names.h"

#include <bit>

namespace Agent {
namespace {

constexpr char16_t StrayByteBase = 0xDC00;

/// A character is one unit, or a pair of surrogates.
using Character = std::u16string_view;

/// The characters that show as blank space: the space, and the others, which lie above U+009F.
constexpr std::u16string_view WideBlanks =
    u"\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000";

bool IsBlank(char16_t unit) {
  return unit == u' ' || (unit > 0x9F && WideBlanks.find(unit) != std::u16string_view::npos);
}

/// Shown as it is.
bool IsPlain(char16_t unit) { return unit >= 0x20 && unit < 0x7F && unit != u'\\'; }

bool IsLoneSurrogate(Character character) { return character.size() == 1 && (character[0] & 0xF800) == 0xD800; }

template <typename Visit>
void ForEachCharacter(std::u16string_view text, Visit visit) {
  while (!text.empty()) {
    const bool isPair = text.size() > 1 && (text[0] & 0xFC00) == 0xD800 && (text[1] & 0xFC00) == 0xDC00;
    const Character character = text.substr(0, isPair ? 2 : 1);
    visit(character);
    text.remove_prefix(character.size());
  }
}

/// Widens the ASCII that `bytes` begins with, as most names are, and drops it from `bytes`.
void AppendAsciiRun(Common::String& text, std::string_view& bytes) {
  const std::size_t start = text.size();
  text.resize(start + bytes.size());
  char16_t* const out = text.data() + start;
  std::size_t count = 0;
  for (; count < bytes.size() && static_cast<unsigned char>(bytes[count]) < 0x80; ++count) {
    out[count] = static_cast<char16_t>(bytes[count]);
  }
  text.resize(start + count);
  bytes.remove_prefix(count);
}

void AppendBytes(std::string& bytes, Character character) {
  if (character[0] < 0x80 || (character[0] & 0xFF80) == StrayByteBase + 0x80) {
    bytes += static_cast<char>(character[0]);
  } else {
    bytes += Common::Utf8FromString(character);
  }
}

void AppendEscaped(std::string& out, Character character) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string bytes;
  AppendBytes(bytes, character);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += {'\\', 'x', Digits[byte / 16U], Digits[byte % 16U]};
  }
}

} // namespace

Common::String TextFromBytes(std::string_view bytes) {
  Common::String text;
  AppendTextFromBytes(text, bytes);
  return text;
}

void AppendTextFromBytes(Common::String& text, std::string_view bytes) {
  text.reserve(text.size() + bytes.size());
  Common::String character;
  while (!bytes.empty()) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
      AppendAsciiRun(text, bytes);
      continue;
    }
    const std::string_view sequence = bytes.substr(0, static_cast<std::size_t>(std::countl_one(lead)));
    if (Common::Utf8ToUtf16(character, sequence.data(), sequence.size()) && !IsLoneSurrogate(character)) {
      text += character;
      bytes.remove_prefix(sequence.size());
    } else {
      text += static_cast<char16_t>(StrayByteBase + lead);
      bytes.remove_prefix(1);
    }
  }
}

std::string BytesFromText(std::u16string_view text) {
  std::string bytes;
  ForEachCharacter(text, [&](Character character) { AppendBytes(bytes, character); });
  return bytes;
}

std::string EscapeForDisplay(std::u16string_view text, EdgeBlanks edgeBlanks) {
  std::string out;
  AppendEscapedForDisplay(out, text, edgeBlanks);
  return out;
}

void AppendEscapedForDisplay(std::string& out, std::u16string_view text, EdgeBlanks edgeBlanks) {
  std::u16string_view trailing;
  if (edgeBlanks == EdgeBlanks::Escaped) {
    std::size_t middle = 0;
    std::size_t middleEnd = text.size();
    while (middle < middleEnd && IsBlank(text[middle])) {
      ++middle;
    }
    while (middleEnd > middle && IsBlank(text[middleEnd - 1])) {
      --middleEnd;
    }
    ForEachCharacter(text.substr(0, middle), [&](Character blank) { AppendEscaped(out, blank); });
    trailing = text.substr(middleEnd);
    text = text.substr(middle, middleEnd - middle);
  }
  // Most names are plain, and their characters are copied at once.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const plainOut = out.data() + start;
  std::size_t plain = 0;
  for (; plain < text.size() && IsPlain(text[plain]); ++plain) {
    plainOut[plain] = static_cast<char>(text[plain]);
  }
  out.resize(start + plain);
  ForEachCharacter(text.substr(plain), [&](Character character) {
    const char16_t unit = character[0];
    if (IsPlain(unit)) {
      out += static_cast<char>(unit);
    } else if (const std::size_t named = std::u16string_view(u"\t\n\r\\").find(unit);
               named != std::u16string_view::npos) {
      out += {'\\', "tnr\\"[named]};
    } else if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || IsLoneSurrogate(character)) {
      AppendEscaped(out, character);
    } else {
      AppendBytes(out, character);
    }
  });
  ForEachCharacter(trailing, [&](Character blank) { AppendEscaped(out, blank); });
}

} // namespace Agent
