#pragma once

#include "enterprise/common/por/view.h"

namespace Por::Util {

/// Equal traits and equal values. A unit equals itself, even if it holds NaN.
bool AreUnitsEqual(const View::Unit& left, const View::Unit& right);

/// The same type and an equal value. The units' own traits do not count, but those of their elements
/// and properties do. Doubles compare as IEEE 754 says, errors by CompareErrors.
bool AreValuesEqual(const View::Unit& left, const View::Unit& right);

/// The first trait of `unit` that has the name of `trait` and an equal value by AreUnitsEqual, or null.
const View::Trait* FindEqualTrait(const View::Unit& unit, const View::Trait& trait);

/// Whether each trait of `first` has an equal one on `second`.
bool AreTraitsIncluded(const View::Unit& first, const View::Unit& second);

/// Whether the traits of each unit are included in the other's.
bool AreTraitsEqual(const View::Unit& left, const View::Unit& right);

} // namespace Por::Util
