#include <gmock/gmock.h>

#include "enterprise/common/async/error.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/common/item_attribute_builder.h"
#include "enterprise/managers/gtob/providers/common/item_providing_work.h"
#include "enterprise/managers/gtob/providers/common/named_item_provider_addon.h"
#include "enterprise/managers/gtob/providers/common/one_item_provider.h"
#include "tests/support/items.h"
#include "tests/support/manual_action.h"
#include "tests/support/service.h"

namespace Gtob::Gct {
namespace {

using namespace Gxt;
using namespace Testing;
using Async::ActionHandler;
using JobPointer = std::shared_ptr<Async::Job>;

const ItemKey Key = MakeKey(u"id");
const ItemKey Parent = MakeKey(u"parent");

std::unique_ptr<Item> MakeItem() {
  return std::make_unique<ReadOnlyItem>(Key, std::vector{MakeKey(u"other"), Parent}, u"shown", nullptr);
}

/// Gives `Count` items and then `End`, and calls `During` inside each call.
struct CountingIterator final : ItemIterator {
  Common::Error Next(std::unique_ptr<Item>& item) override {
    During(++Calls);
    if (Calls > Count) {
      return End;
    }
    item = MakeItem();
    return Common::Success;
  }

  void TakeBack(std::unique_ptr<Item> item) override { TakenBack += item ? 1U : 0U; }

  std::size_t Count = 0;
  Common::Error End;
  std::function<void(std::size_t call)> During = [](std::size_t) {};
  std::size_t Calls = 0;
  std::size_t TakenBack = 0;
};

TEST(ItemsProvidingWork, PullsNothingAfterTheEndAFailureAStopOrACancel) {
  const struct {
    std::size_t Items;
    std::uint32_t End;
    std::size_t StopAt;
    std::size_t CancelAt;
    std::size_t CancelInNext;
    std::size_t Delivered;
    std::size_t Calls;
    std::size_t TakenBack;
    Codes Result;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 1, 0, {}},         {2, 7, 0, 0, 0, 2, 3, 0, {7}},        {5, 0, 1, 0, 0, 1, 1, 0, {}},
      {5, 0, 0, 2, 0, 2, 2, 0, {0xF90002}}, {5, 0, 0, 0, 3, 2, 3, 1, {0xF90002}},
  };
  for (const auto& c : cases) {
    const auto iterator = std::make_shared<CountingIterator>();
    iterator->Count = c.Items;
    iterator->End = MakeError(c.End);
    JobPointer job;
    iterator->During = [&](std::size_t call) {
      if (call == c.CancelInNext) {
        job->Cancel();
      }
    };
    ItemRecorder consumer;
    consumer.ShallStop = [&](std::size_t count) {
      if (count == c.CancelAt) {
        job->Cancel();
      }
      return count == c.StopAt;
    };
    RecordingHandler handler;
    {
      const ServiceBlocker untilTheJobIsKnown;
      job = RunQuantumWork(*Async::GetService(), std::make_unique<ItemsProvidingWork>(iterator, consumer), handler);
    }
    EXPECT_EQ(CodesOf(handler.Wait()), c.Result);
    EXPECT_EQ(consumer.Items.size(), c.Delivered);
    EXPECT_EQ(iterator->Calls, c.Calls);
    EXPECT_EQ(iterator->TakenBack, c.TakenBack);
  }
}

TEST(ItemsProvidingWork, RefusesAnEmptyIterator) {
  ItemRecorder consumer;
  const auto shared = Thrown([&] { ItemsProvidingWork(std::shared_ptr<ItemIterator>(), consumer); });
  const auto owned = Thrown([&] { ItemsProvidingWork(std::unique_ptr<ItemIterator>(), consumer); });
  ASSERT_TRUE(shared.Is(0x1C30006) && owned.Is(0x1C30006));
  EXPECT_EQ(shared.GetRecord()->LineTag, 0xA4A4A00D9EC24CC5);
  EXPECT_EQ(owned.GetRecord()->LineTag, 0xA4A4A00D9EC24CCF);
}

TEST(CompositeItemAttributeBuilder, AppliesDepthFirstInOrder) {
  struct Named final : ItemAttributeBuilder {
    Named(std::string& log, char name) : Log(log), Name(name) {}
    void Build(Por::Construction::Unit&) const override { Log += Name; }
    std::string& Log;
    char Name;
  };
  std::string log;
  const auto x = std::make_shared<Named>(log, 'x');
  const auto inner = std::make_shared<CompositeItemAttributeBuilder>();
  inner->Add(x);
  inner->Add(nullptr);
  inner->Add(std::make_shared<Named>(log, 'y'));
  CompositeItemAttributeBuilder outer;
  outer.Add(inner);
  outer.Add(x);
  outer.Build(*Por::DefaultUnitFactory().CreateComposite());
  EXPECT_EQ(log, "xyx");
}

struct ScriptedContent final : OneItemProvider::ContentProvider {
  JobPointer EnumerateItemTypes(ItemTypeConsumer&, ActionHandler& handler) override {
    return Async::ImmediateSuccess(handler);
  }
  JobPointer GetContent(ItemConsumer& consumer, ActionHandler& handler) const override {
    return Get(consumer, handler);
  }

