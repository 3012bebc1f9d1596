// What a listing costs in the loaded library and the agent's layers, over a file system in memory.

#include <benchmark/benchmark.h>

#include "agent/browse/addon_host.h"
#include "agent/browse/components.h"
#include "agent/browse/plugin.h"
#include "agent/browse/requests.h"
#include "agent/vfs/storage_vfs.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"
#include "tests/support/allocation_faults.h"

namespace {

using namespace Agent;
using namespace Gtob::Gxt;

/// Every directory holds `count` files, whose names have one length.
class MemoryStorage final : public Storage {
public:
  explicit MemoryStorage(std::int64_t count) : Count(count) {}

  Location Locate(std::vector<std::string> elements) override { return elements; }
  Status GetStatus(const Location&) override { return {.IsDirectory = true}; }
  std::unique_ptr<Listing> List(const Location&) override { return std::make_unique<Files>(Count); }

private:
  struct Files final : Listing {
    explicit Files(std::int64_t count) : Left(count) {}

    std::optional<Child> Next() override {
      const Status status{.Size = 0, .ModificationTime = 0};
      return Left > 0 ? std::optional(Child{"file-" + std::to_string(10'000'000 + Left--), status}) : std::nullopt;
    }

    std::int64_t Left;
  };

  const std::int64_t Count;
};

struct ItemCounter final : ItemConsumer {
  bool Consume(std::unique_ptr<Item>&&) override {
    ++Count;
    return false;
  }

  double Count = 0;
};

/// The argument is the size of the directory.
void List(benchmark::State& state, bool firstPageOnly) {
  const Plugin plugin(PLUGIN_PATH);
  Components components(MakeStorageVfs([count = state.range(0)] { return std::make_shared<MemoryStorage>(count); }));
  AddonHost addons(components);
  plugin.LoadAddons(addons);
  ItemProvider& provider = addons.GetProvider("NfsItemProvider");
  const ItemKey key(ItemID(u"nfs://host/share/directory"), GctFileItemProvider::NfsItemType::HumanPath);

  ItemCounter items;
  const std::size_t allocationsBefore = Testing::CountAllocations();
  for ([[maybe_unused]] auto iteration : state) {
    std::unique_ptr<ItemUpdateSubscription> pages;
    ThrowIfFailed(Await([&](Async::ActionHandler& handler) {
      return firstPageOnly ? provider.GetChildrenAndSubscribe(key, {}, items, pages, handler)
                           : provider.GetChildren(key, {}, items, handler);
    }));
  }
  state.counters["allocations/item"] =
      static_cast<double>(Testing::CountAllocations() - allocationsBefore) / items.Count;
  state.counters["time/item"] = {items.Count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert};
}

BENCHMARK_CAPTURE(List, Whole, false)->Arg(50)->Arg(5000)->UseRealTime();
BENCHMARK_CAPTURE(List, FirstPage, true)->Arg(100)->Arg(1'000'000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
