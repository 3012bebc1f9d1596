/*
 * Looks up elements, properties and value types of units. The public overloads for const and
 * mutable access share two templates, which pass an ItemResolver to the container and read the
 * item back from its Result.
 */
#include "enterprise/common/por/unit.h"

#include "enterprise/common/por/array_value_holder.h"

namespace Por {
namespace {

template <typename Unit, typename Array>
Unit& ResolveElement(Array& array, std::uint64_t index) {
  ItemResolver<Unit> resolver;
  array.Get(index, resolver);
  // A Result that is still null means that the array has no such element: index 3 of three
  // elements throws.
  if (!resolver.Result) {
    ThrowIndexOutOfRange();
  }
  return *resolver.Result;
}

template <typename Property, typename Composite>
Property* ResolveProperty(Composite& composite, const NameKey& name) {
  ItemResolver<Property> resolver;
  composite.Find(name, resolver);
  // Null if the composite has no property of that name, so unlike with an array's index, absence
  // is an ordinary answer that callers must check.
  return resolver.Result;
}

} // namespace

ValueType GetValueTypeIndex(const View::Unit& unit) {
  Util::GetValueTypeIndexVisitor visitor;
  Visit(unit, visitor);
  return visitor.Index;
}

const View::Unit& GetElement(const View::ArrayValue& array, std::uint64_t index) {
  return ResolveElement<const View::Unit>(array, index);
}

Construction::Unit& GetElement(Construction::ArrayValue& array, std::uint64_t index) {
  return ResolveElement<Construction::Unit>(array, index);
}

const View::Property* FindProperty(const View::CompositeValue& composite, const NameKey& name) {
  return ResolveProperty<const View::Property>(composite, name);
}

Modification::Property* FindProperty(Modification::CompositeValue& composite, const NameKey& name) {
  return ResolveProperty<Modification::Property>(composite, name);
}

Construction::Property* FindProperty(Construction::CompositeValue& composite, const NameKey& name) {
  return ResolveProperty<Construction::Property>(composite, name);
}

} // namespace Por
