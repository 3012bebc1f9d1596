#include "enterprise/common/por/equality.h"

#include "enterprise/common/por/binary_value_operation.h"
#include "enterprise/common/por/error_compare.h"
#include "enterprise/common/por/walks.h"

namespace Por::Util {
namespace {

const View::Unit& UnitOf(const View::Unit& element) { return element; }
const View::Unit& UnitOf(const View::Property& property) { return property.GetValue(); }

template <typename Item>
class EqualityChecker final : public PairWalker<Item> {
public:
  bool ProcessPair(const Item& left, const Item& right) override {
    return Differ = !AreUnitsEqual(UnitOf(left), UnitOf(right));
  }
  bool ProcessLeftOverflow(const Item&) override { return Differ = true; }
  bool ProcessRightOverflow(const Item&) override { return Differ = true; }

  bool Differ = false;
};

template <typename Left, typename Right>
bool AreEqual(const View::Value<Left>&, const View::Value<Right>&) {
  return false;
}

template <typename T>
bool AreEqual(const View::Value<T>& left, const View::Value<T>& right) {
  return left.Get() == right.Get();
}

bool AreEqual(const View::NilValue&, const View::NilValue&) { return true; }

bool AreEqual(const View::Value<Common::Error>& left, const View::Value<Common::Error>& right) {
  return CompareErrorValues(left, right) == 0;
}

bool AreEqual(const View::ArrayValue& left, const View::ArrayValue& right) {
  EqualityChecker<View::Unit> checker;
  WalkArrayElements(left, right, checker);
  return !checker.Differ;
}

bool AreEqual(const View::CompositeValue& left, const View::CompositeValue& right) {
  EqualityChecker<View::Property> checker;
  WalkCompositeProperties(left, right, checker);
  return !checker.Differ;
}

} // namespace

bool AreUnitsEqual(const View::Unit& left, const View::Unit& right) {
  return &left == &right || (AreTraitsEqual(left, right) && AreValuesEqual(left, right));
}

bool AreValuesEqual(const View::Unit& left, const View::Unit& right) {
  bool equal = false;
  BinaryValueOperation(left, right, [&](const auto& a, const auto& b) { equal = AreEqual(a, b); });
  return equal;
}

const View::Trait* FindEqualTrait(const View::Unit& unit, const View::Trait& trait) {
  const View::Trait* found = nullptr;
  ForEachTrait(unit, trait.GetName(), [&](const View::Trait& candidate) {
    found = AreUnitsEqual(trait.GetValue(), candidate.GetValue()) ? &candidate : nullptr;
    return found != nullptr;
  });
  return found;
}

bool AreTraitsIncluded(const View::Unit& first, const View::Unit& second) {
  return !ForEachTrait(first, [&](const View::Trait& trait) { return !FindEqualTrait(second, trait); });
}

bool AreTraitsEqual(const View::Unit& left, const View::Unit& right) {
  return AreTraitsIncluded(left, right) && AreTraitsIncluded(right, left);
}

} // namespace Por::Util
