#pragma once

#include <memory>
#include <vector>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit.h"

namespace Gtob::Gct {

/// Called for each new item, from any number of threads at once.
class ItemAttributeBuilder : public Common::NonCopyable {
public:
  /// Adds its own properties to the item's composite.
  virtual void Build(Por::Construction::Unit& attributes) const = 0;
};

/// Applies its builders in the order added, until one throws.
class CompositeItemAttributeBuilder final : public ItemAttributeBuilder {
public:
  /// An empty pointer is ignored.
  void Add(const std::shared_ptr<ItemAttributeBuilder>& builder) {
    if (builder) {
      Builders.push_back(builder);
    }
  }

  void Build(Por::Construction::Unit& attributes) const override {
    for (const auto& builder : Builders) {
      builder->Build(attributes);
    }
  }

private:
  std::vector<std::shared_ptr<ItemAttributeBuilder>> Builders;
};

} // namespace Gtob::Gct
