#pragma once

#include <type_traits>
#include <utility>

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/types_mismatch.h"

// The object model describes data as trees of units. A unit has one value and a set of traits; an
// array holds further units in order, a composite holds them as named properties. Every interface comes
// in three flavours, each derived from the one before: View, Modification and Construction.
//
// A unit has one owner: its parent, or whoever holds the root. Threads may read a tree together while
// nobody changes it. An operation of these interfaces that throws leaves the tree as it was.
//
// The agent's units are of classes unknown here, so everything works through the interfaces alone, under
// one of two contracts:
//
// - What a visit or an item processor is handed (a value, a unit, a property or a trait) is borrowed for
//   that call alone. A unit may hand its visitor a temporary adapter. Copying, assignment, printing and
//   VisitValue need no more than this.
// - The longer contract: a unit, property or trait that a tree holds stays valid until that part of the
//   tree is replaced or removed, and so does the value of a unit that was visited. The in-memory units
//   keep it. Its first half is needed by what returns a pointer or a reference to a unit, property or
//   trait, and by what uses one: GetElement, FindProperty, FindEqualTrait, GetArrayElement, the trait
//   and property utilities, the path resolvers, placing and removing units at a path, and the walks,
//   equality and comparison, which pair the items of two containers. Both halves are needed by
//   FindValue, GetValue and GetDatum, and by what is built on them: GetArrayValue, the tree-wide
//   helpers, the trait paths, the data accessors, the iterator of ConstUnit, the accumulator, the
//   pattern matcher and the serializer's nodes.

namespace Por {
namespace Detail {

template <template <typename> typename Value, typename Unit, typename Functor>
void VisitAs(Unit& unit, Functor& functor) {
  UnitVisitorAdaptor<Value, Functor> adaptor(functor);
  unit.Accept(adaptor);
}

template <template <typename> typename Value, typename T>
class ValueCaster final : public BasicNullVisitor<Value> {
public:
  using BasicNullVisitor<Value>::Visit;

  void Visit(Value<T>& value) override { Result = &value; }

  Value<T>* Result = nullptr;
};

} // namespace Detail

/// Calls `functor` with the unit's value, in the richest flavour that the reference allows.
template <typename Functor>
void Visit(const View::Unit& unit, Functor&& functor) {
  Detail::VisitAs<View::ConstValue>(unit, functor);
}

template <typename Functor>
void Visit(Modification::Unit& unit, Functor&& functor) {
  Detail::VisitAs<Modification::Value>(unit, functor);
}

template <typename Functor>
void Visit(Construction::Unit& unit, Functor&& functor) {
  Detail::VisitAs<Construction::Value>(unit, functor);
}

namespace Util {

/// A functor for Visit that notes the type of the value.
struct GetValueTypeIndexVisitor {
  template <typename T>
  void operator()(const View::Value<T>&) {
    Index = ValueTypeOf<T>;
  }

  ValueType Index = ValueType::None;
};

} // namespace Util

ValueType GetValueTypeIndex(const View::Unit& unit);

/// Calls `function` with the unit's value during the visit, if its type is `T`. Returns whether it did.
template <typename T, typename Unit, typename Function>
bool VisitValue(Unit& unit, Function&& function) {
  bool visited = false;
  Visit(unit, [&]<typename Value>(Value& value) {
    if constexpr (std::is_base_of_v<View::Value<T>, std::remove_const_t<Value>>) {
      visited = true;
      function(value);
    }
  });
  return visited;
}

/// The same, but throws Code::TypeMismatch unless the type is `T`.
template <typename T, typename Unit, typename Function>
void WithValue(Unit& unit, Function&& function) {
  if (!VisitValue<T>(unit, function)) {
    throw MakeTypeMismatchError(ValueTypeOf<T>, GetValueTypeIndex(unit));
  }
}

/// The unit's value if its type is `T`, otherwise null. Needs the longer contract.
template <typename T>
const View::Value<T>* FindValue(const View::Unit& unit) {
  Detail::ValueCaster<View::ConstValue, T> caster;
  unit.Accept(caster);
  return caster.Result;
}

template <typename T>
Construction::Value<T>* FindValue(Construction::Unit& unit) {
  Detail::ValueCaster<Construction::Value, T> caster;
  unit.Accept(caster);
  return caster.Result;
}

/// The unit's value. Throws Code::TypeMismatch unless its type is `T`.
template <typename T, typename Unit>
auto& GetValue(Unit& unit) {
  auto* value = FindValue<T>(unit);
  if (!value) {
    throw MakeTypeMismatchError(ValueTypeOf<T>, GetValueTypeIndex(unit));
  }
  return *value;
}

/// The datum of a unit, as in GetDatum<Common::String>(unit). Throws like GetValue.
template <DataType T>
Datum<T> GetDatum(const View::Unit& unit) {
  return GetValue<T>(unit).Get();
}

/// Walks the traits of `unit` with a function as for MakeProcessor. Returns whether the function stopped.
template <typename Function>
bool ForEachTrait(const View::Unit& unit, Function function) {
  return ForEach<const View::Trait>(unit.GetTraits(), std::move(function));
}

/// The same for the traits of one name.
template <typename Function>
bool ForEachTrait(const View::Unit& unit, const NameKey& name, Function function) {
  auto processor = MakeProcessor<const View::Trait>(std::move(function));
  unit.GetTraits().ForEachNamed(name, processor);
  return processor.HasStopped();
}

/// Throws Code::IndexOutOfRange if the array hands over no element for `index`.
const View::Unit& GetElement(const View::ArrayValue& array, std::uint64_t index);
Construction::Unit& GetElement(Construction::ArrayValue& array, std::uint64_t index);

/// Null if there is no such property.
const View::Property* FindProperty(const View::CompositeValue& composite, const NameKey& name);
Modification::Property* FindProperty(Modification::CompositeValue& composite, const NameKey& name);
Construction::Property* FindProperty(Construction::CompositeValue& composite, const NameKey& name);

} // namespace Por
