#pragma once

#include <memory>

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/owned_list.h"

namespace Por {

/// Keeps its traits sorted by name, and those of one name by IsUnitLess of their values, without two that
/// are equal. A double NaN, which orders before or after no other double, sits after the other doubles of
/// its name. A trait's place costs a binary search, except among values whose order can go round in a
/// ring: arrays, composites, and values that are equal but for their traits. Among those, no trait orders
/// before the one just ahead of it.
class TraitsHolder final : public Construction::Traits {
public:
  void ForEach(ItemProcessor<const View::Trait>& processor) const override;
  void ForEachNamed(const NameKey& name, ItemProcessor<const View::Trait>& processor) const override;
  void Add(Construction::TraitPtr trait) override;
  std::uint32_t Remove(const NameKey& name) override;

private:
  /// A unit that has traits mostly has one or two, as a key's unit or a list's.
  OwnedList<View::Trait, 2> List;
};

} // namespace Por
