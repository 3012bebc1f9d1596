#pragma once

#include <memory>

#include "enterprise/managers/gtob/gxt/item_provider.h"

namespace Gtob::Gct {

/// Serves exactly one item, which never changes. Each request fetches it from the content provider and
/// lets the strategy decide whether it is the answer.
class OneItemProvider : public Gxt::ItemProvider {
public:
  /// Called from any number of threads at once, under the rules of Gxt::ItemProvider.
  class ContentProvider : public Common::NonCopyable {
  public:
    virtual std::shared_ptr<Async::Job> EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer,
                                                           Async::ActionHandler& handler) = 0;
    /// Hands over the item before it succeeds; otherwise the request fails.
    virtual std::shared_ptr<Async::Job> GetContent(Gxt::ItemConsumer& consumer,
                                                   Async::ActionHandler& handler) const = 0;
  };

  /// Answers a request by handing items to the consumer, or none. Called from any number of threads at once.
  class Strategy : public Common::NonCopyable {
  public:
    virtual Common::Error GetItem(const Gxt::Item& item, const Gxt::ItemKey& key,
                                  Gxt::ItemConsumer& consumer) const = 0;
    virtual Common::Error FindChild(const Gxt::Item& item, const Gxt::ItemKey& parent, const Gxt::ItemName& name,
                                    Gxt::ItemConsumer& consumer) const = 0;
    virtual Common::Error GetChildren(const Gxt::Item& item, const Gxt::ItemKey& parent,
                                      Gxt::ItemConsumer& consumer) const = 0;
  };

  /// Neither is empty.
  OneItemProvider(std::unique_ptr<ContentProvider> content, std::unique_ptr<Strategy> strategy);

  std::shared_ptr<Async::Job> EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer,
                                                 Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetItem(const Gxt::ItemKey& key, const Gxt::RequestContext& context,
                                      Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetItemAndSubscribe(const Gxt::ItemKey& key, const Gxt::RequestContext& context,
                                                  Gxt::ItemConsumer& consumer,
                                                  std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                  Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> FindChild(const Gxt::ItemKey& parent, const Gxt::ItemName& name,
                                        const Gxt::RequestContext& context, Gxt::ItemConsumer& consumer,
                                        Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetChildren(const Gxt::ItemKey& parent, const Gxt::RequestContext& context,
                                          Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetChildrenAndSubscribe(const Gxt::ItemKey& parent, const Gxt::RequestContext& context,
                                                      Gxt::ItemConsumer& consumer,
                                                      std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                      Async::ActionHandler& handler) override;

private:
  const std::unique_ptr<ContentProvider> Content;
  const std::unique_ptr<Strategy> Answers;
};

namespace OneItemProviderStrategy {

/// Hands over a clone of the item where its key, its parent keys and its name say that it is the answer.
class Generic : public OneItemProvider::Strategy {
public:
  Common::Error GetItem(const Gxt::Item& item, const Gxt::ItemKey& key, Gxt::ItemConsumer& consumer) const override;
  Common::Error FindChild(const Gxt::Item& item, const Gxt::ItemKey& parent, const Gxt::ItemName& name,
                          Gxt::ItemConsumer& consumer) const override;
  Common::Error GetChildren(const Gxt::Item& item, const Gxt::ItemKey& parent,
                            Gxt::ItemConsumer& consumer) const override;
};

} // namespace OneItemProviderStrategy

namespace OneItemContentProvider {

/// Hands over a clone of a ready-made item, or its type, before it returns.
class Immediate final : public OneItemProvider::ContentProvider {
public:
  Immediate(std::unique_ptr<Gxt::Item> item, std::shared_ptr<Gxt::ItemType> type);

  std::shared_ptr<Async::Job> EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer,
                                                 Async::ActionHandler& handler) override;
  std::shared_ptr<Async::Job> GetContent(Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) const override;

private:
  const std::unique_ptr<Gxt::Item> Item;
  const std::shared_ptr<Gxt::ItemType> Type;
};

} // namespace OneItemContentProvider
} // namespace Gtob::Gct
