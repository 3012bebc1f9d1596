#pragma once

#include "enterprise/common/por/unit.h"

namespace Por {

/// The base of visitors that insist on one type: every visit throws Code::TypeMismatch.
template <template <typename> typename Value>
class BasicTypeMismatchThrowingVisitor : public UnitVisitor<Value> {
public:
  explicit BasicTypeMismatchThrowingVisitor(ValueType expected) : Expected(expected) {}

#define POR_VISIT(Name, Type)                                                                                          \
  void Visit(Value<Type>&) override { throw MakeTypeMismatchError(Expected, ValueType::Name); }
  POR_VALUE_TYPES(POR_VISIT)
#undef POR_VISIT

private:
  ValueType Expected;
};

/// Accepts values of type `T` only, and does nothing with them until that visit is overridden.
template <template <typename> typename Value, typename T>
class TypedVisitor : public BasicTypeMismatchThrowingVisitor<Value> {
public:
  TypedVisitor() : BasicTypeMismatchThrowingVisitor<Value>(ValueTypeOf<T>) {}

  using BasicTypeMismatchThrowingVisitor<Value>::Visit;

  void Visit(Value<T>&) override {}
};

namespace View {

using TypeMismatchThrowingVisitor = BasicTypeMismatchThrowingVisitor<ConstValue>;
using ArrayVisitor = TypedVisitor<ConstValue, ArrayTag>;
using CompositeVisitor = TypedVisitor<ConstValue, CompositeTag>;

/// Hands the elements of the visited array to a processor.
class ForEachArrayElementVisitor final : public ArrayVisitor {
public:
  explicit ForEachArrayElementVisitor(ItemProcessor<const Unit>& processor) : Processor(processor) {}

  using ArrayVisitor::Visit;

  void Visit(const ArrayValue& array) override { array.ForEach(Processor); }

private:
  ItemProcessor<const Unit>& Processor;
};

} // namespace View

namespace Construction {

using TypeMismatchThrowingVisitor = BasicTypeMismatchThrowingVisitor<Value>;
using ArrayVisitor = TypedVisitor<Value, ArrayTag>;
using CompositeVisitor = TypedVisitor<Value, CompositeTag>;

} // namespace Construction
} // namespace Por
