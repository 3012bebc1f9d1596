/*
 * Tests how the NFS add-ons are registered, which identities and item types they announce, and how
 * they fail when something they need is absent. Most add-on tests go through a fixture that
 * registers everything with one host and then asks that host for providers or protectors. Tests
 * that withhold something from the whole process run in a process of their own. The rest exercise
 * the shared parts directly: the virtual root provider, the text list unit, the strategy base
 * class and the search for a file system. Recording consumers and scripted file systems stand in
 * for the real surroundings, so expectations are lists of deliveries or calls.
 */
#include <gmock/gmock.h>

#include "agent/browse/addon_host.h"
#include "agent/browse/components.h"
#include "agent/runtime/language.h"
#include "agent/runtime/unit_factory.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/serialize/por_serializer.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_properties.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_strategy_base.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/virtual_root_addon.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/registration.h"
#include "tests/nfs/scripted_vfs.h"
#include "tests/support/fresh_process.h"
#include "tests/support/items.h"
#include "tests/support/service.h"

namespace GctFileItemProvider {
namespace {

using namespace Gxt;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

// Components comes before Host because Host is built from it. Both exist by the time the
// constructor body registers the add-ons, and they go in the reverse order.
class Addons : public testing::Test {
protected:
  Addons() { RegisterNfsAddons(Core::Module(), &Host); }

  Agent::Components Components{std::make_shared<ScriptedVfs>()};
  Agent::AddonHost Host{Components};
};

/// Takes no add-on, and throws at the one after `Most`.
struct RefusingRegistry final : Core::AddonRegistry {
  // The pointer arrives by reference and is left as it was, so the caller still owns the add-on
  // after the call. The limit is tested before the name is added, so Offered stops at exactly Most
  // entries.
  void Register(std::unique_ptr<Core::Addon>& addon) override {
    if (Offered.size() == Most) {
      throw MakeError(7);
    }
    Offered.push_back(addon->GetName() + " " + std::to_string(addon->GetVersion()));
  }

