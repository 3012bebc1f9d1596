#pragma once

#include <memory>

#include "enterprise/common/async/service/service.h"
#include "enterprise/managers/gtob/providers/common/named_item_provider_addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/limits.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy.h"

namespace GctFileItemProvider {

/// Shows the contents of the agent's file systems as items.
///
/// A request finds its file system on the caller's thread; a Common::Error there completes the handler at
/// once. Everything else runs on the service, where a failure of the file system becomes an error item.
/// A running request refers to nothing of the provider.
class FileItemProvider : public Gct::ItemProviderBase, public FileManagement::Addon::VfsRegistry {
public:
  /// `service` and `factory` are the agent's. Without a service, every request for items fails.
  FileItemProvider(Async::Service* service, Por::Construction::UnitFactory* factory,
                   std::shared_ptr<ResolveStrategy> strategy);

  std::shared_ptr<Async::Job> EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer,
                                                 Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetItem(const Gxt::ItemKey& key, const Gxt::RequestContext& context,
                                      Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetItemAndSubscribe(const Gxt::ItemKey& key, const Gxt::RequestContext& context,
                                                  Gxt::ItemConsumer& consumer,
                                                  std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                  Async::ActionHandler& handler) override;

  /// Not supported: always fails with 0x1C30005.
  std::shared_ptr<Async::Job> FindChild(const Gxt::ItemKey& parent, const Gxt::ItemName& name,
                                        const Gxt::RequestContext& context, Gxt::ItemConsumer& consumer,
                                        Async::ActionHandler& handler) override;

  std::shared_ptr<Async::Job> GetChildren(const Gxt::ItemKey& parent, const Gxt::RequestContext& context,
                                          Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) override;

  /// Delivers the first page, and leaves the others to the subscription. Where GetChildren would complete
  /// the handler at once, this throws the error and leaves `subscription` alone.
  std::shared_ptr<Async::Job> GetChildrenAndSubscribe(const Gxt::ItemKey& parent, const Gxt::RequestContext& context,
                                                      Gxt::ItemConsumer& consumer,
                                                      std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                      Async::ActionHandler& handler) override;

protected:
  /// Empty for every path.
  virtual FileManagement::Addon::Credentials GetCredentials(const Common::String& path,
                                                            const Gxt::RequestContext& context) const;

private:
  /// Reached through VfsRegistry, and only before the first request.
  void RegisterVfs(const std::shared_ptr<FileManagement::Vfs>& vfs) override;

  Async::Service& RequireService() const;
  std::unique_ptr<Gct::ItemIterator> MakeChildrenIterator(const Gxt::ItemKey& parent,
                                                          const Gxt::RequestContext& context) const;
  std::shared_ptr<Async::Job> ProvideItems(const std::shared_ptr<Gct::ItemIterator>& iterator,
                                           Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) const;

  Async::Service* const Service;
  Por::Construction::UnitFactory* const Factory;
  const std::shared_ptr<ResolveStrategy> Strategy;
  FileManagement::Addon::VfsRegistryHelper Registry;
};

} // namespace GctFileItemProvider
