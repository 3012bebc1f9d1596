#include "enterprise/managers/gtob/providers/file_item_provider/common/virtual_root_addon.h"

#include <utility>

#include "enterprise/managers/gtob/gxt/common/item_provider_addon.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/common/one_item_provider.h"
#include "enterprise/managers/gtob/providers/common/root_key_provider.h"

namespace GctVirtualRootProvider {
namespace {

using namespace Gtob::Gct;
using namespace Gtob::Gxt;

class DefaultCondition final : public Condition {
public:
  bool IsSatisfied() const override { return true; }
};

class DefaultConditionFactory final : public ConditionFactory {
public:
  std::unique_ptr<Condition> Create(Core::ComponentRegistry*) override { return std::make_unique<DefaultCondition>(); }
};

/// Named by its display name. Its clones, which the agent gets, are named by their identifier.
class VirtualItem final : public ReadOnlyItem {
public:
  using ReadOnlyItem::ReadOnlyItem;

  ItemName GetName() const override { return ItemName(GetDisplayName()); }
};

class ConditionalProviderStrategy final : public OneItemProviderStrategy::Generic {
public:
  explicit ConditionalProviderStrategy(std::unique_ptr<Condition> condition) : Gate(std::move(condition)) {}

  Common::Error GetItem(const Item& item, const ItemKey& key, ItemConsumer& consumer) const override {
    return Gate->IsSatisfied() ? Generic::GetItem(item, key, consumer) : Common::Success;
  }

  Common::Error FindChild(const Item& item, const ItemKey& parent, const ItemName& name,
                          ItemConsumer& consumer) const override {
    // `item` is a clone, which has lost the name that is to be compared.
    const VirtualItem named(item.GetKey(), item.GetParentKeys(), item.GetDisplayName(), item.GetData());
    return Gate->IsSatisfied() ? Generic::FindChild(named, parent, name, consumer) : Common::Success;
  }

  Common::Error GetChildren(const Item& item, const ItemKey& parent, ItemConsumer& consumer) const override {
    return Gate->IsSatisfied() ? Generic::GetChildren(item, parent, consumer) : Common::Success;
  }

private:
  const std::unique_ptr<Condition> Gate;
};

class VirtualRootProviderAddon final : public ItemProviderAddOnBase {
public:
  VirtualRootProviderAddon(const VirtualRootSettings& settings, std::shared_ptr<ConditionFactory> conditions)
      : ItemProviderAddOnBase(settings.Name, settings.Version), Settings(settings), Conditions(std::move(conditions)) {}

private:
  std::unique_ptr<ItemProvider> CreateItemProvider(Core::ComponentRegistry* components) override {
    std::vector<ItemKey> parentKeys;
    std::vector<std::string> parentTypes;
    if (!Settings.SkipParent) {
      const auto* agentRoot =
          Core::ComponentAccessor(components).Get<RootKeyProviderComponent>(RootKeyProviderComponent::ComponentId);
      parentKeys.push_back(agentRoot->GetRootKey());
      parentTypes.push_back(parentKeys.back().GetType());
    }
    auto item = std::make_unique<VirtualItem>(Settings.RootKey, std::move(parentKeys), Settings.DisplayName, nullptr);
    auto type = std::make_shared<ItemType>(Settings.RootKey.GetType(), false, std::move(parentTypes), nullptr);
    auto strategy = std::make_unique<ConditionalProviderStrategy>(Conditions->Create(components));
    auto content = std::make_unique<OneItemContentProvider::Immediate>(std::move(item), std::move(type));
    return std::make_unique<OneItemProvider>(std::move(content), std::move(strategy));
  }

  const VirtualRootSettings Settings;
  const std::shared_ptr<ConditionFactory> Conditions;
};

} // namespace

std::shared_ptr<ConditionFactory> MakeDefaultConditionFactory() { return std::make_shared<DefaultConditionFactory>(); }

std::unique_ptr<Core::Addon> MakeVirtualRootProviderAddon(const VirtualRootSettings& settings,
                                                          std::shared_ptr<ConditionFactory> conditions) {
  return std::make_unique<VirtualRootProviderAddon>(settings, std::move(conditions));
}

} // namespace GctVirtualRootProvider
