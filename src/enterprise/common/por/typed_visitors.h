#pragma once

#include "enterprise/common/por/unit.h"

namespace Por {
namespace Util {

/// A functor that throws Code::TypeMismatch for whatever value it is given.
struct TypeMismatchThrowingVisitor {
  template <typename T>
  [[noreturn]] void operator()(const View::Value<T>&) const {
    throw MakeTypeMismatchError(Expected, ValueTypeOf<T>);
  }

  ValueType Expected;
};

} // namespace Util

/// The base of visitors that insist on one type: every visit throws Code::TypeMismatch.
template <template <typename> typename Value>
class BasicTypeMismatchThrowingVisitor : public UnitVisitorAdaptor<Value, Util::TypeMismatchThrowingVisitor> {
public:
  explicit BasicTypeMismatchThrowingVisitor(ValueType expected)
      : UnitVisitorAdaptor<Value, Util::TypeMismatchThrowingVisitor>(Thrower), Thrower{expected} {}

private:
  Util::TypeMismatchThrowingVisitor Thrower;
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
