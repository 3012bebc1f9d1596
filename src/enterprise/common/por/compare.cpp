/*
 * Orders two units by their values, and by their traits if the values tie. CompareUnits sends both
 * values through a double visit to the Compare overloads, which lead back to it for array elements
 * and properties, so the recursion goes down both trees together. For composites and traits, a
 * walker collects what the walk hands it, and GetResult gives the order once the walk has ended.
 */
#include "enterprise/common/por/compare.h"

#include <string_view>
#include <tuple>

#include "enterprise/common/por/binary_value_operation.h"
#include "enterprise/common/por/error_compare.h"
#include "enterprise/common/por/three_way.h"
#include "enterprise/common/por/walks.h"

namespace Por::Util {
namespace {

// Names outweigh values. For {a, b} against {a, c} the result is that of b against c, -1, whatever
// the two values of a are. For {a} against {a, b} the left name stays empty, which is less than b,
// so the result is -1 too.
class CompositeComparisonWalker final : public CompositePropertyWalker {
public:
  bool ProcessPair(const View::Property& left, const View::Property& right) override {
    // The first pair that differs decides, and once an unpaired name is known no pair can matter,
    // so the costly comparison is skipped.
    if (ByPairs == 0 && HaveSameNames()) {
      ByPairs = CompareUnits(left.GetValue(), right.GetValue());
    }
    // A difference between values must not end the walk, since a later unpaired name would still
    // outrank it.
    return false;
  }
  bool ProcessLeftOverflow(const View::Property& left) override { return Record(left, LeftName, RightName); }
  bool ProcessRightOverflow(const View::Property& right) override { return Record(right, RightName, LeftName); }

  std::int32_t GetResult() const { return HaveSameNames() ? ByPairs : ThreeWay(LeftName, RightName); }

private:
  bool HaveSameNames() const { return LeftName.empty() && RightName.empty(); }

  /// An empty name counts as none, but meeting it still ends the walk once the other side has a name.
  static bool Record(const View::Property& property, std::string_view& name, std::string_view otherName) {
    if (!name.empty()) {
      return false;
    }
    // Kept as a view and not copied, so the result must be read while both composites are alive.
    name = property.GetName().GetText();
    return !otherName.empty();
  }

  std::int32_t ByPairs = 0;
  std::string_view LeftName;
  std::string_view RightName;
};

/// Among the unpaired traits of one side, the least of those that have the first name.
struct LeastTrait {
  void Consider(const View::Trait& trait) {
    // Relies on traits of one name arriving in a row. For the names a, a, b the third settles the
    // side, and the lesser of the two traits named a remains.
    Settled = Settled || (Trait && Trait->GetName() != trait.GetName());
    if (!Settled && (!Trait || IsUnitLess(trait.GetValue(), Trait->GetValue()))) {
      Trait = &trait;
    }
  }

  const View::Trait* Trait = nullptr;
  bool Settled = false;
};

class TraitsComparisonWalker final : public UnitTraitsWalker {
public:
  /// Traits pair when they are equal, and what is equal compares as 0.
  bool ProcessPair(const View::Trait&, const View::Trait&) override { return false; }
  bool ProcessLeftOnly(const View::Trait& left) override { return Consider(Left, left); }
  bool ProcessRightOnly(const View::Trait& right) override { return Consider(Right, right); }

  std::int32_t GetResult() const {
    if (!Left.Trait || !Right.Trait) {
      // False is less than true: -1 if only the left lacks a trait, 1 if only the right does, and
      // 0 if both do, which means that all traits were paired.
      return ThreeWay(Left.Trait != nullptr, Right.Trait != nullptr);
    }
    const std::int32_t byName = ThreeWay(Left.Trait->GetName(), Right.Trait->GetName());
    // Traits of one name with different values do not pair, so they meet here: a = 1 against a = 2
    // gives -1.
    return byName != 0 ? byName : CompareUnits(Left.Trait->GetValue(), Right.Trait->GetValue());
  }

private:
  bool Consider(LeastTrait& side, const View::Trait& trait) {
    side.Consider(trait);
    // A side whose unpaired traits all have one name never settles, and the walk then runs to its
    // end.
    return Left.Settled && Right.Settled;
  }

  LeastTrait Left;
  LeastTrait Right;
};

template <typename Left, typename Right>
std::int32_t Compare(const View::Value<Left>&, const View::Value<Right>&) {
  // Never 0, because pairs of the same type go to the overload below.
  return ValueTypeOf<Left> < ValueTypeOf<Right> ? -1 : 1;
}

template <typename T>
std::int32_t Compare(const View::Value<T>& left, const View::Value<T>& right) {
  if constexpr (std::is_same_v<T, NilTag>) {
    return 0;
  } else if constexpr (std::is_same_v<T, Common::Guid>) {
    const auto fields = [](const Common::Guid& guid) {
      return std::tie(guid.Data1, guid.Data2, guid.Data3, guid.Data4);
    };
    return ThreeWay(fields(left.Get()), fields(right.Get()));
  } else if constexpr (std::is_same_v<T, Common::Error>) {
    return CompareErrorValues(left, right);
  } else if constexpr (std::is_same_v<T, ArrayTag>) {
    return CompareArrays(left, right);
  } else if constexpr (std::is_same_v<T, CompositeTag>) {
    return CompareComposites(left, right);
  } else {
    return ThreeWay(left.Get(), right.Get());
  }
}

} // namespace

std::int32_t CompareUnits(const View::Unit& left, const View::Unit& right) {
  // Saves the walk, and also makes a unit without a type equal to itself, for which CompareValues
  // would give 1.
  if (&left == &right) {
    return 0;
  }
  const std::int32_t byValue = CompareValues(left, right);
  return byValue != 0 ? byValue : CompareTraits(left, right);
}

// The exact test for -1 needs results limited to -1, 0 and 1. For an unordered pair, which gives 1
// both ways, neither unit is less.
bool IsUnitLess(const View::Unit& left, const View::Unit& right) { return CompareUnits(left, right) == -1; }

std::int32_t CompareValues(const View::Unit& left, const View::Unit& right) {
  std::int32_t order = 1; // A unit without a type is unordered, like NaN.
  BinaryValueOperation(left, right, [&](const auto& a, const auto& b) { order = Compare(a, b); });
  return order;
}

std::int32_t CompareTraits(const View::Unit& left, const View::Unit& right) {
  TraitsComparisonWalker walker;
  WalkUnitTraits(left, right, walker);
  return walker.GetResult();
}

std::int32_t CompareArrays(const View::ArrayValue& left, const View::ArrayValue& right) {
  const std::uint64_t size = left.GetSize();
  // Size decides before content: [9, 9] is less than [1, 1, 1]. The loop runs only if the sizes
  // are equal, so each index is valid on both sides.
  std::int32_t order = ThreeWay(size, right.GetSize());
  for (std::uint64_t index = 0; order == 0 && index < size; ++index) {
    order = CompareUnits(GetElement(left, index), GetElement(right, index));
  }
  return order;
}

std::int32_t CompareComposites(const View::CompositeValue& left, const View::CompositeValue& right) {
  CompositeComparisonWalker walker;
  WalkCompositeProperties(left, right, walker);
  return walker.GetResult();
}

} // namespace Por::Util
