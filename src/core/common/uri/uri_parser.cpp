#include "core/common/uri/uri_parser.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/common/uri/char_set.h"
#include "core/common/uri/utils.h"

namespace Common {
namespace {

constexpr char32_t EndOfInput = 0x100;

constexpr CharSet LetterSet = AlphaSet | CharSet(0x80, 0xFF);
constexpr CharSet HexDigSet = DigitSet | CharSet("ABCDEFabcdef");
constexpr CharSet SchemeSet = LetterSet | DigitSet | CharSet(".+-_");
constexpr CharSet SepSet("/\\");
constexpr CharSet UnreservedSet = LetterSet | DigitSet | CharSet(" ~.-_");
constexpr CharSet SubDelimsSet("|!$&'()*+,;=");

// What a rule may hold beside PCT_ENCODED triplets.
constexpr CharSet NameSet = UnreservedSet | SubDelimsSet; // USER and REG_NAME
constexpr CharSet PasswordSet = NameSet | CharSet(":");
constexpr CharSet PCharSet = NameSet | CharSet(":@");
constexpr CharSet PathSet = PCharSet | SepSet;
constexpr CharSet QuerySet = PathSet | CharSet("?"); // and FRAGMENT

String Decode(std::string_view text) { return ToString(DecodeSymbols(text)); }

std::string LowerAscii(std::string_view text) {
  std::string result(text);
  for (char& character : result) {
    if (character >= 'A' && character <= 'Z') {
      character += 'a' - 'A';
    }
  }
  return result;
}

/// Saturates. No digits give 0.
std::int64_t ToNumber(std::string_view digits) {
  std::int64_t number = 0;
  const std::errc failure = std::from_chars(digits.data(), digits.data() + digits.size(), number).ec;
  return failure == std::errc::result_out_of_range ? std::numeric_limits<std::int64_t>::max() : number;
}

bool IsIPV4Octet(std::string_view digits) { return !digits.empty() && ToNumber(digits) <= 255; }

std::string Describe(char32_t code) {
  if (code == EndOfInput) {
    return "the end";
  }
  if (code >= ' ' && code <= '~') {
    return {'\'', static_cast<char>(code), '\''};
  }
  return {'0', 'x', HexDigitToChar(code / 16), HexDigitToChar(code % 16)};
}

} // namespace

template <typename Acceptor>
bool URIParser::Attempt(Acceptor accept) {
  const std::size_t start = Position;
  const bool accepted = accept();
  if (!accepted) {
    Position = start;
  }
  return accepted;
}

template <typename Acceptor>
bool URIParser::LookAhead(Acceptor accept) {
  const std::size_t start = Position;
  const bool accepted = accept();
  Position = start;
  return accepted;
}

URIParser::Result URIParser::Parse(std::string_view input) {
  URIParser parser(input);
  parser.MatchUri();
  return {std::move(parser.Parts), parser.ReachedEnd ? std::string_view() : input.substr(parser.Position)};
}

void URIParser::MatchUri() {
  MatchScheme();
  Match(':');
  MatchHierPart();
  if (Accept('?')) {
    Parts.Query = Decode(MatchRun(QuerySet));
  }
  if (Accept('#')) {
    Parts.Fragment = Decode(MatchRun(QuerySet));
  }
}

void URIParser::MatchScheme() {
  const std::size_t start = Position;
  if (!Accept(LetterSet)) {
    Fail("a letter");
  }
  if (!Accept(SchemeSet)) {
    Fail("a second character of the scheme");
  }
  Skip(SchemeSet);
  Parts.Scheme = Decode(LowerAscii(TextSince(start)));
}

void URIParser::MatchHierPart() {
  if (Attempt([this] { return Accept(SepSet) && Accept(SepSet); })) {
    MatchAuthority();
    if (!SepSet.Contains(Peek())) {
      return; // PATH_ABEMPTY is empty unless it starts with a SEP.
    }
  }
  // The kinds of path differ only in how they start, which is settled by now.
  Parts.Path = Decode(MatchRun(PathSet));
}

void URIParser::MatchAuthority() {
  if (LookAhead([this] { return AcceptUserInfo() && Accept('@'); })) {
    MatchUserInfo();
    Match('@');
  }
  MatchHostPort();
}

void URIParser::MatchUserInfo() {
  Parts.User = Decode(MatchRun(NameSet));
  if (Accept(':')) {
    MatchRun(PasswordSet);
  }
}

void URIParser::MatchHostPort() {
  const std::size_t hostStart = Position;
  MatchHost();
  Parts.Host = Decode(LowerAscii(TextSince(hostStart)));
  if (Accept(':')) {
    const std::size_t portStart = Position;
    Skip(DigitSet);
    Parts.Port = static_cast<std::int32_t>(ToNumber(TextSince(portStart)));
  }
}

void URIParser::MatchHost() {
  if (Attempt([this] { return AcceptIPv4Address(); })) {
    return;
  }
  if (Accept('[')) {
    Match(']');
  } else if (!Attempt([this] { return AcceptRun(NameSet); })) {
    Fail("a host name with well-formed percent sequences");
  }
}

std::string_view URIParser::MatchRun(const CharSet& plain) {
  const std::size_t start = Position;
  if (!AcceptRun(plain)) {
    Fail("a hexadecimal digit");
  }
  return TextSince(start);
}

void URIParser::Match(char character) {
  if (!Accept(character)) {
    Fail(Describe(static_cast<unsigned char>(character)));
  }
}

void URIParser::Fail(std::string_view expected) {
  throw SyntaxError(std::string("expected ").append(expected).append(", found ").append(Describe(Peek())));
}

bool URIParser::AcceptUserInfo() { return AcceptRun(NameSet) && (!Accept(':') || AcceptRun(PasswordSet)); }

bool URIParser::AcceptIPv4Address() {
  for (int octet = 0; octet < 3; ++octet) {
    if (!AcceptDecOctet() || !Accept('.')) {
      return false;
    }
  }
  return AcceptDecOctet();
}

bool URIParser::AcceptDecOctet() {
  const std::size_t start = Position;
  while (Position - start < 3 && Accept(DigitSet)) {
  }
  return IsIPV4Octet(TextSince(start));
}

bool URIParser::AcceptRun(const CharSet& plain) {
  for (Skip(plain); Accept('%'); Skip(plain)) {
    if (!Accept(HexDigSet) || !Accept(HexDigSet)) {
      return false;
    }
  }
  return true;
}

bool URIParser::Accept(const CharSet& set) {
  const bool accepted = set.Contains(Peek());
  Position += accepted ? 1 : 0;
  return accepted;
}

bool URIParser::Accept(char character) {
  const bool accepted = Peek() == static_cast<unsigned char>(character);
  Position += accepted ? 1 : 0;
  return accepted;
}

void URIParser::Skip(const CharSet& set) {
  while (set.Contains(Peek())) {
    ++Position;
  }
}

char32_t URIParser::Peek() {
  if (Position == Input.size()) {
    ReachedEnd = true;
    return EndOfInput;
  }
  return static_cast<unsigned char>(Input[Position]);
}

} // namespace Common