  std::function<JobPointer(ItemConsumer&, ActionHandler&)> Get;
};

std::unique_ptr<ItemProvider> MakeProvider(std::function<JobPointer(ItemConsumer&, ActionHandler&)> getContent) {
  auto content = std::make_unique<ScriptedContent>();
  content->Get = std::move(getContent);
  return std::make_unique<OneItemProvider>(std::move(content), std::make_unique<OneItemProviderStrategy::Generic>());
}

class OneItemProviderTest : public testing::TestWithParam<Completion> {
protected:
  /// A provider whose content hands over the item if `hasItem`, and then completes with `result`.
  static std::unique_ptr<ItemProvider> Serve(bool hasItem, const Common::Error& result) {
    return MakeProvider([=, where = GetParam()](ItemConsumer& consumer, ActionHandler& handler) {
      return Complete(
          where, [=, &consumer] { return hasItem && consumer.Consume(MakeItem()), result; }, handler);
    });
  }

  void TearDown() override { Agent::DrainAsyncService(); }
};

TEST_P(OneItemProviderTest, AnswersOnlyWhereTheItemFits) {
  const auto provider = Serve(true, Common::Success);
  const auto count = [](auto request) {
    ItemRecorder consumer;
    EXPECT_EQ(ResultOf([&](ActionHandler& handler) { return request(consumer, handler); }), Common::Success);
    return consumer.Items.size();
  };
  for (const ItemKey& key : {Key, Parent}) {
    const std::size_t asItem = key == Key ? 1 : 0;
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->GetItem(key, Context, c, h); }), asItem);
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->GetChildren(key, Context, c, h); }), 1 - asItem);
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->FindChild(key, ItemName(u"id"), Context, c, h); }),
              1 - asItem);
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->FindChild(key, ItemName(u"shown"), Context, c, h); }), 0U);

    std::unique_ptr<ItemUpdateSubscription> first;
    std::unique_ptr<ItemUpdateSubscription> second;
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->GetItemAndSubscribe(key, Context, c, first, h); }),
              asItem);
    EXPECT_EQ(count([&](auto& c, auto& h) { return provider->GetChildrenAndSubscribe(key, Context, c, second, h); }),
              1 - asItem);
    EXPECT_TRUE(first && second);
  }
}

