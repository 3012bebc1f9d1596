#pragma once

#include <cstdint>
#include <memory>

#include "enterprise/common/por/view.h"

/// Adds to the view the changing of values in place.
namespace Por::Modification {

class Property;
class Unit;

class Traits : public View::Traits {};

template <typename T>
class Value : public View::Value<T> {
public:
  virtual void Set(Datum<T> value) = 0;
};

template <>
class Value<NilTag> : public View::NilValue {};

/// The caller keeps a unit that it hands over: the array stores a deep copy. A null unit throws
/// Code::NullPointer.
template <>
class Value<ArrayTag> : public View::ArrayValue {
public:
  using UnitToCopy = const std::unique_ptr<const View::Unit>&;

  using View::ArrayValue::Back;
  using View::ArrayValue::ForEach;
  using View::ArrayValue::Front;
  using View::ArrayValue::Get;

  virtual void Clear() = 0;
  /// `index` may equal the size.
  virtual void Insert(std::uint64_t index, UnitToCopy unit) = 0;
  virtual void Erase(std::uint64_t index) = 0;
  virtual void Front(ItemProcessor<Unit>& processor) = 0;
  virtual void Back(ItemProcessor<Unit>& processor) = 0;
  virtual void PushBack(UnitToCopy unit) = 0;
  virtual void PushFront(UnitToCopy unit) = 0;
  /// Both do nothing if the array is empty.
  virtual void PopBack() = 0;
  virtual void PopFront() = 0;
  virtual void Get(std::uint64_t index, ItemProcessor<Unit>& processor) = 0;
  virtual void ForEach(ItemProcessor<Unit>& processor) = 0;
};

template <>
class Value<CompositeTag> : public View::CompositeValue {
public:
  using View::CompositeValue::Find;
  using View::CompositeValue::ForEach;

  virtual void ForEach(ItemProcessor<Property>& processor) = 0;
  virtual bool Find(const NameKey& name, ItemProcessor<Property>& processor) = 0;
};

template <ScalarType T>
using ScalarValue = Value<T>;
template <ComplexType T>
using ComplexValue = Value<T>;
using NilValue = Value<NilTag>;
using ArrayValue = Value<ArrayTag>;
using CompositeValue = Value<CompositeTag>;

using UnitWriter = UnitVisitor<Value>;
using NullVisitor = BasicNullVisitor<Value>;

class Unit : public View::Unit {
public:
  using View::Unit::Accept;

  virtual void Accept(UnitWriter& writer) = 0;
};

class Property : public View::Property {
public:
  using View::Property::GetValue;

  virtual Unit& GetValue() = 0;
};

} // namespace Por::Modification
