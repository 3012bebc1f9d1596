#pragma once

#include "core/common/non_copyable.h"
#include "enterprise/common/por/value_type.h"

namespace Por {

/// Has one Visit for each value type. `Value` gives the value interfaces of a flavour.
template <template <typename> typename Value>
class UnitVisitor : Common::NonCopyable {
public:
#define POR_VISIT(Name, Type) virtual void Visit(Value<Type>& value) = 0;
  POR_VALUE_TYPES(POR_VISIT)
#undef POR_VISIT
};

/// Forwards every visit to a functor, which it does not own.
template <template <typename> typename Value, typename Functor>
class UnitVisitorAdaptor : public UnitVisitor<Value> {
public:
  explicit UnitVisitorAdaptor(Functor& functor) : Call(functor) {}

#define POR_VISIT(Name, Type)                                                                                          \
  void Visit(Value<Type>& value) override { Call(value); }
  POR_VALUE_TYPES(POR_VISIT)
#undef POR_VISIT

private:
  Functor& Call;
};

/// The base of visitors that care about a few types: every visit does nothing.
template <template <typename> typename Value>
class BasicNullVisitor : public UnitVisitor<Value> {
public:
#define POR_VISIT(Name, Type)                                                                                          \
  void Visit(Value<Type>&) override {}
  POR_VALUE_TYPES(POR_VISIT)
#undef POR_VISIT
};

} // namespace Por