TEST_P(OneItemProviderTest, ReportsFailuresOfBothSteps) {
  ItemRecorder consumer;
  const auto getItem = [&](const std::unique_ptr<ItemProvider>& provider) {
    return ResultOf([&](ActionHandler& handler) { return provider->GetItem(Key, Context, consumer, handler); });
  };
  EXPECT_TRUE(HasCode(getItem(Serve(true, MakeError(7))), 7));
  EXPECT_TRUE(getItem(Serve(false, Common::Success)).Failed());
  EXPECT_TRUE(consumer.Items.empty());

  consumer.ShallStop = [](std::size_t) -> bool { throw MakeError(8); };
  EXPECT_EQ(CodesOf(getItem(Serve(true, Common::Success))), (Codes{0xF90004, 0xF9000B, 8}));
}

INSTANTIATE_TEST_SUITE_P(, OneItemProviderTest, testing::Values(Completion::InsideTheCall, Completion::OnTheService));

TEST(OneItemProvider, SlowFetchSurvivesADroppedJobAndCanBeCancelled) {
  ManualAction fetch;
  ItemConsumer* bridge = nullptr;
  const auto provider = MakeProvider([&](ItemConsumer& consumer, ActionHandler& handler) {
    bridge = &consumer;
    return fetch.Execute(handler);
  });
  ItemRecorder consumer;

  RecordingHandler dropped;
  provider->GetItem(ItemKey(Key), Context, consumer, dropped);
  bridge->Consume(MakeItem());
  fetch.Complete();
  EXPECT_EQ(dropped.GetResult(), Common::Success);

  RecordingHandler cancelled;
  provider->GetItem(Key, Context, consumer, cancelled)->Cancel();
  EXPECT_TRUE(Async::IsCancelled(cancelled.GetResult()));
  EXPECT_EQ(consumer.Items.size(), 1U);
}

/// Calls `Prepare`, which may throw, for each provider that it creates.
struct ScriptedAddon final : ItemProviderAddOnBase {
  std::unique_ptr<ItemProvider> CreateItemProvider(Core::ComponentRegistry*) override {
    Prepare();
    return MakeProvider({});
  }

  std::function<void()> Prepare;
};

TEST(ItemProviderAddOn, KeepsItsProviderUntilItIsReleased) {
  ScriptedAddon addon;
  int created = 0;
  addon.Prepare = [&] { ++created; };
  auto* source = static_cast<ItemProviderAddOn*>(addon.Cast("PN4Gtob3Gxt17ItemProviderAddOnE"));
  source->ReleaseProvider();

  ItemProvider* first = nullptr;
  ItemProvider* second = nullptr;
  EXPECT_TRUE(source->GetProvider(nullptr, first).Succeeded() && source->GetProvider(nullptr, second).Succeeded());
  EXPECT_TRUE(first && first == second && created == 1);
  source->ReleaseProvider();
  EXPECT_TRUE(source->GetProvider(nullptr, second).Succeeded() && created == 2);
}

TEST(ItemProviderAddOn, TurnsExceptionsIntoResultsAndTriesAgain) {
  ScriptedAddon addon;
  ItemProvider* provider = nullptr;
  const auto failWith = [&](auto exception) {
    addon.Prepare = [&] { throw exception; };
    return addon.GetProvider(nullptr, provider);
  };
  EXPECT_EQ(CodesOf(failWith(MakeError(7))), Codes{7});

  const Common::Error noMemory = failWith(std::bad_alloc());
  EXPECT_EQ(CodesOf(noMemory), (Codes{0x40006, 0x14B0001}));
  EXPECT_EQ(noMemory.GetRecord()->LineTag, 0x575A120DC3CE465FU);
  EXPECT_EQ(MessageOf(noMemory.GetCause()), std::bad_alloc().what());

  const Common::Error other = failWith(std::runtime_error("abc"));
  EXPECT_EQ(CodesOf(other), Codes{0x14B0001});
  EXPECT_EQ(other.GetRecord()->LineTag, 0x575A120DC3CE4663U);
  EXPECT_EQ(MessageOf(other), "abc");

  EXPECT_THROW(static_cast<void>(failWith(1)), int);
  EXPECT_EQ(provider, nullptr);
}

} // namespace
} // namespace Gtob::Gct
