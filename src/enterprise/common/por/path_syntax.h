#pragma once

#include <cstddef>
#include <string_view>

#include "core/common/text.h"
#include "enterprise/common/por/name_key.h"

// A path is the address of a unit below a root; the empty path is the root itself. A '.' introduces the
// name of a property or the index of an element, and a '^' the name of a trait: .a.0.b^c
//
// Inside an element '.' is written "&d;" and '^' is written "&r;". '&' itself is not escaped, so a name
// that holds one of these sequences cannot be addressed.

namespace Por::Util {

constexpr bool IsPathSpecialChar(char16_t c) { return c == u'.' || c == u'^'; }
constexpr bool StartsWithPathSeparator(std::u16string_view text) { return text.starts_with(u'.'); }

/// From left to right, never searching inserted text. An empty `from` changes nothing.
void ReplaceAll(Common::String& text, std::u16string_view from, std::u16string_view to);

Common::String EscapePathElement(Common::String element);
void UnescapePathElement(Common::String& element);

/// The name that an escaped element stands for.
NameKey MakeElementName(std::u16string_view element);

Common::String MakeChildPath(const Common::String& parent, const NameKey& name);

/// A dot and `element`, which is not escaped.
Common::String MakeRootChildPath(const Common::String& element);

/// The length of the element at the start of `text`. A separator does not end the element if it is its
/// first character, or if it is doubled.
std::size_t FindElementEnd(std::u16string_view text);

/// Cuts the last element off `path` and returns its name. If a separator introduced it, `*isTrait` tells
/// whether that was '^'. A path without an element stays as it is, and gives the empty name.
NameKey SplitLastPathElement(Common::String& path, bool* isTrait = nullptr);

} // namespace Por::Util
