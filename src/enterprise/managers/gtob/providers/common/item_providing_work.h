#pragma once

#include <memory>

#include "enterprise/common/async/service/quantum_work.h"
#include "enterprise/managers/gtob/providers/common/item_iterator.h"

namespace Gtob::Gct {

class ItemsProvidingWorkBase : public Async::QuantumWork {
protected:
  /// One quantum: delivers `item`, and sets `stop` if no more are wanted.
  virtual Common::Error ProvideItem(std::unique_ptr<Gxt::Item> item, bool& stop) = 0;
};

/// Hands an iterator's items to a consumer, one quantum each, so that a cancel takes effect between two
/// items. It ends with the iteration, at a failure, or when the consumer asks it to, and catches nothing.
/// An item that a cancel keeps from the consumer goes back to the iterator (ItemIterator::TakeBack).
class ItemsProvidingWork : public ItemsProvidingWorkBase {
public:
  /// `consumer` must live while the work runs. Both throw 0x1C30006 for an empty iterator.
  ItemsProvidingWork(const std::shared_ptr<ItemIterator>& iterator, Gxt::ItemConsumer& consumer);
  ItemsProvidingWork(std::unique_ptr<ItemIterator> iterator, Gxt::ItemConsumer& consumer);

  Common::Error Execute(Async::QuantumProcessor& processor) override;

protected:
  Common::Error ProvideItem(std::unique_ptr<Gxt::Item> item, bool& stop) override;

private:
  Gxt::ItemConsumer& Consumer;
  const std::shared_ptr<ItemIterator> Iterator;
};

} // namespace Gtob::Gct
