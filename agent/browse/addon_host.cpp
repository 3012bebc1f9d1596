/*
 * Keeps the add-ons that a plug-in registers and finds among them an item provider by add-on name
 * or a protector by item type. Each lookup goes through the add-ons in the order of their
 * registration and asks them anew, handing over the host's component registry, which must
 * therefore outlive the host.
 */
#include "agent/browse/addon_host.h"

#include <stdexcept>

#include "agent/browse/attributes.h"
#include "core/common/trace.h"

namespace Agent {

using namespace Gtob;

void AddonHost::Register(std::unique_ptr<Core::Addon>& addon) {
  // If this throws, the add-on stays with the caller, since ownership moves only afterwards.
  addon->Initialize({.LoaderProvider = nullptr, .MinimumTraceLevel = Common::TraceLevel::Detail});
  Addons.push_back(std::move(addon));
}

Gxt::ItemProvider& AddonHost::GetProvider(std::string_view addonName) const {
  for (const auto& addon : Addons) {
    // An add-on with the right name but without this interface is passed over.
    auto* source = Common::InterfaceCast<Gxt::ItemProviderAddOn>(*addon);
    if (source && addon->GetName() == addonName) {
      Gxt::ItemProvider* provider = nullptr;
      Common::ThrowIfFailed(source->GetProvider(&Components, provider));
      return *provider;
    }
  }
  throw std::runtime_error("The plug-in has no item provider " + std::string(addonName));
}

Gct::Protector& AddonHost::GetProtector(std::string_view itemType) const {
  for (const auto& addon : Addons) {
    if (Gct::Protector* protector = FindProtector(*addon); protector && GetProtectedType(*protector) == itemType) {
      return *protector;
    }
  }
  throw std::runtime_error("Items of the type " + std::string(itemType) + " have no protector");
}

Gct::Protector* AddonHost::FindProtector(Core::Addon& addon) const {
  Gct::Protector* protector = nullptr;
  // A failed cast leaves the null, while a failure of GetProtector itself is thrown.
  if (auto* source = Common::InterfaceCast<Gct::ProtectionAddon>(addon)) {
    Common::ThrowIfFailed(source->GetProtector(&Components, protector));
  }
  return protector;
}

std::string GetProtectedType(const Gct::Protector& protector) {
  return Common::Utf8FromString(GetAttribute<Common::String>(protector.GetItemType().get(), "ItemType"));
}

} // namespace Agent
