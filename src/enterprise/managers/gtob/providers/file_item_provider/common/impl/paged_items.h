#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "enterprise/common/async/service/service.h"
#include "enterprise/managers/gtob/providers/common/idle_subscription.h"
#include "enterprise/managers/gtob/providers/common/item_iterator.h"

namespace GctFileItemProvider {

/// Cuts an iteration into pages: it ends after each page, until it is told to begin the next. An item taken
/// back leaves its page and is the next one given, so no item is lost or given twice over all pages.
class PagedItemIterator final : public Gtob::Gct::ItemIterator {
public:
  PagedItemIterator(std::unique_ptr<ItemIterator> inner, std::uint32_t pageSize)
      : Inner(std::move(inner)), PageSize(pageSize) {}

  Common::Error Next(std::unique_ptr<Gtob::Gxt::Item>& item) override;
  void TakeBack(std::unique_ptr<Gtob::Gxt::Item> item) override;

  void ResetPage() { Count = 0; }
  bool IsPageDone() const { return Count == PageSize; }
  /// True until the end of the inner iteration has been met, so the last page may turn out empty.
  bool HasMore() const { return More; }

private:
  const std::unique_ptr<ItemIterator> Inner;
  const std::uint32_t PageSize;
  std::uint32_t Count = 0; ///< The calls answered in this page, less the items taken back.
  bool More = true;
  std::unique_ptr<Gtob::Gxt::Item> TakenBack;
};

/// Each Subscribe delivers the next page whole, on a thread of the service: neither a cancel nor the
/// consumer's answer cuts it short. After the last page the subscription is idle.
class PagedItemSubscription final : public Gtob::Gxt::ItemUpdateSubscription {
public:
  PagedItemSubscription(Async::Service& service, std::shared_ptr<PagedItemIterator> pages)
      : Service(service), Pages(std::move(pages)) {}

  std::shared_ptr<Async::Job> Subscribe(Gtob::Gxt::ItemConsumer& consumer, Async::ActionHandler& handler) override;

private:
  Async::Service& Service;
  Gtob::Gct::IdleSubscription Idle;
  const std::shared_ptr<PagedItemIterator> Pages;
};

} // namespace GctFileItemProvider
