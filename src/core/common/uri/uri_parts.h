#pragma once

#include <cstdint>

#include "core/common/text.h"

namespace Common {

/// The parts of a URI, percent-decoded; each ends at a decoded NUL. One that the URI lacks is empty.
struct UriParts {
  String Scheme; ///< ASCII letters in lower case.
  String User;   ///< Without the password, which is not kept.
  String Host;   ///< ASCII letters in lower case, unless they were encoded.
  /// -1 without a colon after the host, 0 without digits. Otherwise the low 32 bits of the number, which
  /// saturates at the largest signed 64-bit value.
  std::int32_t Port = -1;
  String Path; ///< Without the authority.
  String Query;
  String Fragment;
};

} // namespace Common
