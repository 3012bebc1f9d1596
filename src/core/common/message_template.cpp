#include "core/common/message_template.h"

#include <algorithm>

namespace Common {
namespace {

/// The value of `digits`, or `limit` if that is less: no run of digits can wrap round.
std::size_t ReadNumberUpTo(std::u16string_view digits, std::size_t limit) {
  std::size_t number = 0;
  for (const char16_t digit : digits) {
    number = std::min(limit, number * 10 + static_cast<std::size_t>(digit - u'0'));
  }
  return number;
}

} // namespace

String FormatMessageTemplate(std::u16string_view messageTemplate, std::span<const String> arguments) {
  constexpr std::size_t None = std::u16string_view::npos;
  String result;
  std::size_t copied = 0;
  for (std::size_t open = messageTemplate.find(u'{'); open != None; open = messageTemplate.find(u'{', open + 1)) {
    const std::size_t digits = open + 1;
    const std::size_t close = messageTemplate.find_first_not_of(u"0123456789", digits);
    if (close == None || close == digits || messageTemplate[close] != u'}') {
      continue;
    }
    const std::size_t number = ReadNumberUpTo(messageTemplate.substr(digits, close - digits), arguments.size());
    if (number == arguments.size()) {
      break;
    }
    result.append(messageTemplate.substr(copied, open - copied)).append(arguments[number]);
    copied = close + 1;
  }
  result.append(messageTemplate.substr(copied));
  return result;
}

String FormatMessageWithArg(const char16_t* messageTemplate, std::string_view argument) {
  return FormatMessage(messageTemplate, argument);
}

} // namespace Common
