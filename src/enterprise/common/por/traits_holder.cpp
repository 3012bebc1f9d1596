#include "enterprise/common/por/traits_holder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "enterprise/common/por/compare.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/unit.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/traits_holder"};

using Position = OwnedList<View::Trait, 2>::iterator;

ValueType TypeOf(const Construction::TraitPtr& trait) { return GetValueTypeIndex(trait->GetValue()); }

/// Whether the values of a type are ordered as a binary search needs: what orders before a value also
/// orders before every value after it, and what compares as 0 is equal. So are all but arrays and
/// composites, whose units may be of any kind, and of which some go round in a ring: {b=1} before
/// {a=1 b=1} before {a=1 c=1} before {b=1}. A double NaN is not ordered either; see IsNaN.
bool HasOrderedValues(ValueType type) { return type < ValueType::Array; }

/// A NaN is equal to nothing, and orders neither before nor after any double: each compares as 1 with
/// the other. It has no twin, then, and it goes after the other doubles of the name. That is where the
/// NaN values sit, in the order in which they came, and why the doubles before them stay in order.
bool IsNaN(const View::Unit& value) {
  bool isNaN = false;
  VisitValue<double>(value, [&](const View::Value<double>& number) { isNaN = std::isnan(number.Get()); });
  return isNaN;
}

/// Whether `value` belongs after `last`, the last trait of its name, and so after all of them.
bool ComesAfter(const View::Unit& value, ValueType type, const Construction::TraitPtr& last) {
  const ValueType lastType = TypeOf(last);
  return lastType < type ||
         (lastType == type && HasOrderedValues(type) && Util::CompareValues(last->GetValue(), value) == -1);
}

/// Among traits that the order cannot tell apart from `value`, nothing if one is equal to it, and else the
/// place after the last that does not order after it.
std::optional<Position> PlaceAmong(const Position& first, Position last, const View::Unit& value) {
  if (std::any_of(first, last, [&](const auto& trait) { return Util::AreUnitsEqual(value, trait->GetValue()); })) {
    return std::nullopt;
  }
  while (last != first && Util::IsUnitLess(value, last[-1]->GetValue())) {
    --last;
  }
  return last;
}

/// Where a trait of `value` goes among the traits of its name, or nothing if an equal one is there.
std::optional<Position> Place(Position first, Position last, const View::Unit& value) {
  const ValueType type = GetValueTypeIndex(value);
  if (first != last && ComesAfter(value, type, last[-1])) {
    return last; // As a copy adds them.
  }
  if (IsNaN(value)) {
    return std::partition_point(first, last, [](const auto& trait) { return TypeOf(trait) <= ValueType::Double; });
  }
  if (!HasOrderedValues(type)) {
    first = std::partition_point(first, last, [&](const auto& trait) { return TypeOf(trait) < type; });
    last = std::partition_point(first, last, [&](const auto& trait) { return TypeOf(trait) == type; });
    return PlaceAmong(first, last, value);
  }
  // CompareValues puts the traits of other types, and NaN, to either side. Those that it leaves have equal
  // values and differ in the traits of their values, which can go round in a ring as composites do.
  const auto compare = [&](const auto& trait) { return Util::CompareValues(trait->GetValue(), value); };
  first = std::partition_point(first, last, [&](const auto& trait) { return compare(trait) == -1; });
  last = std::partition_point(first, last, [&](const auto& trait) { return compare(trait) == 0; });
  return PlaceAmong(first, last, value);
}

} // namespace

void TraitsHolder::ForEach(ItemProcessor<const View::Trait>& processor) const { ProcessEach(List, processor); }

void TraitsHolder::ForEachNamed(const NameKey& name, ItemProcessor<const View::Trait>& processor) const {
  const auto [first, last] = FindNamed(List.begin(), List.end(), name);
  ProcessEach(first, last, processor);
}

void TraitsHolder::Add(Construction::TraitPtr trait) {
  if (!trait) {
    throw MakeModuleError(Code::NullPointer, NullPointerText, File.Site("Add", 109));
  }
  // Traits are mostly added in the order of their names, each after the last.
  if (List.empty() || List.back()->GetName() < trait->GetName()) {
    List.push_back(std::move(trait));
    return;
  }
  const auto [first, last] = FindNamed(List.begin(), List.end(), trait->GetName());
  if (const std::optional<Position> position = Place(first, last, trait->GetValue())) {
    InsertAt(List, static_cast<std::size_t>(*position - List.begin()), std::move(trait));
  }
}

std::uint32_t TraitsHolder::Remove(const NameKey& name) {
  const auto [first, last] = FindNamed(List.begin(), List.end(), name);
  const auto count = static_cast<std::uint32_t>(last - first);
  List.erase(first, last);
  return count;
}

} // namespace Por
