#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "core/common/uri/uri_parts.h"

namespace Common {

class CharSet;

/// Recognises a URI in UTF-8 bytes, in linear time: no rule is recursive.
///
///     URI           = SCHEME ":" HIER_PART ["?" QUERY] ["#" FRAGMENT]
///     SCHEME        = LETTER 1*(LETTER / DIGIT / "." / "+" / "-" / "_")
///     HIER_PART     = SEP SEP AUTHORITY PATH_ABEMPTY / PATH_ABSOLUTE / PATH_ROOTLESS / PATH_EMPTY
///     AUTHORITY     = [USERINFO "@"] HOSTPORT
///     USERINFO      = USER [":" PASSWORD]
///     HOSTPORT      = HOST [":" PORT]
///     HOST          = IPV4ADDRESS / IP_LITERAL / REG_NAME
///     IPV4ADDRESS   = DEC_OCTET 3("." DEC_OCTET)
///     IP_LITERAL    = "[" "]"
///     SEP           = "/" / "\"
///
/// The first alternative that fits is taken for good. The other rules are those of RFC 3986, except that a
/// SEP stands for each slash, every byte outside ASCII is a LETTER, the space is UNRESERVED, the vertical
/// bar is one of the SUB_DELIMS, and a DEC_OCTET may have leading zeros.
class URIParser {
public:
  /// Says what was expected and what was found.
  struct SyntaxError : std::runtime_error {
    using runtime_error::runtime_error;
  };

  struct Result {
    UriParts Parts;
    /// The end of the input that is not part of the URI. It counts as empty once any look-ahead has reached
    /// the end, so "sch://host:80:90" has none: stored paths may rely on that.
    std::string_view TrailingInput;
  };

  /// Throws a SyntaxError, or the error of ToString if a decoded part is not UTF-8, whichever comes first.
  static Result Parse(std::string_view input);

private:
  explicit URIParser(std::string_view input) : Input(input) {}

  // These read their rule and store its parts, or throw.
  void MatchUri();
  void MatchScheme();
  void MatchHierPart();
  void MatchAuthority();
  void MatchUserInfo();
  void MatchHostPort();
  void MatchHost();

  /// Reads and returns what AcceptRun accepts, or throws.
  std::string_view MatchRun(const CharSet& plain);
  void Match(char character);
  [[noreturn]] void Fail(std::string_view expected);

  // These neither store nor throw, so they serve for look-ahead. They do not go back when they fail.
  bool AcceptUserInfo();
  bool AcceptIPv4Address();
  bool AcceptDecOctet();
  /// Any number of `plain` bytes and PCT_ENCODED triplets. False for a malformed triplet.
  bool AcceptRun(const CharSet& plain);
  bool Accept(const CharSet& set);
  bool Accept(char character);

  /// Calls `accept`, and goes back to where it started if that fails.
  template <typename Acceptor>
  bool Attempt(Acceptor accept);
  /// Calls `accept`, and always goes back.
  template <typename Acceptor>
  bool LookAhead(Acceptor accept);

  void Skip(const CharSet& set);
  /// The next byte, or a value that is in no set.
  char32_t Peek();
  std::string_view TextSince(std::size_t start) const { return Input.substr(start, Position - start); }

  std::string_view Input;
  std::size_t Position = 0;
  bool ReachedEnd = false;
  UriParts Parts;
};

} // namespace Common
