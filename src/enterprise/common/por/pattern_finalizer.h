#pragma once

#include "enterprise/common/por/unit_factory.h"

namespace Por {

/// Turns an example into a pattern for Match: each unit of the tree that holds a datum gets that datum as
/// its trait "EqualValue". The values of traits are left alone.
void FinalizeMatchingPattern(Construction::Unit& example, Construction::UnitFactory& factory);

} // namespace Por
