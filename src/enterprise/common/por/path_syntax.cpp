#include "enterprise/common/por/path_syntax.h"

namespace Por::Util {
namespace {

constexpr std::size_t None = std::u16string_view::npos;

struct Escape {
  std::u16string_view Separator;
  std::u16string_view Sequence;
};

constexpr Escape Escapes[] = {{u".", u"&d;"}, {u"^", u"&r;"}};

/// The position of the separator that introduces the last element, or None.
std::size_t FindLastSeparator(std::u16string_view path) {
  for (std::size_t i = path.size(); i-- > 0;) {
    if (!IsPathSpecialChar(path[i])) {
      continue;
    }
    if (i > 0 && path[i - 1] == path[i]) {
      --i;
    } else if (i + 1 < path.size()) {
      return i;
    }
  }
  return None;
}

} // namespace

void ReplaceAll(Common::String& text, std::u16string_view from, std::u16string_view to) {
  if (from.empty()) {
    return;
  }
  for (std::size_t at = text.find(from); at != None; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

Common::String EscapePathElement(Common::String element) {
  for (const Escape& escape : Escapes) {
    ReplaceAll(element, escape.Separator, escape.Sequence);
  }
  return element;
}

void UnescapePathElement(Common::String& element) {
  for (const Escape& escape : Escapes) {
    ReplaceAll(element, escape.Sequence, escape.Separator);
  }
}

NameKey MakeElementName(std::u16string_view element) {
  Common::String text(element);
  UnescapePathElement(text);
  return NameKey(Common::Utf8FromString(text));
}

Common::String MakeChildPath(const Common::String& parent, const NameKey& name) {
  return parent + u'.' + EscapePathElement(Common::StringFromUtf8(name.GetText()));
}

Common::String MakeRootChildPath(const Common::String& element) { return u'.' + element; }

std::size_t FindElementEnd(std::u16string_view text) {
  std::size_t end = text.find_first_of(u".^", 1);
  while (end != None && end + 1 < text.size() && text[end + 1] == text[end]) {
    end = text.find_first_of(u".^", end + 2);
  }
  return end == None ? text.size() : end;
}

NameKey SplitLastPathElement(Common::String& path, bool* isTrait) {
  if (path.size() == 1 && IsPathSpecialChar(path.front())) {
    return {};
  }
  const std::size_t separator = FindLastSeparator(path);
  if (separator == None) {
    NameKey name = MakeElementName(path);
    path.clear();
    return name;
  }
  NameKey name = MakeElementName(std::u16string_view(path).substr(separator + 1));
  if (isTrait) {
    *isTrait = path[separator] == u'^';
  }
  path.resize(separator);
  return name;
}

} // namespace Por::Util
