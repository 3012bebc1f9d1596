#include <gmock/gmock.h>

#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/core/addons/addon_impl.h"
#include "enterprise/core/addons/controller.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"
#include "tests/support/trace_recorder.h"

namespace Sample {

struct Greeter : private Common::NonCopyable {
  virtual int Greet() = 0;
};

} // namespace Sample

namespace Core {
namespace {

using namespace Testing;
using testing::HasSubstr;

struct GreeterAddon final : AddOnImplBase<Sample::Greeter> {
  int Greet() override { return 42; }
};

struct GreeterComponent final : Component, Common::DynamicCasterImpl, Sample::Greeter {
  GreeterComponent() { RegisterInterface<Sample::Greeter>(*this); }
  int Greet() override { return 43; }
};

struct Registry final : ComponentRegistry {
  Component* GetComponent(ComponentId id) override { return id == 422 || id == 144 ? &Greeter : nullptr; }
  GreeterComponent Greeter;
};

struct Provider final : AddonLoaderProvider {
  std::shared_ptr<AddonsLoader> GetLoader() override { return nullptr; }
};

struct Trigger final : AddonLoadingTrigger {
  Trigger(std::string& log, char name) : Log(log), Name(name) {}
  void OnLoadAddons(AddonRegistry*) override { Log += Name; }
  std::string& Log;
  char Name;
};

TEST(Addon, OffersOnlyItsInterface) {
  const std::unique_ptr<Addon> addon = std::make_unique<GreeterAddon>();
  EXPECT_EQ(addon->GetName(), "UnnamedAddon");
  EXPECT_EQ(addon->GetVersion(), 1U);
  EXPECT_EQ(static_cast<Sample::Greeter*>(addon->Cast("PN6Sample7GreeterE"))->Greet(), 42);
  EXPECT_EQ(Common::InterfaceCast<Addon>(*addon), nullptr);
  EXPECT_EQ(addon->Cast(nullptr), nullptr);
}

TEST(Addon, SecondLoaderProviderIsReportedAndReplacesTheFirst) {
  EXPECT_IN_FRESH_PROCESS({
    const Common::Error refusal = GetAddonLoaderProvider().GetLoader()->LoadModule(u"module");
    EXPECT_EQ(CodesOf(refusal), Codes{0xC10001});
    EXPECT_EQ(SiteOf(refusal), "enterprise/core/addons/impl/loader_provider_client:LoadModule:35");

    const TraceRecorder trace;
    Provider first;
    Provider second;
    for (Provider* provider : {&first, &first, &second}) {
      GreeterAddon().Initialize({provider, 2});
    }
    EXPECT_THAT(trace.GetAssertions(), testing::ElementsAre(HasSubstr("is being set more than once")));
    EXPECT_EQ(&GetAddonLoaderProvider(), &second);
  });
}

TEST(Addon, TriggersRunInOrderAtEachLoad) {
  EXPECT_IN_FRESH_PROCESS({
    std::string log;
    std::unique_ptr<AddonLoadingTrigger> triggers[] = {std::make_unique<Trigger>(log, 'a'), nullptr,
                                                       std::make_unique<Trigger>(log, 'b')};
    for (auto& trigger : triggers) {
      GetControllerInstance().AddTrigger(trigger);
    }
    RunLoadingTriggers(nullptr);
    RunLoadingTriggers(nullptr);
    EXPECT_EQ(log, "abab");
  });
}

TEST(Components, TypedLookupNamesWhatIsMissing) {
  Registry registry;
  const ComponentAccessor components(&registry);
  EXPECT_EQ(components.Get<Sample::Greeter>(422)->Greet(), 43);
  EXPECT_TRUE(components.HasComponent(422) && !components.HasComponent(317));
  EXPECT_NE(components.GetUnitFactory(), nullptr);
  const ComponentAccessor none(nullptr);
  EXPECT_FALSE(none.HasComponent(422));
  EXPECT_EQ(CodesOf(Thrown([&] { return none.Get<Sample::Greeter>(422); })), Codes{0xAC0002});

  const struct {
    ComponentId Id;
    std::uint32_t Code;
    const char* Site;
    const char* Message;
  } cases[] = {
      {298, 0xAC0002, "MakeNotFoundError:67", "'Por::UnitFactoryProvider'"},
      {317, 0xAC0002, "MakeNotFoundError:68", "317"},
      {144, 0x17E0019, "MakeBadCastError:75",
       "'TaskManagement::TaskManager' does not offer the interface 'N4Core5AddonE'"},
      {422, 0x17E0019, "MakeBadCastError:76", "422 does not offer the interface 'N4Core5AddonE'"},
  };
  for (const auto& expected : cases) {
    const Common::Error error = Thrown([&] { return components.Get<Addon>(expected.Id); });
    EXPECT_EQ(CodesOf(error), Codes{expected.Code});
    EXPECT_EQ(SiteOf(error), std::string("enterprise/common/runtime/component_registry:") + expected.Site);
    EXPECT_THAT(MessageOf(error), HasSubstr(expected.Message));
  }
}

} // namespace
} // namespace Core
