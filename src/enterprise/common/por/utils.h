#pragma once

#include <string_view>
#include <utility>

#include "enterprise/common/por/unit.h"
#include "enterprise/common/por/unit_factory.h"

// The traits and properties of one unit. An operation that throws has changed nothing, and has destroyed
// what it was handed for keeping.

namespace Por::Util {

bool HaveSameType(const View::Unit& left, const View::Unit& right);
bool IsArrayUnit(const View::Unit& unit);
bool IsCompositeUnit(const View::Unit& unit);

bool HasAnyTrait(const View::Unit& unit);
bool HasTrait(const View::Unit& unit, const NameKey& name);

/// Whether a trait of that name has this value by AreValuesEqual.
bool HasTraitWithValue(const View::Unit& unit, const NameKey& name, const View::Unit& value);
bool HasTraitWithStringValue(const View::Unit& unit, const NameKey& name, std::u16string_view value);

/// Whether `unit` is an array with the trait "Searchable".
bool HasSearchableTrait(const View::Unit& unit);

/// The value of the only trait of that name. Throws Code::TraitNotFound or Code::TraitNotUnique.
const View::Unit& GetUniqueTraitByName(const View::Unit& unit, const NameKey& name);

/// Both add nothing if the unit has an equal trait already.
inline void AddTrait(Construction::Unit& unit, const NameKey& name, Construction::UnitPtr value,
                     Construction::UnitFactory& factory) {
  unit.GetTraits().Add(factory.CreateTrait(name, std::move(value)));
}
inline void AddNilTrait(Construction::Unit& unit, const NameKey& name, Construction::UnitFactory& factory) {
  AddTrait(unit, name, factory.CreateNil(), factory);
}

using Por::FindProperty;

/// Hands nothing to the processor unless `unit` is a composite.
void EnumerateProperties(const View::Unit& unit, ItemProcessor<const View::Property>& processor);

/// Returns `property`, or throws Code::PropertyNotFound if that is null.
Construction::Property* CheckPropertyValidity(Construction::Property* property, const NameKey& name);

// The rest throw Code::TypeMismatch unless `unit` is a composite.

bool HasProperty(const View::Unit& unit, const NameKey& name);

/// Null if there is no such property.
const View::Property* FindUnitProperty(const View::Unit& unit, const NameKey& name);
Construction::Property* FindUnitProperty(Construction::Unit& unit, const NameKey& name);

/// Throws Code::PropertyNotFound if there is no such property.
Construction::Property& GetProperty(Construction::Unit& unit, const NameKey& name);

/// Each replaces a property of the same name. The last stores a deep copy of `value`.
void AddProperty(Construction::Unit& unit, Construction::PropertyPtr property);
void AddProperty(Construction::Unit& unit, const NameKey& name, Construction::UnitPtr value,
                 Construction::UnitFactory& factory);
void AddProperty(Construction::Unit& unit, const NameKey& name, const View::Unit& value,
                 Construction::UnitFactory& factory);

/// Calls `fill` with a function `set(name, value)` that adds a property as AddProperty does, all during one
/// visit of `unit`, which is cheaper than a visit for each. A throw leaves what was set before it.
template <typename Fill>
void AddProperties(Construction::Unit& unit, Construction::UnitFactory& factory, Fill&& fill) {
  WithValue<CompositeTag>(unit, [&](Construction::CompositeValue& composite) {
    fill([&](const NameKey& name, Construction::UnitPtr value) {
      composite.Set(factory.CreateProperty(name, std::move(value)));
    });
  });
}

/// Does nothing if there is no such property.
void DeletePropertyByName(Construction::Unit& unit, const NameKey& name);

} // namespace Por::Util
