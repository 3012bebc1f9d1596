#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/core/addons/addon.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace GctVirtualRootProvider {

/// Asked at each request, from any thread.
class Condition : public Common::NonCopyable {
public:
  /// While this is false, requests succeed without the item.
  virtual bool IsSatisfied() const = 0;
};

class ConditionFactory : public Common::NonCopyable {
public:
  virtual std::unique_ptr<Condition> Create(Core::ComponentRegistry* components) = 0;
};

/// Its conditions always hold.
std::shared_ptr<ConditionFactory> MakeDefaultConditionFactory();

struct VirtualRootSettings {
  std::string Name; ///< The add-on's.
  Gtob::Gxt::ItemKey RootKey;
  Common::String DisplayName;
  std::uint32_t Version = 1;
  bool SkipParent = false; ///< Gives the item no parent, in place of the agent's root.
};

/// An add-on whose provider shows one item, without attributes, as the entry to a tree that another provider
/// serves. The agent's root key is asked for whenever the provider is created.
std::unique_ptr<Core::Addon>
MakeVirtualRootProviderAddon(const VirtualRootSettings& settings,
                             std::shared_ptr<ConditionFactory> conditions = MakeDefaultConditionFactory());

} // namespace GctVirtualRootProvider
