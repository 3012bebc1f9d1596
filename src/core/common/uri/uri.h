#pragma once

#include <string_view>

#include "core/common/text.h"
#include "core/common/uri/uri_parts.h"

namespace Common {

/// Splits a URI or a local path, which ends at its first zero unit.
///
/// A text that does not start with a scheme of two or more characters is a local path: it gets the scheme
/// "file" and is taken literally, except that two leading separators introduce a host. The schemes ftp, smb
/// and nfs may hold unencoded text, and a # in them starts no fragment. Any other URI must follow the grammar
/// of URIParser as it stands.
///
/// Throws error 0x260001 for the empty text, 0x260002 for bad syntax, and 0x260003 if a decoded part is
/// not UTF-8.
UriParts ParseUri(std::u16string_view text);

/// A parsed URI or local path.
class Uri {
public:
  /// Throws what ParseUri throws.
  explicit Uri(std::u16string_view text) : Parts(ParseUri(text)) {}

  String GetScheme() const { return Parts.Scheme; }
  String GetQuery() const { return Parts.Query; }

private:
  UriParts Parts;
};

} // namespace Common
