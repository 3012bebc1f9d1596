#include "core/common/uri/uri.h"

#include <algorithm>

#include "core/common/error_field.h"
#include "core/common/uri/char_set.h"
#include "core/common/uri/uri_parser.h"
#include "core/common/uri/utils.h"

namespace Common {
namespace {

constexpr SourceFile File{"core/common/uri/uri", 0xEA40B4277FBFB974};

enum class Code : std::uint32_t { Empty = 0x260001, BadSyntax = 0x260002 };

/// The schemes whose URIs people write without encoding them.
constexpr std::u16string_view UnencodedSchemes[] = {u"ftp:", u"smb:", u"nfs:"};

bool StartsWithNoCase(std::u16string_view text, std::u16string_view lowerCasePrefix) {
  if (text.size() < lowerCasePrefix.size()) {
    return false;
  }
  String start(text.substr(0, lowerCasePrefix.size()));
  return ToLower(start) && start == lowerCasePrefix;
}

/// Stricter than the grammar: a start with an underscore or a letter outside ASCII belongs to a file name.
/// A single letter is a drive.
bool StartsWithScheme(std::u16string_view text) {
  static constexpr CharSet SchemeSet = AlphaSet | DigitSet | CharSet("+-.");
  const std::size_t colon = text.find(u':');
  return colon != std::u16string_view::npos && colon >= 2 && AlphaSet.Contains(text.front()) &&
         std::ranges::all_of(text.substr(0, colon), [](char16_t unit) { return SchemeSet.Contains(unit); });
}

/// The URI, in UTF-8, that `text` stands for.
std::string Normalize(std::u16string_view text) {
  using namespace KeepMask;
  std::string utf8 = ToUtf8(text);
  if (text.starts_with(u'/') && !text.starts_with(u"//")) {
    return "file:" + EncodeSymbols(utf8, Separators);
  }
  if (std::ranges::any_of(UnencodedSchemes, [&](auto scheme) { return StartsWithNoCase(text, scheme); })) {
    return EncodeSymbols(utf8, Separators | QuestionMark | Colon | At | Percent);
  }
  if (StartsWithScheme(text)) {
    return utf8;
  }
  return "file:" + EncodeSymbols(utf8, Separators | Colon);
}

Error MakeBadSyntaxError(TextKey message, std::string_view details, std::uint32_t line) {
  return MakeErrorWithField<"string">(Code::BadSyntax, message, WidenNarrowText(details).c_str(),
                                      File.Site("ParseUri", line));
}

} // namespace

UriParts ParseUri(std::u16string_view text) {
  if (text.empty()) {
    throw Error(Code::Empty, UriEmptyText, File.Site("ParseUri", 154));
  }
  const std::string uri = Normalize(text);
  try {
    auto [parts, trailingInput] = URIParser::Parse(uri);
    if (!trailingInput.empty()) {
      throw MakeBadSyntaxError(UriTrailingInputText, trailingInput.substr(0, 1), 189);
    }
    return std::move(parts);
  } catch (const URIParser::SyntaxError& error) {
    throw MakeBadSyntaxError(UriSyntaxErrorText, error.what(), 197);
  }
}

} // namespace Common
