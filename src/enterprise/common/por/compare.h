#pragma once

#include <cstdint>

#include "enterprise/common/por/view.h"

// The ordering of units. Every result is -1, 0 or 1. It is not a strict weak order: NaN is greater than
// every double, and every double is greater than NaN.

namespace Por::Util {

/// By value, then by traits. A unit compares equal to itself.
std::int32_t CompareUnits(const View::Unit& left, const View::Unit& right);

bool IsUnitLess(const View::Unit& left, const View::Unit& right);

/// Values of different types are ordered by type. Strings and blobs are ordered unit by unit, GUIDs
/// field by field, errors by CompareErrors.
std::int32_t CompareValues(const View::Unit& left, const View::Unit& right);

/// By the least trait that each side has and the other lacks; a side without one is less.
std::int32_t CompareTraits(const View::Unit& left, const View::Unit& right);

/// By size, then element by element.
std::int32_t CompareArrays(const View::ArrayValue& left, const View::ArrayValue& right);

/// By the first name that each side has and the other lacks; a side without one is less. With the same
/// names, property by property.
std::int32_t CompareComposites(const View::CompositeValue& left, const View::CompositeValue& right);

} // namespace Por::Util