  std::size_t Most = 99;
  Strings Offered;
};

TEST(Registration, OffersFiveAddonsInOrderUntilTheRegistryThrows) {
  RefusingRegistry registry;
  RegisterNfsAddons(Core::Module(), &registry);
  EXPECT_THAT(registry.Offered, ElementsAre("NfsVirtualRootAddon 1", "NfsItemProvider 1", "NfsShareProtector 1",
                                            "NfsDirProtector 1", "NfsFileProtector 1"));
  // Offered still holds the five names of the first registration. With a limit of 7 the second run
  // adds two more and throws at its third add-on, which shows that the registry's own error
  // reaches the caller and that nothing is offered after it.
  registry.Most = 7;
  EXPECT_EQ(Thrown([&] { RegisterNfsAddons(Core::Module(), &registry); }), MakeError(7));
  EXPECT_EQ(registry.Offered.size(), 7U);
}

TEST(Registration, OffersNothingWithoutATextBundle) {
  // The bundle is withheld before the registration, in a separate process, so the other tests keep
  // theirs. The empty list shows that the failure comes before the first offer, not halfway
  // through.
  EXPECT_IN_FRESH_PROCESS({
    Agent::WithholdLanguage();
    RefusingRegistry registry;
    EXPECT_THROW(RegisterNfsAddons(Core::Module(), &registry), std::logic_error);
    EXPECT_TRUE(registry.Offered.empty());
  });
}

TEST(Registration, AddonsFailWithoutAUnitFactory) {
  // Registration throws here, yet the host is asked for a provider afterwards. That request has to
  // fail with a single code of its own instead of giving a half-built provider.
  EXPECT_IN_FRESH_PROCESS({
    Agent::WithholdUnitFactory();
    Agent::Components components(std::make_shared<ScriptedVfs>());
    Agent::AddonHost host(components);
    EXPECT_THROW(RegisterNfsAddons(Core::Module(), &host), std::logic_error);
    EXPECT_EQ(CodesOf(Thrown([&] { return &host.GetProvider("NfsItemProvider"); })), Codes{0x14B0001});
  });
}

TEST_F(Addons, ProtectorsHaveTheirIdentities) {
  EXPECT_EQ(GuidToString(Host.GetProtector("tvk::nfs::share").GetId()), "44485BCE-C3A7-4BD5-880F-3E67E14AF2A3");
  EXPECT_EQ(GuidToString(Host.GetProtector("tvk::nfs::dir").GetId()), "00374225-340F-4A3D-8387-CB9F1789E8E0");
  EXPECT_EQ(GuidToString(Host.GetProtector("tvk::nfs::file").GetId()), "F72E4A5B-E8C8-40F4-8C91-A21D07B43937");
}

TEST_F(Addons, ProvidersNameTheComponentThatTheyLack) {
  // Plays two faulty registries, switched by Present: one that returns null for each component,
  // and one that returns a component without the interface the add-on wants.
  struct WrongComponents final : Core::ComponentRegistry {
    struct Bare final : Core::Component, Common::DynamicCasterImpl {};
    Core::Component* GetComponent(Core::ComponentId) override { return Present ? &Useless : nullptr; }
    Bare Useless;
    bool Present = false;
  };
  // Row i belongs to the add-on at index i of the host, so the rows must keep the registration
  // order. The first text is expected when the component is absent, the second, a type name as the
  // message prints it, when the component is of the wrong type.
  const char* needs[][2] = {{"317", "N4Gtob3Gct24RootKeyProviderComponentE"},
                            {"422", "N14FileManagement5Addon11VfsAccessorE"}};
  for (std::size_t i = 0; i < 2; ++i) {
    auto* addon = Common::InterfaceCast<ItemProviderAddOn>(*Host.GetAddons()[i]);
    WrongComponents components;
    ItemProvider* provider = nullptr;
    // The three calls go from no registry, to a registry without the component, to one with an
    // unsuitable component. The first two must be indistinguishable by code, while the third has a
    // different one.
    const Common::Error none = addon->GetProvider(nullptr, provider);
    const Common::Error missing = addon->GetProvider(&components, provider);
    components.Present = true;
    const Common::Error wrong = addon->GetProvider(&components, provider);

    // The provider pointer is shared by all three calls, so it is still null only if no failing
    // call wrote to it.
    EXPECT_TRUE(none.Is(0xAC0002) && missing.Is(0xAC0002) && wrong.Is(0x17E0019) && !provider);
    EXPECT_THAT(MessageOf(none), HasSubstr(needs[i][0]));
    EXPECT_THAT(MessageOf(missing), HasSubstr(needs[i][0]));
    EXPECT_THAT(MessageOf(wrong), HasSubstr(needs[i][1]));
  }
}

TEST_F(Addons, DescribeTheItemTypes) {
  // One recorder collects from both providers, so the root type comes first and the file system's
  // types follow in the order they were announced.
  TypeRecorder recorder;
  for (const char* name : {"NfsVirtualRootAddon", "NfsItemProvider"}) {
    RecordingHandler handler;
    EXPECT_EQ(Host.GetProvider(name).EnumerateItemTypes(recorder, handler), nullptr);
    EXPECT_EQ(handler.GetResult(), Common::Success);
  }
  // The raw text starts with a line break because the printed unit is compared as a whole,
  // including its first line. The longer text below extends this one, as the human path type
  // shares just the first part.
  const std::string alternativeNames = R"(
  AlternativeNames (Array)
    [IsContainer (Common::String) = vector]
    0 (Common::String) = nfs
)";
  const std::string level = alternativeNames + R"(  HumanPathRefs (Array)
    [IsContainer (Common::String) = vector]
    0 (Common::String) = NativePath
)";
  using Type = std::tuple<std::string, Strings, std::string>;
  std::vector<Type> types;
  for (const auto& type : recorder.Types) {
    types.emplace_back(type->Name, type->ParentTypes, type->Unit ? Printed(*type->Unit) : "none");
  }
  // A directory names itself as a parent type because directories nest. The human path type has no
  // parent type at all, and the root has no unit, which is recorded as "none".
  EXPECT_THAT(
      types,
      ElementsAre(
          Type{"tvk::nfs::root", {"agent::root"}, "none"}, Type{"tvk::nfs::host", {"tvk::nfs::root"}, level},
          Type{"tvk::nfs::share", {"tvk::nfs::host"}, level},
          Type{"tvk::nfs::dir", {"tvk::nfs::share", "tvk::nfs::dir"}, level},
          Type{"tvk::nfs::file", {"tvk::nfs::dir"}, level},
          Type{"tvk::nfs::human_path", {}, alternativeNames + "  Proxiable (b) = 0\n  ResolveExpert (b) = 1\n"}));
}

