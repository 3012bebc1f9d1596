#pragma once

#include <utility>

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/traits_holder.h"

namespace Por {

class NilValueHolder final : public Construction::NilValue {};

/// Holds a scalar or a complex value.
template <DataType T>
class DataValueHolder final : public Construction::Value<T> {
public:
  explicit DataValueHolder(Datum<T> datum) : Held(datum) {}

  Datum<T> Get() const override { return Held; }
  void Set(Datum<T> datum) override { Held = datum; }

private:
  T Held;
};

template <ScalarType T>
using ScalarValueHolder = DataValueHolder<T>;
template <ComplexType T>
using ComplexValueHolder = DataValueHolder<T>;

/// An in-memory unit: its value and its traits in one allocation.
template <typename Holder>
class Object final : public Construction::Unit {
public:
  template <typename... Arguments>
  explicit Object(Arguments&&... arguments) : Value(std::forward<Arguments>(arguments)...) {}

  void Accept(View::UnitReader& reader) const override { reader.Visit(Value); }
  void Accept(Modification::UnitWriter& writer) override { writer.Visit(Value); }
  void Accept(Construction::UnitBuilder& builder) override { builder.Visit(Value); }

  const View::Traits& GetTraits() const override { return Traits; }
  Construction::Traits& GetTraits() override { return Traits; }

private:
  Holder Value;
  TraitsHolder Traits;
};

} // namespace Por
