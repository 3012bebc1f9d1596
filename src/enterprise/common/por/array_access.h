#pragma once

#include <cstdint>

#include "enterprise/common/por/construction.h"

// Access to a unit that may or may not be an array.

namespace Por::Util {

/// Both throw Code::TypeMismatch unless `unit` is an array. GetArrayValue needs the longer contract of
/// unit.h for values.
const View::ArrayValue& GetArrayValue(const View::Unit& unit);
void ForEachArrayElement(const View::Unit& unit, ItemProcessor<const View::Unit>& processor);

/// Null unless `unit` is an array. Throws Code::IndexOutOfRange if the array hands over no element for
/// `index`. The element stays valid as long as the array holds it (the longer contract of unit.h).
const View::Unit* GetArrayElement(const View::Unit& unit, std::uint64_t index);
Construction::Unit* GetArrayElement(Construction::Unit& unit, std::uint64_t index);

/// 0 unless `unit` is an array.
std::uint64_t GetArraySize(const View::Unit& unit);

/// Whether `unit` is an array with an element that equals `probe`: by AreUnitsEqual, and by AreValuesEqual.
bool ArrayContainsUnit(const View::Unit& unit, const View::Unit& probe);
bool ArrayContainsValue(const View::Unit& unit, const View::Unit& probe);

/// Destroys `element` unless `unit` is an array.
void AppendArrayElement(Construction::Unit& unit, Construction::UnitPtr element);

} // namespace Por::Util
