/*
 * Answers questions about the type, traits and properties of a unit, and changes the properties of
 * composites. Trait questions walk the traits and stop at the first hit, so the result of the walk
 * is the answer. Property functions go through WithValue and throw Code::TypeMismatch for a unit
 * that is not a composite, except EnumerateProperties, which then does nothing. Returned pointers
 * and references lead into the tree and need the longer contract.
 */
#include "enterprise/common/por/utils.h"

#include "core/common/message_template.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"

namespace Por::Util {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/utils"};

// Serves both the read-only and the construction flavour: the type of `unit` decides which
// composite the visit hands over, and so which FindProperty is chosen. Null means that a composite
// has no such property.
template <typename Property, typename Unit>
Property* FindPropertyOf(Unit& unit, const NameKey& name) {
  Property* property = nullptr;
  WithValue<CompositeTag>(unit, [&](auto& composite) { property = FindProperty(composite, name); });
  return property;
}

} // namespace

bool HaveSameType(const View::Unit& left, const View::Unit& right) {
  return GetValueTypeIndex(left) == GetValueTypeIndex(right);
}

bool IsArrayUnit(const View::Unit& unit) { return GetValueTypeIndex(unit) == ValueType::Array; }

bool IsCompositeUnit(const View::Unit& unit) { return GetValueTypeIndex(unit) == ValueType::Composite; }

bool HasAnyTrait(const View::Unit& unit) {
  return ForEachTrait(unit, [](const View::Trait&) { return true; });
}

bool HasTrait(const View::Unit& unit, const NameKey& name) {
  return ForEachTrait(unit, name, [](const View::Trait&) { return true; });
}

// A name may occur more than once; one trait with an equal value is enough.
bool HasTraitWithValue(const View::Unit& unit, const NameKey& name, const View::Unit& value) {
  return ForEachTrait(unit, name, [&](const View::Trait& trait) { return AreValuesEqual(trait.GetValue(), value); });
}

bool HasTraitWithStringValue(const View::Unit& unit, const NameKey& name, std::u16string_view value) {
  return ForEachTrait(unit, name, [&](const View::Trait& trait) {
    // A trait whose value is not a string leaves this false, and the walk goes on to the next
    // trait of that name.
    bool equal = false;
    VisitValue<Common::String>(trait.GetValue(),
                               [&](const View::Value<Common::String>& text) { equal = text.Get() == value; });
    return equal;
  });
}

bool HasSearchableTrait(const View::Unit& unit) { return IsArrayUnit(unit) && HasTrait(unit, "Searchable"); }

const View::Unit& GetUniqueTraitByName(const View::Unit& unit, const NameKey& name) {
  const View::Unit* value = nullptr;
  // The function returns nothing, so the walk goes on after the first hit. That is how a second
  // trait of the name is noticed, and it throws even if both values are equal.
  ForEachTrait(unit, name, [&](const View::Trait& trait) {
    if (value) {
      throw ModuleError(Code::TraitNotUnique, Common::FormatMessage(TraitNotUniqueText, name.GetText()),
                        File.Site("Process", 117));
    }
    value = &trait.GetValue();
  });
  if (!value) {
    throw ModuleError(Code::TraitNotFound, Common::FormatMessage(TraitNotFoundText, name.GetText()),
                      File.Site("GetUniqueTraitByName", 845));
  }
  return *value;
}

void EnumerateProperties(const View::Unit& unit, ItemProcessor<const View::Property>& processor) {
  VisitValue<CompositeTag>(unit, [&](const View::CompositeValue& composite) { composite.ForEach(processor); });
}

// Hands a found property through unchanged, which lets GetProperty dereference the result.
Construction::Property* CheckPropertyValidity(Construction::Property* property, const NameKey& name) {
  if (!property) {
    throw MakeModuleError(Code::PropertyNotFound, Common::FormatMessage(PropertyNotFoundText, name.GetText()),
                          File.Site("CheckPropertyValidity", 660));
  }
  return property;
}

// False only for a composite without the property; a unit of another type throws.
bool HasProperty(const View::Unit& unit, const NameKey& name) { return FindUnitProperty(unit, name) != nullptr; }

const View::Property* FindUnitProperty(const View::Unit& unit, const NameKey& name) {
  return FindPropertyOf<const View::Property>(unit, name);
}

Construction::Property* FindUnitProperty(Construction::Unit& unit, const NameKey& name) {
  return FindPropertyOf<Construction::Property>(unit, name);
}

Construction::Property& GetProperty(Construction::Unit& unit, const NameKey& name) {
  return *CheckPropertyValidity(FindUnitProperty(unit, name), name);
}

// The composite takes over the property. If the unit is not a composite, WithValue throws before
// the move, and the property is destroyed with the parameter.
void AddProperty(Construction::Unit& unit, Construction::PropertyPtr property) {
  WithValue<CompositeTag>(unit, [&](Construction::CompositeValue& composite) { composite.Set(std::move(property)); });
}

void AddProperty(Construction::Unit& unit, const NameKey& name, Construction::UnitPtr value,
                 Construction::UnitFactory& factory) {
  AddProperty(unit, factory.CreateProperty(name, std::move(value)));
}

void AddProperty(Construction::Unit& unit, const NameKey& name, const View::Unit& value,
                 Construction::UnitFactory& factory) {
  // The copy is complete before the composite changes, so `value` may be part of the same tree.
  AddProperty(unit, name, CopyUnit(value, factory), factory);
}

void DeletePropertyByName(Construction::Unit& unit, const NameKey& name) {
  WithValue<CompositeTag>(unit, [&](Construction::CompositeValue& composite) { composite.Remove(name); });
}

} // namespace Por::Util
