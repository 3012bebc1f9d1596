#pragma once

#include "enterprise/common/por/unit_factory.h"

namespace Por::Util {

/// Writes the content of `source` into `destination`, which keeps its identity and its traits. A datum is
/// set, an array is refilled with copies, and each property of a composite is assigned to the property of
/// its name; other properties stay.
///
/// Throws, with nothing changed, unless at the root and at each property the destination has the source's
/// traits (Code::UnitsCannotBeAssigned), its type (Code::AssignTypeMismatch) and its properties
/// (Code::AssignPropertyNotFound). If memory runs out, the destination may be partly assigned.
///
/// The trees may overlap: all of the source is read before anything is written. A source inside an array
/// of the destination is destroyed with the old elements. Assigning a unit to itself does nothing.
void AssignUnit(Modification::Unit& destination, const View::Unit& source, Construction::UnitFactory& factory);

} // namespace Por::Util
