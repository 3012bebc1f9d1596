#pragma once

#include <memory>

#include "enterprise/core/addons/addon_impl.h"
#include "enterprise/managers/gtob/gxt/item_provider.h"

namespace Gtob::Gxt {

/// Creates the provider on the first request and keeps it. After a failure the next request tries again.
class ItemProviderAddOnBase : public Core::AddOnImplBase<ItemProviderAddOn> {
public:
  /// A Common::Error or a standard exception of the creation becomes the result; any other is passed on.
  Common::Error GetProvider(Core::ComponentRegistry* components, ItemProvider*& provider) override;
  void ReleaseProvider() override;

protected:
  using AddOnImplBase::AddOnImplBase;

  virtual std::unique_ptr<ItemProvider> CreateItemProvider(Core::ComponentRegistry* components) = 0;

private:
  std::unique_ptr<ItemProvider> Provider;
};

} // namespace Gtob::Gxt
