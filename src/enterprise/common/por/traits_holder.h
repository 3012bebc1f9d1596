#pragma once

#include <memory>

#include "enterprise/common/por/construction.h"
#include "enterprise/common/por/owned_list.h"

namespace Por {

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
