#pragma once

#include "enterprise/common/por/unit_factory.h"

namespace Por::Util {

/// A deep copy with all traits, made entirely by `factory`. Never null: a unit that has no type throws
/// Code::TypeMismatch.
Construction::UnitPtr CopyUnit(const View::Unit& source, Construction::UnitFactory& factory);

/// The same without the traits of `source` itself. Those of its elements and properties are copied.
Construction::UnitPtr CopyValue(const View::Unit& source, Construction::UnitFactory& factory);

} // namespace Por::Util
