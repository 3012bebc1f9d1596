#include <gmock/gmock.h>

#include "enterprise/common/async/error.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/managers/gtob/protection/computer_protector/addon.h"
#include "enterprise/managers/gtob/protection/supplementary/customizable_protector.h"
#include "enterprise/managers/gtob/protection/supplementary/policy_based_selection.h"
#include "tests/support/items.h"
#include "tests/support/manual_action.h"
#include "tests/support/service.h"
#include "tests/support/trace_recorder.h"

namespace Gtob::Gct {
namespace {

using namespace Testing;
using Async::ActionHandler;
using Gxt::ItemKey;
using JobPointer = std::shared_ptr<Async::Job>;
using UnitPointer = std::shared_ptr<const Por::View::Unit>;

const Common::Guid Id{1, 2, 3, {}};

struct InputSelection final : Selection {
  JobPointer Include(const ItemKey& key, const UnitPointer& attributes, ActionHandler& handler) override {
    Included.emplace_back(key, attributes);
    return Answer(handler);
  }
  Common::Error Reserved3(void* first, void* second) override {
    Arguments.insert(Arguments.end(), {first, second});
    return MakeError(3);
  }
  void Reserved4(void* argument) override { Arguments.push_back(argument); }

  std::function<JobPointer(ActionHandler&)> Answer = &Async::ImmediateSuccess;
  std::vector<std::pair<ItemKey, UnitPointer>> Included;
  std::vector<void*> Arguments;
};

struct ScriptedPolicy final : SelectionPolicy {
  JobPointer Check(const ItemKey&, const UnitPointer&, CheckResult& result, ActionHandler& handler) const override {
    result = Verdict;
    return Answer(handler);
  }

  CheckResult Verdict;
  std::function<JobPointer(ActionHandler&)> Answer = &Async::ImmediateSuccess;
};

TEST(PolicyBasedSelection, IncludesUnlessThereIsAnObjection) {
  const struct {
    std::uint32_t Check, Flag, Reason, Input;
    bool Reaches;
    std::uint32_t Result;
  } cases[] = {
      {0, 0, 0, 0, true, 0}, {1, 1, 2, 0, false, 1}, {0, 1, 2, 0, false, 2},
      {0, 1, 0, 0, true, 0}, {0, 0, 2, 0, true, 0},  {0, 0, 0, 3, true, 3},
  };
  const UnitPointer attributes = Por::DefaultUnitFactory().CreateComposite();
  for (const Completion where : {Completion::InsideTheCall, Completion::OnTheService}) {
    for (const auto& c : cases) {
      const TraceRecorder trace;
      ScriptedPolicy policy;
      policy.Verdict = {c.Flag, MakeError(c.Reason)};
      policy.Answer = [&](ActionHandler& handler) {
        return Complete(
            where, [&] { return MakeError(c.Check); }, handler);
      };
      InputSelection input;
      input.Answer = [&](ActionHandler& handler) {
        return Complete(
            where, [&] { return MakeError(c.Input); }, handler);
      };

      PolicyBasedSelection selection(policy, input);
      bool completedInside = false;
      const auto result = ResultOf([&](auto& handler) {
        JobPointer job = selection.Include(MakeKey(u"the id"), attributes, handler);
        completedInside = handler.IsCompleted();
        return job;
      });
      Agent::DrainAsyncService();
      EXPECT_TRUE(completedInside || where == Completion::OnTheService);

      EXPECT_EQ(CodesOf(result), CodesOf(MakeError(c.Result)));
      EXPECT_EQ(input.Included, std::vector(c.Reaches ? 1 : 0, std::pair(MakeKey(u"the id"), attributes)));
      ASSERT_EQ(trace.GetRecords().size(), result.Failed() ? 1U : 0U);
      for (const Agent::TraceRecord& record : trace.GetRecords()) {
        EXPECT_EQ(record.Level, 1);
        EXPECT_EQ(CodesOf(record.Error), (Codes{0x133003D, c.Result}));
        EXPECT_EQ(record.Error.GetRecord()->LineTag, 0x85DF08C45E1E06B3);
        EXPECT_THAT(MessageOf(record.Error), testing::HasSubstr("the id"));
      }
    }
  }
}

/// An include whose check and inclusion the test completes by hand.
struct ManualInclusion {
  ManualInclusion() {
    Policy.Answer = [this](ActionHandler& handler) { return Check.Execute(handler); };
    Input.Answer = [this](ActionHandler& handler) { return Include.Execute(handler); };
  }

  JobPointer Start(ActionHandler& handler) {
    return PolicyBasedSelection(Policy, Input).Include(MakeKey(u"id"), nullptr, handler);
  }

