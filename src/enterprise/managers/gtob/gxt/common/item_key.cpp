#include "enterprise/managers/gtob/gxt/item_key.h"

#include <algorithm>
#include <string_view>

namespace Gtob::Gxt {
namespace {

constexpr std::string_view KeySpecialChars = "#{}";

/// The first `separator` from `start` on that is not doubled, or the size of the text.
std::size_t FindTagSeparator(std::string_view text, char separator, std::size_t start) {
  std::size_t position = text.find(separator, start);
  while (position < text.size() - 1 && text[position + 1] == separator) {
    position = text.find(separator, position + 2);
  }
  return std::min(position, text.size());
}

std::string CollapseDoubledSpecialChars(std::string_view text) {
  std::string collapsed;
  for (std::size_t i = 0; i < text.size(); ++i) {
    collapsed += text[i];
    if (i + 1 < text.size() && text[i + 1] == text[i] && KeySpecialChars.find(text[i]) != std::string_view::npos) {
      ++i;
    }
  }
  return collapsed;
}

void ParseKeyTags(std::string_view text, ItemKeyTagConsumer& consumer) {
  for (std::size_t mark = FindTagSeparator(text, '#', 0); mark < text.size();) {
    // A name runs to its first brace, which is never half of a pair, since a name holds no special
    // character. A name without a brace runs to the end of the text and has no value. The next tag is
    // looked for from the first closing brace after the '#', even when a malformed name holds it.
    const std::size_t closing = FindTagSeparator(text, '}', mark);
    const std::size_t nameEnd = std::min(text.find('{', mark + 1), text.size());
    const std::size_t valueStart = std::min(nameEnd + 1, text.size());
    const std::size_t valueEnd = FindTagSeparator(text, '}', valueStart);

    Common::Guid id;
    Common::GuidFromString(id, std::string(text.substr(mark + 1, nameEnd - mark - 1)).c_str());
    if (consumer.ConsumeTag({id, CollapseDoubledSpecialChars(text.substr(valueStart, valueEnd - valueStart))})) {
      return;
    }
    mark = FindTagSeparator(text, '#', closing);
  }
}

} // namespace

void ItemKey::ForEachTag(ItemKeyTagConsumer& consumer) const { ParseKeyTags(PrimaryKey, consumer); }

} // namespace Gtob::Gxt
