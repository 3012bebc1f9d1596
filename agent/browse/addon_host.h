#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "enterprise/core/addons/addon.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"
#include "enterprise/managers/gtob/protection/protector.h"

namespace Agent {

/// The registry of add-ons: initialises and keeps each, and finds what they offer. One thread at a time.
/// Every request must have been completed before it is destroyed.
class AddonHost final : public Core::AddonRegistry {
public:
  /// `components` is not owned.
  explicit AddonHost(Core::ComponentRegistry& components) : Components(components) {}

  void Register(std::unique_ptr<Core::Addon>& addon) override;

  const std::vector<std::unique_ptr<Core::Addon>>& GetAddons() const { return Addons; }

  /// Each throws the add-on's Common::Error, or std::runtime_error if there is no such add-on.
  Gtob::Gxt::ItemProvider& GetProvider(std::string_view addonName) const;
  Gtob::Gct::Protector& GetProtector(std::string_view itemType) const;

  /// Null if `addon` is of another kind.
  Gtob::Gct::Protector* FindProtector(Core::Addon& addon) const;

private:
  Core::ComponentRegistry& Components;
  std::vector<std::unique_ptr<Core::Addon>> Addons;
};

/// The name of the item type that `protector` protects.
std::string GetProtectedType(const Gtob::Gct::Protector& protector);

} // namespace Agent