/// What the three requests for the virtual root item deliver.
void AskForRoot(ItemProvider& provider, const Common::String& name, ItemRecorder& consumer) {
  // All three requests write to the same consumer, so a provider that answers each of them leaves
  // three items. They must succeed even when nothing is delivered.
  const ItemKey parent = Agent::MakeAgentRootKey();
  EXPECT_EQ(ResultOf([&](auto& h) { return provider.GetItem(MakeNfsRootKey(), Context, consumer, h); }),
            Common::Success);
  EXPECT_EQ(ResultOf([&](auto& h) { return provider.GetChildren(parent, Context, consumer, h); }), Common::Success);
  EXPECT_EQ(ResultOf([&](auto& h) { return provider.FindChild(parent, ItemName(name), Context, consumer, h); }),
            Common::Success);
}

TEST_F(Addons, VirtualRootStandsUnderTheAgentsRootAndIsFoundByItsDisplayName) {
  const Common::String displayName = Common::GetLocalizedText(NfsVirtualRootDisplayName);
  ItemRecorder consumer;
  AskForRoot(Host.GetProvider("NfsVirtualRootAddon"), displayName, consumer);
  // One item comes from each request, and all three have to be the same in key, names and parent,
  // whichever way the root was reached.
  ASSERT_EQ(consumer.Items.size(), 3U);
  for (const auto& item : consumer.Items) {
    EXPECT_EQ(item->GetKey(), MakeKey(u"pelk:/nfs", "tvk::nfs::root"));
    EXPECT_EQ(item->GetName(), ItemName(u"pelk:/nfs"));
    EXPECT_EQ(item->GetDisplayName(), displayName);
    EXPECT_THAT(item->GetParentKeys(), ElementsAre(Agent::MakeAgentRootKey()));
    EXPECT_EQ(item->GetData(), nullptr);
  }
}

TEST(VirtualRoot, AsksItsConditionEachTimeAndCanDoWithoutAParent) {
  using namespace GctVirtualRootProvider;
  // A member function of a local class cannot use the automatic variables of the function around
  // it, so the switch has to be static.
  static bool satisfied;
  struct Switch final : Condition {
    bool IsSatisfied() const override { return satisfied; }
  };
  struct Switches final : ConditionFactory {
    std::unique_ptr<Condition> Create(Core::ComponentRegistry*) override { return std::make_unique<Switch>(); }
  };
  Agent::Components components(nullptr);
  for (const bool skipParent : {false, true}) {
    const auto addon =
        MakeVirtualRootProviderAddon({"name", MakeNfsRootKey(), u"shown", 1, skipParent}, std::make_shared<Switches>());
    ItemProvider* provider = nullptr;
    // The variant without a parent gets a null registry and must still hand out a provider.
    ThrowIfFailed(
        Common::InterfaceCast<ItemProviderAddOn>(*addon)->GetProvider(skipParent ? nullptr : &components, provider));
    // The provider is made once, before the switch is turned, so the second round passes only if
    // the condition is asked again for each request and not kept from the creation.
    for (const bool on : {false, true}) {
      satisfied = on;
      ItemRecorder consumer;
      AskForRoot(*provider, u"shown", consumer);
      // Switched off, nothing is delivered. Switched on, each of the three requests delivers the
      // root, but just one does when the parent is skipped.
      EXPECT_EQ(consumer.Items.size(), !on ? 0U : skipParent ? 1U : 3U);
    }
  }
}

TEST(ResolveProperties, TextListIsWhatTheSerializerWouldWrite) {
  using Serialization::FieldDescriptor;
  // Covers the empty list and an empty text between two others, which must keep its place.
  for (const std::vector<Common::String>& texts : {std::vector<Common::String>{}, {u"a", u"", u"b"}}) {
    Por::Construction::UnitPtr written;
    const auto serializer = Por::Serialization::CreatePorSerializer(Por::DefaultUnitFactory(), written);
    serializer->BeginNode(FieldDescriptor("Root"));
    serializer->BeginNode(FieldDescriptor("vector"));
    for (const Common::String& text : texts) {
      serializer->Write(FieldDescriptor("item"), text);
    }
    serializer->EndNode();
    serializer->EndNode();
    EXPECT_EQ(Printed(*MakeTextListUnit(texts, Por::DefaultUnitFactory())), Printed(*written));
  }
}

