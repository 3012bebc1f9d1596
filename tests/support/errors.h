#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/error.h"

namespace Common {

void PrintTo(const Error& error, std::ostream* out);

} // namespace Common

namespace Testing {

using Codes = std::vector<std::uint32_t>;

/// An error for a fake to fail with.
Common::Error MakeError(std::uint32_t code);

/// The codes of the chain, head first.
Codes CodesOf(const Common::Error& error);

/// The head's site as "file:function:line".
std::string SiteOf(const Common::Error& error);

/// The head's message in UTF-8.
std::string MessageOf(const Common::Error& error);

/// The Common::Error that `operation` throws, or success.
template <typename Operation>
Common::Error Thrown(Operation&& operation) {
  try {
    static_cast<void>(operation());
  } catch (const Common::Error& error) {
    return error;
  }
  return Common::Success;
}

} // namespace Testing
