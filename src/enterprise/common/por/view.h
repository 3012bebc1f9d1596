#pragma once

#include <cstdint>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/item_processor.h"
#include "enterprise/common/por/name_key.h"
#include "enterprise/common/por/property_iterator.h"
#include "enterprise/common/por/unit_visitor.h"
#include "enterprise/common/por/value_type.h"

/// Read access to units.
namespace Por::View {

class Unit;

/// A named unit that annotates another.
class Trait : Common::NonCopyable {
public:
  virtual const NameKey& GetName() const = 0;
  virtual const Unit& GetValue() const = 0;
};

/// The traits of a unit, ordered by name and then by value. Several may share a name.
class Traits : Common::NonCopyable {
public:
  virtual void ForEach(ItemProcessor<const Trait>& processor) const = 0;
  virtual void ForEachNamed(const NameKey& name, ItemProcessor<const Trait>& processor) const = 0;
};

/// A named member of a composite.
class Property : Common::NonCopyable {
public:
  virtual const NameKey& GetName() const = 0;
  virtual const Unit& GetValue() const = 0;
};

/// The value of a unit, for each type of POR_VALUE_TYPES.
template <typename T>
class Value : Common::NonCopyable {
public:
  virtual Datum<T> Get() const = 0;
};

template <>
class Value<NilTag> : Common::NonCopyable {};

/// Asking for an element that is not there throws Code::IndexOutOfRange.
template <>
class Value<ArrayTag> : Common::NonCopyable {
public:
  virtual bool IsEmpty() const = 0;
  virtual std::uint64_t GetSize() const = 0;
  virtual void Front(ItemProcessor<const Unit>& processor) const = 0;
  virtual void Back(ItemProcessor<const Unit>& processor) const = 0;
  virtual void Get(std::uint64_t index, ItemProcessor<const Unit>& processor) const = 0;
  virtual void ForEach(ItemProcessor<const Unit>& processor) const = 0;
};

/// Properties of distinct names, in the order of their names.
template <>
class Value<CompositeTag> : Common::NonCopyable {
public:
  virtual void ForEach(ItemProcessor<const Property>& processor) const = 0;
  /// Returns whether there is such a property, whatever the processor answers.
  virtual bool Find(const NameKey& name, ItemProcessor<const Property>& processor) const = 0;
  virtual PropertyIterator<const Property> GetIterator() const = 0;
};

template <ScalarType T>
using ScalarValue = Value<T>;
template <ComplexType T>
using ComplexValue = Value<T>;
using NilValue = Value<NilTag>;
using ArrayValue = Value<ArrayTag>;
using CompositeValue = Value<CompositeTag>;

template <typename T>
using ConstValue = const Value<T>;

using UnitReader = UnitVisitor<ConstValue>;
using NullVisitor = BasicNullVisitor<ConstValue>;

/// A value with its traits.
class Unit : Common::NonCopyable {
public:
  /// Makes the one visit that fits the value's type.
  virtual void Accept(UnitReader& reader) const = 0;
  virtual const Traits& GetTraits() const = 0;
};

} // namespace Por::View
