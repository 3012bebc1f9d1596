#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include "core/common/localized_text.h"
#include "core/common/text.h"

namespace Common {

/// Replaces each {N} with argument N. Inserted text is not scanned again, a malformed placeholder
/// stays, and a number beyond the arguments leaves the rest of the template unfilled.
String FormatMessageTemplate(std::u16string_view messageTemplate, std::span<const String> arguments);

/// Fills {0} with a UTF-8 argument. A null template counts as empty.
String FormatMessageWithArg(const char16_t* messageTemplate, std::string_view argument);

namespace Detail {

inline String ToMessageArgument(std::u16string_view text) { return String(text); }
inline String ToMessageArgument(std::string_view utf8) { return StringFromUtf8(utf8); }
String ToMessageArgument(std::integral auto number) { return WidenNarrowText(std::to_string(number)); }

} // namespace Detail

/// FormatMessageTemplate over UTF-16 texts, UTF-8 texts and integers. A null template counts as empty.
template <typename... Arguments>
String FormatMessage(const char16_t* messageTemplate, const Arguments&... arguments) {
  const std::array<String, sizeof...(Arguments)> texts{Detail::ToMessageArgument(arguments)...};
  return FormatMessageTemplate(messageTemplate ? messageTemplate : u"", texts);
}

/// The same with a localised template. Without a text bundle the result is empty.
template <typename... Arguments>
String FormatMessage(TextKey key, const Arguments&... arguments) {
  return FormatMessage(GetLocalizedText(key), arguments...);
}

} // namespace Common
