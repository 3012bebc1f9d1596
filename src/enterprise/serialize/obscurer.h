#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/common/non_copyable.h"
#include "core/common/text.h"

namespace Serialization {

/// Hides a secret from a glance, reversibly. This is not encryption: equal inputs give equal outputs,
/// the default key is public, and nothing detects a wrong key or a changed text.
///
/// Any number of threads may call one obscurer at once.
class Obscurer : public Common::NonCopyable {
public:
  /// Printable ASCII, and never empty.
  virtual Common::String ObscureText(const Common::String& text) const = 0;
  /// The empty text if `obscured` does not have the form that ObscureText gives. Whitespace is ignored.
  virtual Common::String UnobscureText(const Common::String& obscured) const = 0;

  /// Both keep the length.
  virtual std::vector<std::uint8_t> ObscureBytes(const std::vector<std::uint8_t>& bytes) const = 0;
  virtual std::vector<std::uint8_t> UnobscureBytes(const std::vector<std::uint8_t>& obscured) const = 0;
};

/// An obscurer under the key in QUENDAL_OBSCURER_KEY, which is read once, at load; unset means the
/// default key. If the value is not 16 ASCII letters and digits, every operation throws a Common::Error.
std::unique_ptr<Obscurer> CreateObscurer();

} // namespace Serialization
