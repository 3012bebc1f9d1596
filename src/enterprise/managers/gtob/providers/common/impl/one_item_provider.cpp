#include "enterprise/managers/gtob/providers/common/one_item_provider.h"

#include <algorithm>
#include <utility>

#include "enterprise/common/async/action_adaptor.h"
#include "enterprise/common/async/future.h"
#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/journal.h"
#include "enterprise/common/async/synchronous_action.h"
#include "enterprise/managers/gtob/providers/common/idle_subscription.h"

namespace Gtob::Gct {
namespace {

using Gxt::Item;
using Gxt::ItemConsumer;
using Gxt::ItemKey;
using Gxt::RequestContext;
using ItemFuture = Async::Future<std::shared_ptr<Item>>;
using JobPointer = std::shared_ptr<Async::Job>;

constexpr Common::SourceFile File{"enterprise/managers/gtob/providers/common/impl/one_item_provider"};

enum class Code : std::uint32_t { NoItem = 0x1C30006 };

/// Puts the item that it is given into a future.
class ItemBridge final : public ItemConsumer {
public:
  explicit ItemBridge(const ItemFuture& future) : Future(future) {}

  bool Consume(std::unique_ptr<Item>&& item) override {
    *Future.Storage() = std::move(item);
    return true;
  }

private:
  const ItemFuture Future;
};

/// Runs a journal of two steps: fetch the item, then call `answer` with it. The run keeps the steps, and
/// so the bridge, until `handler` has been completed.
template <typename Answer>
JobPointer RunRequest(const OneItemProvider::ContentProvider& content, Answer answer, Async::ActionHandler& handler) {
  const ItemFuture fetched;
  Async::Journal journal;
  journal.Submit(Async::MakeAction([&content, bridge = std::make_shared<ItemBridge>(fetched)](
                                       Async::ActionHandler& step) { return content.GetContent(*bridge, step); }));
  journal.Submit(Async::MakeSynchronousAction([fetched, answer = std::move(answer)]() -> Common::Error {
    const std::shared_ptr<Item>& item = *fetched.Storage();
    if (!item) {
      return {Code::NoItem, "The content provider handed over no item.", File.Site("RunRequest", 1)};
    }
    return answer(*item);
  }));
  return journal.Execute(handler);
}

bool IsChildOf(const Item& item, const ItemKey& parent) {
  const std::vector<ItemKey> parents = item.GetParentKeys();
  return std::ranges::find(parents, parent) != parents.end();
}

Common::Error HandOverIf(bool isAnswer, const Item& item, ItemConsumer& consumer) {
  if (isAnswer) {
    consumer.Consume(item.Clone());
  }
  return Common::Success;
}

} // namespace

OneItemProvider::OneItemProvider(std::unique_ptr<ContentProvider> content, std::unique_ptr<Strategy> strategy)
    : Content(std::move(content)), Answers(std::move(strategy)) {}

JobPointer OneItemProvider::EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer, Async::ActionHandler& handler) {
  return Content->EnumerateItemTypes(consumer, handler);
}

JobPointer OneItemProvider::GetItem(const ItemKey& key, const RequestContext&, ItemConsumer& consumer,
                                    Async::ActionHandler& handler) {
  const auto answer = [this, key, &consumer](const Item& item) { return Answers->GetItem(item, key, consumer); };
  return RunRequest(*Content, answer, handler);
}

JobPointer OneItemProvider::GetItemAndSubscribe(const ItemKey& key, const RequestContext& context,
                                                ItemConsumer& consumer,
                                                std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                Async::ActionHandler& handler) {
  subscription = std::make_unique<IdleSubscription>();
  return GetItem(key, context, consumer, handler);
}

JobPointer OneItemProvider::FindChild(const ItemKey& parent, const Gxt::ItemName& name, const RequestContext&,
                                      ItemConsumer& consumer, Async::ActionHandler& handler) {
  const auto answer = [this, parent, name, &consumer](const Item& item) {
    return Answers->FindChild(item, parent, name, consumer);
  };
  return RunRequest(*Content, answer, handler);
}

JobPointer OneItemProvider::GetChildren(const ItemKey& parent, const RequestContext&, ItemConsumer& consumer,
                                        Async::ActionHandler& handler) {
  const auto answer = [this, parent, &consumer](const Item& item) {
    return Answers->GetChildren(item, parent, consumer);
  };
  return RunRequest(*Content, answer, handler);
}

JobPointer OneItemProvider::GetChildrenAndSubscribe(const ItemKey& parent, const RequestContext& context,
                                                    ItemConsumer& consumer,
                                                    std::unique_ptr<Gxt::ItemUpdateSubscription>& subscription,
                                                    Async::ActionHandler& handler) {
  subscription = std::make_unique<IdleSubscription>();
  return GetChildren(parent, context, consumer, handler);
}

namespace OneItemProviderStrategy {

Common::Error Generic::GetItem(const Item& item, const ItemKey& key, ItemConsumer& consumer) const {
  return HandOverIf(item.GetKey() == key, item, consumer);
}

Common::Error Generic::FindChild(const Item& item, const ItemKey& parent, const Gxt::ItemName& name,
                                 ItemConsumer& consumer) const {
  return HandOverIf(IsChildOf(item, parent) && item.GetName() == name, item, consumer);
}

Common::Error Generic::GetChildren(const Item& item, const ItemKey& parent, ItemConsumer& consumer) const {
  return HandOverIf(IsChildOf(item, parent), item, consumer);
}

} // namespace OneItemProviderStrategy

namespace OneItemContentProvider {

Immediate::Immediate(std::unique_ptr<Gxt::Item> item, std::shared_ptr<Gxt::ItemType> type)
    : Item(std::move(item)), Type(std::move(type)) {}

JobPointer Immediate::EnumerateItemTypes(Gxt::ItemTypeConsumer& consumer, Async::ActionHandler& handler) {
  consumer.Consume(Type);
  return Async::ImmediateSuccess(handler);
}

JobPointer Immediate::GetContent(ItemConsumer& consumer, Async::ActionHandler& handler) const {
  consumer.Consume(Item->Clone());
  return Async::ImmediateSuccess(handler);
}

} // namespace OneItemContentProvider
} // namespace Gtob::Gct
