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
  /// Null until the first Add, since most units have no traits.
  std::unique_ptr<OwnedList<View::Trait>> List;
};

} // namespace Por