  ManualAction Check;
  ManualAction Include;
  ScriptedPolicy Policy;
  InputSelection Input;
};

TEST(PolicyBasedSelection, CancelReachesTheRunningStepAndTheHandlerMayDropTheJob) {
  for (const bool checked : {false, true}) {
    ManualInclusion inclusion;
    JobPointer job;
    RecordingHandler handler([&] { job.reset(); });
    job = inclusion.Start(handler);
    if (checked) {
      inclusion.Check.Complete();
    }
    job->Cancel();
    EXPECT_TRUE(Async::IsCancelled(handler.GetResult()));
    EXPECT_EQ(inclusion.Include.CountCancels(), checked ? 1 : 0);
  }
}

TEST(PolicyBasedSelection, RunsOnAfterTheCallerHasDroppedTheJob) {
  ManualInclusion inclusion;
  RecordingHandler handler;
  static_cast<void>(inclusion.Start(handler));
  EXPECT_TRUE(inclusion.Check.Complete());
  EXPECT_FALSE(handler.IsCompleted());
  EXPECT_TRUE(inclusion.Include.Complete(MakeError(3)));
  EXPECT_EQ(handler.GetResult(), MakeError(3));
}

TEST(Protector, SelectionsPassEverythingOnToTheInput) {
  CustomizableProtector plain(Id, nullptr, nullptr);
  CustomizableProtectorAggregator checking(
      Id, nullptr,
      MakeInputHoldingSelectionFactory(std::make_unique<ScriptedPolicy>(),
                                       std::make_unique<DelegatingSelectionFactory>()));

  for (Protector* protector : std::initializer_list<Protector*>{&plain, &checking}) {
    InputSelection input;
    const auto selection = protector->CreateSelection(input);
    RecordingHandler included;
    selection->Include(MakeKey(u"id"), nullptr, included);
    EXPECT_EQ(included.GetResult(), Common::Success);
    EXPECT_EQ(input.Included.size(), 1U);

    int a = 0;
    int b = 0;
    EXPECT_EQ(selection->Reserved3(&a, &b), MakeError(3));
    selection->Reserved4(&a);
    EXPECT_THAT(input.Arguments, testing::ElementsAre(&a, &b, &a));

    RecordingHandler run;
    EXPECT_EQ(protector->CreateProtection()->Reserved6(nullptr, nullptr, run), nullptr);
    EXPECT_EQ(run.GetResult(), Common::Success);
  }
}

/// Answers its calls in turn: an error, no protector, and then protectors.
struct FickleFactory final : ComputerProtectorFactory {
  explicit FickleFactory(int& calls) : Calls(calls) {}

  std::unique_ptr<Protector> Create(Core::ComponentRegistry*, const Common::Guid& id,
                                    const UnitPointer& type) override {
    if (++Calls == 1) {
      throw MakeError(7);
    }
    return Calls == 2 ? nullptr : std::make_unique<CustomizableProtector>(id, type, nullptr);
  }

  int& Calls;
};

TEST(ComputerProtectionAddon, TriesUntilItHasAProtectorAndThenKeepsIt) {
  int calls = 0;
  ComputerProtectionAddon addon(Id, "some::type", "TheAddon", std::make_unique<FickleFactory>(calls));
  auto* source = static_cast<ProtectionAddon*>(addon.Cast("PN4Gtob3Gct15ProtectionAddonE"));
  Protector* protector = nullptr;

  const Common::Error failure = source->GetProtector(nullptr, protector);
  EXPECT_EQ(CodesOf(failure), (Codes{0x133003C, 7}));
  EXPECT_EQ(failure.GetRecord()->LineTag, 0xC5FE7782C010978C);
  EXPECT_THAT(MessageOf(failure), testing::HasSubstr("TheAddon"));

  const Common::Error none = source->GetProtector(nullptr, protector);
  EXPECT_EQ(CodesOf(none), Codes{0x133003C});
  EXPECT_EQ(protector, nullptr);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(source->GetProtector(nullptr, protector).Succeeded() && protector);
  }
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(protector->GetId(), Id);
  EXPECT_EQ(Printed(*protector->GetItemType()), "\n  ItemType (Common::String) = some::type\n");

  source->ReleaseProtector();
  EXPECT_TRUE(source->GetProtector(nullptr, protector).Succeeded() && calls == 4);
}

TEST(ComputerProtectionAddon, FailsWithoutAFactory) {
  const TraceRecorder trace;
  Protector* protector = nullptr;
  EXPECT_EQ(CodesOf(ComputerProtectionAddon(Id, "type", "name", nullptr).GetProtector(nullptr, protector)),
            Codes{0x133003C});
  EXPECT_EQ(protector, nullptr);
  EXPECT_THAT(trace.GetAssertions(),
              testing::ElementsAre(
                  "Factory.get(), file enterprise/managers/gtob/protection/computer_protector/addon, line 96"));
}

} // namespace
} // namespace Gtob::Gct
