#include "enterprise/managers/gtob/providers/common/item_providing_work.h"

#include <utility>

namespace Gtob::Gct {
namespace {

constexpr Common::SourceFile File{"enterprise/managers/gtob/providers/common/impl/item_providing_work",
                                  0xA4A4A00D9EC24C7F};

enum class Code : std::uint32_t { NoIterator = 0x1C30006 };

std::shared_ptr<ItemIterator> Required(std::shared_ptr<ItemIterator> iterator, std::uint32_t line) {
  if (!iterator) {
    throw Common::Error(Code::NoIterator, File.Site("ItemsProvidingWork", line));
  }
  return iterator;
}

} // namespace

ItemsProvidingWork::ItemsProvidingWork(const std::shared_ptr<ItemIterator>& iterator, Gxt::ItemConsumer& consumer)
    : Consumer(consumer), Iterator(Required(iterator, 70)) {}

ItemsProvidingWork::ItemsProvidingWork(std::unique_ptr<ItemIterator> iterator, Gxt::ItemConsumer& consumer)
    : Consumer(consumer), Iterator(Required(std::move(iterator), 80)) {}

Common::Error ItemsProvidingWork::Execute(Async::QuantumProcessor& processor) {
  for (bool stop = false; !stop;) {
    std::unique_ptr<Gxt::Item> item;
    if (Common::Error result = Iterator->Next(item); result.Failed() || !item) {
      return result;
    }
    const auto deliver = [&] { return ProvideItem(std::move(item), stop); };
    if (Common::Error result = Async::RunQuantum(processor, deliver); result.Failed()) {
      if (item) { // A cancel came before the quantum ran.
        Iterator->TakeBack(std::move(item));
      }
      return result;
    }
  }
  return Common::Success;
}

Common::Error ItemsProvidingWork::ProvideItem(std::unique_ptr<Gxt::Item> item, bool& stop) {
  stop = Consumer.Consume(std::move(item));
  return Common::Success;
}

} // namespace Gtob::Gct
