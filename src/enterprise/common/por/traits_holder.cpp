#include "enterprise/common/por/traits_holder.h"

#include "enterprise/common/por/compare.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/traits_holder"};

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
  // NaN is unordered, so a binary search among the values could neither find a twin nor rule one out.
  const auto [first, last] = FindNamed(List.begin(), List.end(), trait->GetName());
  const View::Unit& value = trait->GetValue();
  const auto isEqual = [&](const auto& other) { return Util::AreUnitsEqual(value, other->GetValue()); };
  const auto isGreater = [&](const auto& other) { return Util::IsUnitLess(value, other->GetValue()); };
  if (std::none_of(first, last, isEqual)) {
    const auto position = std::find_if(first, last, isGreater);
    InsertAt(List, static_cast<std::size_t>(position - List.begin()), std::move(trait));
  }
}

std::uint32_t TraitsHolder::Remove(const NameKey& name) {
  const auto [first, last] = FindNamed(List.begin(), List.end(), name);
  const auto count = static_cast<std::uint32_t>(last - first);
  List.erase(first, last);
  return count;
}

} // namespace Por
