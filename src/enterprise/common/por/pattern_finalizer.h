#pragma once

#include "enterprise/common/por/unit_factory.h"

namespace Por {

/// Turns an example into a pattern for Match that accepts the example: each unit of the tree that holds a
/// datum gets that datum as its trait "EqualValue". Arrays, with what they hold, and the values of traits
/// are left alone, so an array is matched by value as a whole.
void FinalizeMatchingPattern(Construction::Unit& example, Construction::UnitFactory& factory);

} // namespace Por
