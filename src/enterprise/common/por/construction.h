#pragma once

#include <cstdint>
#include <memory>

#include "enterprise/common/por/modification.h"

/// Adds to modification the taking over of new units, traits and properties. What is handed over is
/// destroyed if the operation fails; a null pointer throws Code::NullPointer.
namespace Por::Construction {

class Property;
class Unit;

using UnitPtr = std::unique_ptr<Unit>;
using PropertyPtr = std::unique_ptr<Property>;
using TraitPtr = std::unique_ptr<View::Trait>;

class Traits : public Modification::Traits {
public:
  /// Drops `trait` if there is one of the same name whose value is equal by AreUnitsEqual.
  virtual void Add(TraitPtr trait) = 0;
  /// Removes every trait of that name, and returns their number.
  virtual std::uint32_t Remove(const NameKey& name) = 0;
};

template <typename T>
class Value : public Modification::Value<T> {};

template <>
class Value<ArrayTag> : public Modification::ArrayValue {
public:
  using Modification::ArrayValue::Back;
  using Modification::ArrayValue::ForEach;
  using Modification::ArrayValue::Front;
  using Modification::ArrayValue::Get;
  using Modification::ArrayValue::Insert;
  using Modification::ArrayValue::PushBack;
  using Modification::ArrayValue::PushFront;

  virtual void Insert(std::uint64_t index, UnitPtr unit) = 0;
  virtual void Front(ItemProcessor<Unit>& processor) = 0;
  virtual void Back(ItemProcessor<Unit>& processor) = 0;
  virtual void PushBack(UnitPtr unit) = 0;
  virtual void PushFront(UnitPtr unit) = 0;
  virtual void Get(std::uint64_t index, ItemProcessor<Unit>& processor) = 0;
  virtual void ForEach(ItemProcessor<Unit>& processor) = 0;
};

template <>
class Value<CompositeTag> : public Modification::CompositeValue {
public:
  using Modification::CompositeValue::Find;
  using Modification::CompositeValue::ForEach;
  using Modification::CompositeValue::GetIterator;

  virtual void ForEach(ItemProcessor<Property>& processor) = 0;
  virtual bool Find(const NameKey& name, ItemProcessor<Property>& processor) = 0;
  /// Replaces a property of the same name.
  virtual void Set(PropertyPtr property) = 0;
  /// Does nothing if there is no such property.
  virtual void Remove(const NameKey& name) = 0;
  virtual PropertyIterator<Property> GetIterator() = 0;
};

template <ScalarType T>
using ScalarValue = Value<T>;
template <ComplexType T>
using ComplexValue = Value<T>;
using NilValue = Value<NilTag>;
using ArrayValue = Value<ArrayTag>;
using CompositeValue = Value<CompositeTag>;

using UnitBuilder = UnitVisitor<Value>;
using NullVisitor = BasicNullVisitor<Value>;

class Unit : public Modification::Unit {
public:
  using Modification::Unit::Accept;
  using Modification::Unit::GetTraits;

  virtual void Accept(UnitBuilder& builder) = 0;
  virtual Traits& GetTraits() = 0;
};

class Property : public Modification::Property {
public:
  using Modification::Property::GetValue;

  Unit& GetValue() override = 0;
};

} // namespace Por::Construction
