#pragma once

#include <iosfwd>
#include <string>

#include "enterprise/common/por/view.h"

namespace Por::Util {

/// Writes a tree as UTF-8 text for people, under the name "Root". Each unit has a line, and below it,
/// two spaces deeper, come the causes of an error, the traits in brackets, and the children. Without
/// `lineEnds` the text is the same but runs on.
void PrintUnit(const View::Unit& unit, const std::string& indent, std::ostream& out, bool lineEnds);

} // namespace Por::Util
