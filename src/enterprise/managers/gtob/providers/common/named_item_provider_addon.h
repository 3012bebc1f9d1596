#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "enterprise/managers/gtob/gxt/common/item_provider_addon.h"

namespace Gtob::Gct {

class ItemProviderBase : public virtual Gxt::ItemProvider {};

/// The base of item-provider add-ons that have a name of their own.
class NamedItemProviderAddon : public Gxt::ItemProviderAddOnBase {
protected:
  NamedItemProviderAddon(std::string name, std::uint32_t version) : ItemProviderAddOnBase(std::move(name), version) {}

  std::unique_ptr<Gxt::ItemProvider> CreateItemProvider(Core::ComponentRegistry* components) override {
    return MakeProvider(Core::ComponentAccessor(components));
  }

  /// What it throws becomes the result of GetProvider.
  virtual std::unique_ptr<ItemProviderBase> MakeProvider(const Core::ComponentAccessor& components) = 0;
};

} // namespace Gtob::Gct