TEST(ResolveStrategyBase, AcceptsRootsAsParentsWhateverTheSubclassSays) {
  // The subclass refuses every parent type, so whatever is accepted below was accepted by the base
  // class on account of the root keys.
  struct RootsOnly final : ResolveStrategyBase {
    RootsOnly() : ResolveStrategyBase({MakeKey(u"a", "first"), MakeKey(u"b", "second")}, u"root path", nullptr) {}
    void EnumerateItemTypes(ItemTypeConsumer&) const override {}
    ItemID GetChildId(const FileManagement::VfsEntry&, const ItemKey&) const override { return {}; }
    std::string GetChildType(const FileManagement::VfsEntry&) const override { return {}; }
    ItemKey GetParentKey(const std::shared_ptr<FileManagement::VfsEntry>&) const override { return {}; }
    bool IsSupportedParentType(const std::string&) const override { return false; }
  } strategy;

  EXPECT_TRUE(strategy.EnsureParentTypeSupported("second"));
  // For a key of a root's type the path in the key does not matter: "any" still leads to the root
  // path. Of several roots, the first one given is the root key.
  EXPECT_EQ(strategy.KeyToPath(MakeKey(u"any", "second")), u"root path");
  EXPECT_EQ(strategy.GetRootKey(), MakeKey(u"a", "first"));
  const Common::Error refusal = Thrown([&] { return strategy.EnsureParentTypeSupported("file"); });
  ASSERT_EQ(CodesOf(refusal), Codes{0x14B0015});
  EXPECT_EQ(refusal.GetRecord()->LineTag, 0x25977B071B0E04F1U);
}

TEST(VfsRegistryHelper, SearchesByKindThenByOrderAndFallsBack) {
  // Each file system is its kind, then a (accepts), r (refuses the path) or f (fails to connect).
  const struct {
    // Kind 7 is tried first, then the kinds upwards, and equal kinds in the order of registration.
    // In the first case this gives 7f, 0r, 1r, 1a, and 2a is never reached. If none accepts the
    // path, the first one of kind 2 is connected again and opened, as with 2r in the second case.
    // In the third that is 2f, which fails again, and without a kind 2 there is nothing to fall
    // back to.
    Strings Registered;
    std::string Calls;
  } cases[] = {
      {{"2a", "1r", "7f", "0r", "1a"}, "7f 0r 1r 1a opened 1a "},
      {{"2r", "2f", "1r"}, "1r 2r 2f 2r opened 2r "},
      {{"2f", "2r"}, "2f 2r 2f "},
      {{"1r"}, "1r "},
      {{}, ""},
  };
  for (const auto& [registered, expected] : cases) {
    FileManagement::Addon::VfsRegistryHelper registry;
    std::string calls;
    for (const std::string& name : registered) {
      const auto vfs = std::make_shared<ScriptedVfs>();
      vfs->Kind = static_cast<std::uint32_t>(name[0] - '0');
      vfs->AcceptsPaths = name[1] == 'a';
      // The file system owns this function, so it is captured by reference. A captured shared
      // pointer would make it own itself and never be freed.
      vfs->Fault = [&calls, name, &self = *vfs](const std::string& operation, const Node&) {
        // The credentials must already have been handed over when the first operation is called.
        EXPECT_EQ(self.LastCredentials->GetCredentials().Password, u"password");
        calls += (operation == "Connect" ? "" : "opened ") + name + " ";
        return MakeError(name[1] == 'f' ? 7 : 0);
      };
      registry.RegisterVfs(vfs);
    }
    const Common::Error error = Thrown([&] { return registry.GetFileSystem(u"the path", {u"user", u"password"}); });
    EXPECT_EQ(calls, expected);
    // Without an opened file system the search has to end in one error that names the path,
    // whether connecting failed, no fallback existed or nothing was registered.
    if (expected.find("opened") == std::string::npos) {
      ASSERT_EQ(CodesOf(error), Codes{0x92001E});
      EXPECT_EQ(error.GetRecord()->LineTag, 0xF90D7680F0714EEC);
      EXPECT_THAT(MessageOf(error), HasSubstr("the path"));
    }
  }
}

} // namespace
} // namespace GctFileItemProvider
