/*
 * Tests the NFS item provider against a scripted file system with one host and one share, from
 * single items and listings to pages, cancellation and failures. A test shapes the node tree or
 * installs a fault, sends a request through the fixture and compares what the consumer got and how
 * the request ended. Failures may surface as an error item, as a failed request or as a thrown
 * error, and the tables pin down which. Requests run on the asynchronous service, so tests that
 * depend on timing block it until everything is in place. The fixture drains it before its members
 * are destroyed.
 */
#include <gmock/gmock.h>

#include "agent/browse/addon_host.h"
#include "agent/browse/components.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/service/quantum_work.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/providers/common/idle_subscription.h"
#include "enterprise/managers/gtob/providers/common/item_providing_work.h"
#include "enterprise/managers/gtob/providers/file_item_provider/common/impl/paged_items.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/names.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/registration.h"
#include "tests/nfs/scripted_vfs.h"
#include "tests/support/items.h"
#include "tests/support/service.h"

namespace GctFileItemProvider {
namespace {

using namespace Gtob::Gxt;
using namespace Testing;
using Agent::GetItemError;
using Async::ActionHandler;
using testing::ElementsAre;
namespace Kind = FileManagement::VfsEntryKind;

class NfsProvider : public testing::Test {
protected:
  NfsProvider() { RegisterNfsAddons(Core::Module(), &Addons); }
  // Runs before any member is destroyed, so work still under way can use the consumer and the file
  // system to its end.
  ~NfsProvider() override { Agent::DrainAsyncService(); }

  ItemProvider& Provider() { return Addons.GetProvider("NfsItemProvider"); }

  // Clears the consumer first, so Got holds what this one request delivered. Items of an earlier
  // request are gone, and a test that needs them has to look before asking again.
  Common::Error GetChildren(const ItemKey& parent) {
    Got.Items.clear();
    return ResultOf([&](ActionHandler& handler) { return Provider().GetChildren(parent, Context, Got, handler); });
  }

  Common::Error GetItem(const ItemKey& key) {
    Got.Items.clear();
    return ResultOf([&](ActionHandler& handler) { return Provider().GetItem(key, Context, Got, handler); });
  }

  // Names each file after its index, so the expected name at any position of a listing is known.
  void AddFiles(int count) {
    for (int i = 0; i < count; ++i) {
      Share.Add(Common::WidenNarrowText(std::to_string(i)));
    }
  }

  // Replaces the previous fault, so one operation on one node fails at a time. The node is
  // compared by address, not by path, and is captured by reference, so it has to live as long as
  // the fault is installed.
  void FailAt(std::string operation, const Node& node, const Common::Error& error = MakeError(7)) {
    Vfs->Fault = [=, &node](const std::string& called, const Node& on) {
      return called == operation && &on == &node ? error : Common::Success;
    };
  }

  /// The display names, with an error item as the code of its first cause, and the same for a failed request.
  Strings Outcome(const Common::Error& result) {
    Strings outcome = Got.GetDisplayNames();
    // Names and items share their index, so an error item replaces its own name. The last code is
    // the innermost cause. A listing that gave "first" and then an error item caused by 7 becomes
    // "first", "error item 7".
    for (std::size_t i = 0; i < outcome.size(); ++i) {
      if (const Common::Error error = GetItemError(*Got.Items[i]); error.Failed()) {
        outcome[i] = "error item " + std::to_string(CodesOf(error).back());
      }
    }
    // Appended after the items, so the outcome also shows what was delivered before the request
    // failed.
    if (result.Failed()) {
      outcome.push_back("failed " + std::to_string(CodesOf(result).back()));
    }
    return outcome;
  }

