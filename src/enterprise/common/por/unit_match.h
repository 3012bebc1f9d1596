#pragma once

#include "enterprise/common/por/view.h"

namespace Por {

/// Tests a value. `argument` is the value of the pattern's trait that names the test. Throws
/// Code::InvalidPattern if the test cannot be applied to them.
using PatternTest = bool (*)(const View::Unit& value, const View::Unit& argument);

/// Throws Code::InvalidPattern if there is no test of that name.
PatternTest GetPatternByName(const NameKey& name);

/// Nil without traits matches everything. Any other pattern needs a value of its own type, and
/// - each of its traits names a test that the value must pass;
/// - each of its properties is a pattern for the value's property of that name;
/// - if it has no traits and is not a composite, the value must equal it by AreValuesEqual.
bool Match(const View::Unit& value, const View::Unit& pattern);

} // namespace Por
