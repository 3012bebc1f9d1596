#pragma once

#include <string>
#include <string_view>

#include "core/common/text.h"

// Linux names are bytes, the library's are UTF-16. So that every name survives the way there and back,
// a byte that is not part of well-formed UTF-8 travels as the lone surrogate U+DC00 + byte.

namespace Agent {

Common::String TextFromBytes(std::string_view bytes);
/// The same, at the end of `text`.
void AppendTextFromBytes(Common::String& text, std::string_view bytes);
std::string BytesFromText(std::u16string_view text);

/// Whether blanks are escaped where they begin or end a text, as where it follows an indent.
enum class EdgeBlanks { Kept, Escaped };

/// UTF-8 that is safe for a terminal and for tab-separated lines: control characters, bytes that are not
/// UTF-8 and the backslash are written as \t, \n, \r, \xNN and \\. With EdgeBlanks::Escaped, so are
/// the blanks (of any width) that begin or end the text, as \x20 and the like.
std::string EscapeForDisplay(std::u16string_view text, EdgeBlanks edgeBlanks = EdgeBlanks::Kept);
/// The same, at the end of `out`.
void AppendEscapedForDisplay(std::string& out, std::u16string_view text, EdgeBlanks edgeBlanks = EdgeBlanks::Kept);

} // namespace Agent