  // The order of these members matters: Host and Share refer to nodes inside the tree of Vfs,
  // ShareKey is made from the path of Share, and Addons is built on Components, which gets Vfs.
  const std::shared_ptr<ScriptedVfs> Vfs = std::make_shared<ScriptedVfs>();
  Node& Host = Vfs->Root.Add(u"host", Kind::Host);
  Node& Share = Host.Add(u"share", Kind::Share);
  const ItemKey ShareKey = MakeKey(Share.Path, "tvk::nfs::share");
  Agent::Components Components{Vfs};
  Agent::AddonHost Addons{Components};
  ItemRecorder Got;
};

TEST_F(NfsProvider, KindDecidesTheTypeAndEmptyEntriesAreSkipped) {
  // The pairs sit on the edges of the ranges. 127 is still a file and 128 a directory, 0x7FFFFFFF
  // is a directory and 0x80000000 a file again. Inside the directory range 139, 141 and 142 have
  // types of their own.
  const std::pair<std::uint32_t, std::string> kinds[] = {
      {139, "root"},       {141, "host"}, {142, "share"}, {128, "dir"},         {140, "dir"},
      {0x7FFFFFFF, "dir"}, {0, "file"},   {127, "file"},  {0x80000000, "file"},
  };
  for (const auto& [kind, type] : kinds) {
    Share.Add(u"x", kind);
    // Puts an empty pointer after each entry. The share then has eighteen children, of which nine
    // must come back.
    Share.Children.emplace_back();
  }
  EXPECT_EQ(GetChildren(ShareKey), Common::Success);
  ASSERT_EQ(Got.Items.size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    // All entries have the same name and therefore the same path, so the type is the one part of
    // the key that differs.
    EXPECT_EQ(Got.Items[i]->GetKey(), MakeKey(u"pelk:/nfs/host/share/x", "tvk::nfs::" + kinds[i].second));
    EXPECT_THAT(Got.Items[i]->GetParentKeys(), ElementsAre(ShareKey));
  }
  // For the root type the path of the key plays no part, so even "whatever" lists the hosts.
  EXPECT_THAT(Outcome(GetChildren(MakeKey(u"whatever", "tvk::nfs::root"))), ElementsAre("host"));
  EXPECT_EQ(Vfs->LastCredentials->GetCredentials().UserName, u"");
}

TEST_F(NfsProvider, ItemHasItsNamesAndAttributes) {
  Node& drive = Share.Add(u"a b/?:&=+", Kind::RemovableDrive);
  // A negative time shows that the sign survives, and 1 << 40 that the size is not cut to 32 bits.
  drive.Properties = {{"ModificationTime", std::int64_t{-5}},
                      {"Size", std::uint64_t{1} << 40},
                      {"volume_label", Common::String(u"label")}};
  // Gives the drive something to enumerate, which is why it counts as ready below. An empty drive
  // would print 0.
  drive.Add(u"content");
  EXPECT_EQ(GetChildren(ShareKey), Common::Success);

  const Item& item = *Got.Items.at(0);
  // The space and the slash are escaped in the item's name, while ?:&=+ stay as they are. The
  // unescaped name is still found among the alternative names.
  EXPECT_EQ(item.GetName(), ItemName(u"a%20b%2f?:&=+"));
  // A clone goes by the full path of the entry, not by the short escaped name of the listed item.
  EXPECT_EQ(item.Clone()->GetName(), ItemName(drive.Path));
  EXPECT_EQ(Printed(*item.GetData()), R"(
  AlternativeNames (Array)
    [IsContainer (Common::String) = vector]
    0 (Common::String) = a b/?:&=+
  FileType (j) = 130
  MachineID (Composite)
    [Is (Common::String) = Gtob::Gxt::ItemKey]
    [PrimaryKey (NIL)]
    ItemType (Common::String) = tvk::nfs::root
    LocalID (Common::String) = pelk:/nfs
  MediaIsReady (b) = 1
  ModificationTime (x) = -5
  NativePath (Common::String) = native a b/?:&=+
  Size (y) = 1099511627776
  VolumeLabel (Common::String) = label
)");
}

TEST_F(NfsProvider, UnreadableAttributesAreDefaultedOrLeftOut) {
  Node& node = Share.Add(u"drive", Kind::RemovableDrive);
  // The size has the type that is expected. The time is unsigned instead of signed and the label
  // is no text, so the time falls back to 0 and the label is left out.
  node.Properties = {{"Size", std::uint64_t{3}}, {"ModificationTime", std::uint64_t{4}}, {"volume_label", true}};
  // Installs the fault, resolves the drive and returns its printed attributes. The item itself has
  // to arrive every time, whatever happens to its attributes.
  const auto attributesAfter = [&](const char* failing, const Common::Error& error = MakeError(7)) {
    FailAt(failing, node, error);
    EXPECT_THAT(Outcome(GetItem(MakeKey(node.Path))), ElementsAre("drive"));
    const auto attributes = Got.Items.at(0)->GetData();
    return attributes ? Printed(*attributes) : "none";
  };
  using testing::AllOf, testing::HasSubstr, testing::Not;
  // No operation is called "nothing", so this is the run without a fault. The drive is still empty
  // and so not ready.
  EXPECT_THAT(attributesAfter("nothing"), AllOf(HasSubstr("Size (y) = 3"), HasSubstr("ModificationTime (x) = 0"),
                                                HasSubstr("MediaIsReady (b) = 0"), Not(HasSubstr("VolumeLabel"))));
  // From here on the drive has content, so a 0 for readiness further down comes from the fault and
  // not from an empty drive.
  node.Add(u"content");
  EXPECT_THAT(attributesAfter("GetProperties"), HasSubstr("Size (y) = 0"));
  // Without the kind it is not known that this is a drive, so readiness disappears together with
  // the file type.
  EXPECT_THAT(attributesAfter("GetKind"), AllOf(Not(HasSubstr("FileType")), Not(HasSubstr("MediaIsReady"))));
  EXPECT_THAT(attributesAfter("GetNativePath"), Not(HasSubstr("NativePath")));
  // An enumeration error that carries 0x4000B means a drive that is not ready, and the other
  // attributes stay. Any plain error, such as 7 in the next check, costs the item all its
  // attributes.
  EXPECT_THAT(attributesAfter("Enumerate", WithCause(MakeError(7), MakeError(0x4000B))),
              HasSubstr("MediaIsReady (b) = 0"));
  EXPECT_EQ(attributesAfter("Enumerate"), "none");
}

TEST_F(NfsProvider, EveryFailureIsReportedOnce) {
  Share.Add(u"first");
  // A removable drive, because its content is enumerated to find out whether it is ready. That
  // gives the listing one more operation that can fail on the entry.
  const Node& second = Share.Add(u"second", Kind::RemovableDrive);
  Share.Add(u"third");
  const std::string noFileSystem = "failed " + std::to_string(0x92001E);
  // Listing is the outcome for the children of the share, Resolving that for the second entry
  // alone. A fault before the file system is open fails the request, and a later one becomes an
  // error item. An entry that fails ends the listing, so "third" never follows an error on
  // "second". A failed enumeration of the drive does that too, but leaves the resolved item in
  // place.
  const struct {
    const char* Operation;
    const Node& On;
    Strings Listing;
    Strings Resolving;
  } cases[] = {
      {"Connect", Vfs->Root, {noFileSystem}, {noFileSystem}},
      {"OpenFileSystem", Vfs->Root, {"failed 7"}, {"failed 7"}},
      {"Open", Vfs->Root, {"error item 7"}, {"error item 7"}},
      {"Enumerate", Share, {"error item 7"}, {"second"}},
      {"MoveNext", Share, {"error item 7"}, {"second"}},
      {"GetPath", Share, {"first", "second", "third"}, {"error item 7"}},
      {"GetKind", Share, {"first", "second", "third"}, {"error item 7"}},
      {"GetParent", second, {"first", "second", "third"}, {"error item 7"}},
      {"GetKind", second, {"first", "error item 7"}, {"error item 7"}},
      {"GetPath", second, {"first", "error item 7"}, {"error item 7"}},
      {"GetName", second, {"first", "error item 7"}, {"error item 7"}},
      {"Enumerate", second, {"first", "error item 7"}, {"second"}},
  };
  for (const auto& c : cases) {
    FailAt(c.Operation, c.On);
    EXPECT_EQ(Outcome(GetChildren(ShareKey)), c.Listing) << c.Operation;
    // The human path type forces the provider to find out the real type from the entry, so more
    // operations are reached than with a type that is simply kept.
    EXPECT_EQ(Outcome(GetItem(MakeKey(second.Path, "tvk::nfs::human_path"))), c.Resolving) << c.Operation;
  }

  // What is thrown while the error item is made ends the request, and is reported once.
  Vfs->ThrowsWhileDecorating = true;
  FailAt("GetName", second);
  // Outermost code first: the request's own, then the one thrown while the error item was made,
  // then the original failure.
  const Codes undecorated = {0xF90006, ScriptedVfs::Undecorated, 7};
  EXPECT_EQ(CodesOf(GetChildren(ShareKey)), undecorated);
  // The item delivered before the failure stays with the consumer, and no error item is added for
  // the second entry.
  EXPECT_EQ(Got.GetDisplayNames(), Strings{"first"});
  EXPECT_EQ(CodesOf(GetItem(MakeKey(second.Path))), undecorated);
  EXPECT_TRUE(Got.Items.empty());
}

TEST_F(NfsProvider, SuccessThatHandsNothingFailsNamingThePath) {
  Share.Add(u"first");
  const Node& second = Share.Add(u"second", Kind::RemovableDrive);
  const std::string noFileSystem = std::to_string(0x92001E);
  // Named is the path that the innermost error must mention. It is the share's path even for the
  // file system itself, and the entry's own when the drive gives no enumeration.
  const struct {
    const char* Operation;
    const Node& On;
    Strings Listing;
    Strings Resolving;
    const Common::String& Named;
  } cases[] = {
      {"OpenFileSystem", Vfs->Root, {"failed " + noFileSystem}, {"failed " + noFileSystem}, Share.Path},
      {"Open", Vfs->Root, {"error item " + noFileSystem}, {"error item " + noFileSystem}, Share.Path},
      {"Enumerate", Share, {"error item " + noFileSystem}, {"second"}, Share.Path},
      {"Enumerate", second, {"first", "error item " + noFileSystem}, {"second"}, second.Path},
  };
  for (const auto& c : cases) {
    // Lets the chosen operation succeed without a result. The row is captured by reference, which
    // works because the next round installs a new function before its requests.
    Vfs->HandsNothing = [&](const std::string& called, const Node& on) {
      return called == c.Operation && &on == &c.On;
    };
    const Common::Error listing = GetChildren(ShareKey);
    EXPECT_EQ(Outcome(listing), c.Listing) << c.Operation;
    // The error is either the request's own or sits in the last item, since an error item ends the
    // listing.
    Common::Error error = listing.Failed() ? listing : GetItemError(*Got.Items.back());
    // Walks down to the first cause, because the outer errors may carry messages of their own.
    while (error.GetCause().Failed()) {
      error = error.GetCause();
    }
    EXPECT_NE(error.GetMessage().find(c.Named), Common::String::npos) << c.Operation;
    EXPECT_EQ(Outcome(GetItem(MakeKey(second.Path, "tvk::nfs::human_path"))), c.Resolving) << c.Operation;
  }
}

TEST_F(NfsProvider, ResolvedItemKeepsTheKeysTypeUnlessThatIsAHumanPath) {
  // The first row keeps even an unknown type. In the second the human path type gives way to the
  // type found from the entry. The last shows that the root is its own parent when it is resolved.
  const struct {
    ItemKey Asked, Key, Parent;
  } cases[] = {
      {MakeKey(Share.Path, "any"), MakeKey(Share.Path, "any"), MakeKey(Host.Path, "tvk::nfs::host")},
      {MakeKey(Host.Path, "tvk::nfs::human_path"), MakeKey(Host.Path, "tvk::nfs::host"), MakeNfsRootKey()},
      {MakeNfsRootKey(), MakeNfsRootKey(), MakeNfsRootKey()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetItem(c.Asked), Common::Success);
    ASSERT_EQ(Got.Items.size(), 1U);
    EXPECT_EQ(Got.Items[0]->GetKey(), c.Key);
    EXPECT_THAT(Got.Items[0]->GetParentKeys(), ElementsAre(c.Parent));
  }
}

TEST_F(NfsProvider, ErrorItemNamesTheHumanReadablePath) {
  // The first row is decoded: the prefix is matched regardless of case, and %3a and %20 become a
  // colon and a space. The others are shown as they came, among them a raw ^, a percent sign
  // without digits and %ff, which is no UTF-8 text on its own.
  const std::pair<Common::String, Common::String> cases[] = {
      {u"PELK:/nfs?nfs%3a//h/a%20b", u"nfs://h/a b"}, {u"nfs://h/a?b", u"nfs://h/a?b"},
      {u"pelk:/nfs?a^b", u"pelk:/nfs?a^b"},           {u"nfs://h/100%", u"nfs://h/100%"},
      {u"pelk:/nfs?%ff", u"pelk:/nfs?%ff"},           {u"", u""},
  };
  for (const auto& [path, shown] : cases) {
    // The request succeeds although the path does not exist. The failure is carried by the item,
    // which hangs under the very key that was asked for.
    EXPECT_EQ(GetChildren(MakeKey(path)), Common::Success);
    const Common::Error error = GetItemError(*Got.Items.at(0));
    EXPECT_EQ(CodesOf(error), (Codes{ScriptedVfs::Decorated, ScriptedVfs::NotFound}));
    EXPECT_EQ(error.GetMessage(), shown);
    EXPECT_EQ(error.GetRecord()->LineTag, 0xF74A52761C03A888);
    EXPECT_THAT(Got.Items[0]->GetParentKeys(), ElementsAre(MakeKey(path)));
  }
  // With a key of a foreign type the item holds the bare error, without the decorating one around
  // it.
  EXPECT_EQ(GetItem(MakeKey(u"missing", "tvk::vm::machine")), Common::Success);
  EXPECT_EQ(CodesOf(GetItemError(*Got.Items.at(0))), Codes{ScriptedVfs::NotFound});
}

TEST_F(NfsProvider, ListingEndsAtTheLimitOrWhenTheConsumerSaysSo) {
  // One file more than the limit. The last one is dropped silently, and the request still
  // succeeds.
  AddFiles(5001);
  EXPECT_EQ(GetChildren(ShareKey), Common::Success);
  EXPECT_EQ(Got.Items.size(), 5000U);
  // The count includes the item just delivered, so the listing ends after the third. Stopping this
  // way is a success and not a failure, or the outcome would have a fourth entry.
  Got.ShallStop = [](std::size_t count) { return count == 3; };
  EXPECT_THAT(Outcome(GetChildren(ShareKey)), ElementsAre("0", "1", "2"));
}

TEST_F(NfsProvider, PagesFollowEachOtherAndThenTheSubscriptionIsIdle) {
  // A page holds 100 items. 250 files make two full pages and one of 50, while 100 files make one
  // full page followed by an empty one. 5100 files are cut to 5000 by the limit, hence fifty full
  // pages and an empty last one.
  const struct {
    int Files;
    std::size_t FullPages;
    std::size_t LastPage;
  } cases[] = {{0, 0, 0}, {100, 1, 0}, {250, 2, 50}, {5100, 50, 0}};
  for (const auto& c : cases) {
    Share.Children.clear();
    AddFiles(c.Files);
    ItemRecorder got;
    // If later pages listened, the second would end after one item, when the count reaches 101.
    got.ShallStop = [](std::size_t count) { return count > 100; }; // A later page does not listen.
    std::unique_ptr<ItemUpdateSubscription> pages;
    for (std::size_t page = 0; page <= c.FullPages; ++page) {
      ThrowIfFailed(ResultOf([&](ActionHandler& handler) {
        // The first round has no subscription yet, so it sends the initial request, which fills
        // `pages`. Each later round fetches one more page from it.
        return pages ? pages->Subscribe(got, handler)
                     : Provider().GetChildrenAndSubscribe(ShareKey, Context, got, pages, handler);
      }));
      // The consumer is never cleared, so this is a running total. With 250 files it is 100, 200
      // and then 250.
      ASSERT_EQ(got.Items.size(), page * 100 + (page < c.FullPages ? 100 : c.LastPage));
    }
    for (std::size_t i = 0; i < got.Items.size(); ++i) {
      ASSERT_EQ(got.Items[i]->GetDisplayName(), Share.Children[i]->Name);
    }

    // Once the listing is used up, a further request stays open. Draining the service proves that
    // no work is left that could complete it, so cancelling is what ends it.
    RecordingHandler idle;
    const auto job = pages->Subscribe(got, idle);
    Agent::DrainAsyncService();
    EXPECT_FALSE(idle.IsCompleted());
    job->Cancel();
    EXPECT_TRUE(Async::IsCancelled(idle.GetResult()));
  }
}

TEST_F(NfsProvider, CancelledFirstPageLeavesItsUndeliveredItemToTheNextPage) {
  // WhileRead cancels while the provider reads the name of an entry, before the item is delivered.
  // WhileConsumed cancels from inside the consumer, when the item has already arrived.
  enum class Cancel { WhileRead, WhileConsumed };
  const struct {
    int Files;
    Cancel When;
    // Index of the entry at which the request is cancelled. Cancelled while entry 4 is read, the
    // request has delivered entries 0 to 3, so 4 items. Cancelled while entry 4 is consumed, it
    // has delivered 5. Index 99 is the last entry of the first page.
    std::size_t At;
    std::size_t Delivered; ///< By the cancelled request.
  } cases[] = {
      {10, Cancel::WhileRead, 0, 0},     {10, Cancel::WhileRead, 4, 4},     {10, Cancel::WhileRead, 9, 9},
      {5001, Cancel::WhileRead, 99, 99}, {10, Cancel::WhileConsumed, 4, 5},
  };
  for (const auto& c : cases) {
    Share.Children.clear();
    AddFiles(c.Files);
    std::shared_ptr<Async::Job> job;
    // Never fails anything and serves just as a hook to cancel at the chosen entry. The job is
    // captured by reference because it is not known until the request has started.
    Vfs->Fault = [&, read = Share.Children[c.At].get()](const std::string& operation, const Node& on) {
      if (c.When == Cancel::WhileRead && operation == "GetName" && &on == read) {
        job->Cancel();
      }
      return Common::Success;
    };
    ItemRecorder got;
    // Returns false every time, so the consumer never ends the listing itself and the cancellation
    // is the one reason to stop.
    got.ShallStop = [&](std::size_t count) {
      if (c.When == Cancel::WhileConsumed && count == c.At + 1) {
        job->Cancel();
      }
      return false;
    };
    const auto isCancelled = [&](auto start) {
      RecordingHandler handler;
      {
        // Holds the service back until the job is stored. Otherwise the work could reach the hook
        // first and call Cancel on a null job. The block ends before the wait, which needs the
        // service to run.
        const ServiceBlocker untilTheJobIsKnown;
        job = start(handler);
      }
      return Async::IsCancelled(handler.Wait());
    };

    std::unique_ptr<ItemUpdateSubscription> pages;
    EXPECT_TRUE(isCancelled([&](ActionHandler& handler) {
      return Provider().GetChildrenAndSubscribe(ShareKey, Context, got, pages, handler);
    }));
    ASSERT_EQ(got.Items.size(), c.Delivered) << c.At;
    const auto listed = static_cast<std::size_t>(std::min(c.Files, 5000));
    // Fetches the rest page by page. With 99 of 5000 items delivered, 4901 remain, which are 49
    // pages of 100 and a last one of a single item.
    while (got.Items.size() < listed) {
      const std::size_t before = got.Items.size();
      ThrowIfFailed(ResultOf([&](ActionHandler& handler) { return pages->Subscribe(got, handler); }));
      ASSERT_EQ(got.Items.size() - before, std::min<std::size_t>(listed - before, 100)) << c.At;
    }
    // Names in unbroken order prove that the entry read during the cancellation was neither lost
    // nor delivered twice.
    for (std::size_t i = 0; i < listed; ++i) {
      ASSERT_EQ(got.Items[i]->GetDisplayName(), Share.Children[i]->Name) << c.At;
    }

    // A listing that ends with the request drops what it could not deliver.
    got.Items.clear();
    EXPECT_TRUE(
        isCancelled([&](ActionHandler& handler) { return Provider().GetChildren(ShareKey, Context, got, handler); }));
    EXPECT_EQ(got.Items.size(), c.Delivered) << c.At;
  }
}

TEST(PagedItems, LaterPageEndsWithTheFailureOfNext) {
  /// Gives items until its 150th call fails.
  struct Breaking final : Gtob::Gct::ItemIterator {
    Common::Error Next(std::unique_ptr<Item>& item) override {
      // Calls 1 to 149 give an item. The first page uses up 100 of them, so the second gets 49
      // before the failure.
      if (++Calls == 150) {
        return MakeError(7);
      }
      item = std::make_unique<ReadOnlyItem>(MakeKey(u"x"), std::vector<ItemKey>(), u"x", nullptr);
      return Common::Success;
    }
    int Calls = 0;
  };
  // Shared by the work for the first page and by the subscription. The position is kept here, so
  // the second page continues where the first ended.
  const auto pages = std::make_shared<PagedItemIterator>(std::make_unique<Breaking>(), 100);
  ItemRecorder first;
  EXPECT_EQ(ResultOf([&](ActionHandler& handler) {
              return Async::RunQuantumWork(*Async::GetService(),
                                           std::make_unique<Gtob::Gct::ItemsProvidingWork>(pages, first), handler);
            }),
            Common::Success);
  EXPECT_EQ(first.Items.size(), 100U);

  PagedItemSubscription subscription(*Async::GetService(), pages);
  ItemRecorder later;
  EXPECT_EQ(ResultOf([&](ActionHandler& handler) { return subscription.Subscribe(later, handler); }), MakeError(7));
  // What was delivered before the failure remains, although the page as a whole fails.
  EXPECT_EQ(later.Items.size(), 49U);
}

TEST_F(NfsProvider, RunningRequestsNeedNeitherJobNorSubscriptionNorProvider) {
  AddFiles(150);
  ItemRecorder paged;
  std::unique_ptr<ItemUpdateSubscription> pages;
  // Delivers the first 100 of 150 files, so the subscription still has 50 to give.
  ThrowIfFailed(
      ResultOf([&](auto& h) { return Provider().GetChildrenAndSubscribe(ShareKey, Context, paged, pages, h); }));

  RecordingHandler listed;
  RecordingHandler secondPage;
  {
    // Keeps both requests from running until the returned jobs, the subscription and the provider
    // have all been let go. Without it they might finish first and prove nothing.
    const ServiceBlocker untilAllIsDropped;
    Provider().GetChildren(ShareKey, Context, Got, listed);
    pages->Subscribe(paged, secondPage);
    pages.reset();
    // Index 1 is the item provider's add-on, the second one to be registered.
    Common::InterfaceCast<ItemProviderAddOn>(*Addons.GetAddons()[1])->ReleaseProvider();
  }
  EXPECT_TRUE(listed.Wait().Succeeded() && secondPage.Wait().Succeeded());
  EXPECT_EQ(Got.Items.size(), 150U);
  EXPECT_EQ(paged.Items.size(), 150U);
}

TEST_F(NfsProvider, RequestsFailIfTheAgentHadNoService) {
  // The service is missing just while the provider is created. Its requests fail even after the
  // service is back, so the provider works with what it found at its creation.
  Agent::WithholdAsyncService(true);
  Provider();
  Agent::WithholdAsyncService(false);
  EXPECT_TRUE(GetChildren(ShareKey).Failed() && GetItem(ShareKey).Failed());
}

TEST_F(NfsProvider, RequestsThatCannotStart) {
  FailAt("OpenFileSystem", Vfs->Root);
  // Holds a known subscription, so a failed request that replaced or cleared it would be noticed.
  std::unique_ptr<ItemUpdateSubscription> subscription = std::make_unique<Gtob::Gct::IdleSubscription>();
  const ItemUpdateSubscription* const before = subscription.get();

  RecordingHandler paged;
  paged.ExpectNoCompletion();
  // This request throws to its caller. It must then leave the handler uncompleted and the
  // subscription untouched, or the failure would be reported twice.
  EXPECT_EQ(Thrown([&] { return Provider().GetChildrenAndSubscribe(ShareKey, Context, Got, subscription, paged); }),
            MakeError(7));
  EXPECT_EQ(subscription.get(), before);

  RecordingHandler single;
  // Unlike the paged request, this one does not throw: it returns no job and hands the same error
  // to the handler.
  EXPECT_EQ(Provider().GetItemAndSubscribe(ShareKey, Context, Got, subscription, single), nullptr);
  EXPECT_EQ(single.GetResult(), MakeError(7));
  EXPECT_NE(subscription, nullptr);

  RecordingHandler found;
  // Also completes the handler without a job, but with a code of its own instead of the 7 of the
  // installed fault.
  EXPECT_EQ(Provider().FindChild(ShareKey, ItemName(u"name"), Context, Got, found), nullptr);
  ASSERT_EQ(CodesOf(found.GetResult()), Codes{0x1C30005});
  EXPECT_EQ(found.GetResult().GetRecord()->LineTag, 0xADD44006BC9649EA);
  EXPECT_TRUE(Got.Items.empty());
}

} // namespace
} // namespace GctFileItemProvider
