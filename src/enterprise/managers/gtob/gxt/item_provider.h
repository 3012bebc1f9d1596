#pragma once

#include <memory>

#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/common/async/action.h"
#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/managers/gtob/gxt/item.h"
#include "enterprise/managers/gtob/gxt/item_type.h"

namespace Gtob::Gxt {

/// What the agent knows about a request. The library only passes it on.
struct RequestContext {};

/// Delivers what follows the answer to a request.
class ItemUpdateSubscription : public Common::NonCopyable {
public:
  /// Like a request of ItemProvider. Call it only after the delivery before has been completed.
  /// When nothing more is to come, the job ends only by being cancelled.
  virtual std::shared_ptr<Async::Job> Subscribe(ItemConsumer& consumer, Async::ActionHandler& handler) = 0;
};

/// A source of items. Requests may come from any number of threads at once.
///
/// Unless it throws, a request completes `handler` exactly once, on any thread, possibly before it
/// returns. The provider, the consumer and the handler must live until then. The job serves only to
/// cancel, and may be empty. The subscribing forms replace `subscription` before anything is delivered.
class ItemProvider : public Common::NonCopyable {
public:
  virtual std::shared_ptr<Async::Job> EnumerateItemTypes(ItemTypeConsumer& consumer, Async::ActionHandler& handler) = 0;

  virtual std::shared_ptr<Async::Job> GetItem(const ItemKey& key, const RequestContext& context, ItemConsumer& consumer,
                                              Async::ActionHandler& handler) = 0;
  virtual std::shared_ptr<Async::Job> GetItemAndSubscribe(const ItemKey& key, const RequestContext& context,
                                                          ItemConsumer& consumer,
                                                          std::unique_ptr<ItemUpdateSubscription>& subscription,
                                                          Async::ActionHandler& handler) = 0;

  virtual std::shared_ptr<Async::Job> FindChild(const ItemKey& parent, const ItemName& name,
                                                const RequestContext& context, ItemConsumer& consumer,
                                                Async::ActionHandler& handler) = 0;

  virtual std::shared_ptr<Async::Job> GetChildren(const ItemKey& parent, const RequestContext& context,
                                                  ItemConsumer& consumer, Async::ActionHandler& handler) = 0;
  virtual std::shared_ptr<Async::Job> GetChildrenAndSubscribe(const ItemKey& parent, const RequestContext& context,
                                                              ItemConsumer& consumer,
                                                              std::unique_ptr<ItemUpdateSubscription>& subscription,
                                                              Async::ActionHandler& handler) = 0;
};

/// The kind of add-on that has an item provider. One thread at a time.
class ItemProviderAddOn : private Common::NonCopyable {
public:
  ~ItemProviderAddOn() override = default;

  /// Lends the provider until ReleaseProvider or the add-on's end. A failure leaves `provider` alone.
  virtual Common::Error GetProvider(Core::ComponentRegistry* components, ItemProvider*& provider) = 0;
  virtual void ReleaseProvider() = 0;
};

} // namespace Gtob::Gxt
