#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/paged_items.h"

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/common/async/service/quantum_work.h"

namespace GctFileItemProvider {
namespace {

using Gtob::Gxt::Item;
using Gtob::Gxt::ItemConsumer;

/// Shares the iterator, so that the subscription may go while the page is under way.
class PagedItemIterationWork final : public Async::QuantumWork {
public:
  PagedItemIterationWork(ItemConsumer& consumer, std::shared_ptr<PagedItemIterator> pages)
      : Consumer(consumer), Pages(std::move(pages)) {}

  Common::Error Execute(Async::QuantumProcessor& processor) override {
    return Async::RunQuantum(processor, [this] { return DeliverPage(); });
  }

private:
  Common::Error DeliverPage() {
    Pages->ResetPage();
    while (!Pages->IsPageDone() && Pages->HasMore()) {
      std::unique_ptr<Item> item;
      if (Common::Error result = Pages->Next(item); result.Failed()) {
        return result;
      }
      if (item) {
        Consumer.Consume(std::move(item));
      }
    }
    return Common::Success;
  }

  ItemConsumer& Consumer;
  const std::shared_ptr<PagedItemIterator> Pages;
};

} // namespace

Common::Error PagedItemIterator::Next(std::unique_ptr<Item>& item) {
  item.reset();
  if (IsPageDone()) {
    return Common::Success;
  }
  if (TakenBack) {
    item = std::move(TakenBack);
  } else if (Common::Error result = Inner->Next(item); result.Failed()) {
    return result;
  }
  ++Count;
  More = More && item;
  return Common::Success;
}

void PagedItemIterator::TakeBack(std::unique_ptr<Item> item) {
  if (item && Count > 0) {
    --Count;
  }
  TakenBack = std::move(item);
}

std::shared_ptr<Async::Job> PagedItemSubscription::Subscribe(ItemConsumer& consumer, Async::ActionHandler& handler) {
  try {
    if (!Pages->HasMore()) {
      return Idle.Subscribe(consumer, handler);
    }
    return Async::RunQuantumWork(Service, std::make_unique<PagedItemIterationWork>(consumer, Pages), handler);
  } catch (const Common::Error& error) {
    return Async::ImmediateResult(error, handler);
  }
}

} // namespace GctFileItemProvider
