#include <gmock/gmock.h>

#include "agent/runtime/language.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/managers/gtob/gxt/common/error_item.h"
#include "enterprise/managers/gtob/gxt/common/key_unit.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"
#include "enterprise/managers/gtob/gxt/common/restraining_item_consumer.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"
#include "tests/support/items.h"

namespace Gtob::Gxt {
namespace {

using namespace Testing;

const std::string G = "0B781614-5AED-4A10-9B79-0A607CB7EEAE";

/// Each tag as "G=value", or as "nil=value".
Strings ReadTags(const std::string& primaryKey, std::size_t most = 99) {
  struct Reader final : ItemKeyTagConsumer {
    bool ConsumeTag(const ItemKeyTag& tag) override {
      const std::string id = Common::GuidToString(tag.GetId());
      Tags.push_back((id == G ? "G" : tag.GetId() == Common::Guid{} ? "nil" : id) + "=" + tag.GetValue());
      return Tags.size() == Most;
    }
    Strings Tags;
    std::size_t Most = 0;
  } reader;
  reader.Most = most;
  ItemKey({}, "type", primaryKey).ForEachTag(reader);
  return reader.Tags;
}

/// Calls `visit` with every text of up to `length` of the characters that matter.
void ForEachText(std::size_t length, const std::function<void(const std::string&)>& visit,
                 const std::string& text = {}) {
  visit(text);
  for (const char c : std::string(text.size() < length ? "#{}a" : "")) {
    ForEachText(length, visit, text + c);
  }
}

TEST(ItemKey, ParsesTags) {
  const std::pair<std::string, Strings> cases[] = {
      {"", {}},
      {"no {tags} ## here", {}},
      {"before#" + G + "{abc}between#" + G + "{}after", {"G=abc", "G="}},
      {"#" + G + "{a##bb{{c}}d####}", {"G=a#bb{c}d##"}},
      {"#" + G + "{{{x}}}", {"G={x}"}},
      {"#name{v}", {"nil=v"}},
      {"#" + G + "{abc", {"G=abc"}},
      {"#name}#" + G + "{v}#", {"nil=v", "G=v", "nil="}},
      {"#name}x{v}", {"nil=v"}},
      {"#na#me{v}", {"nil=v"}},
      {"#" + G + "x}{v}", {"G=v"}},
  };
  for (const auto& [text, tags] : cases) {
    EXPECT_EQ(ReadTags(text), tags) << text;
  }
  EXPECT_EQ(ReadTags("#a{1}#b{2}", 1), Strings{"nil=1"});
}

TEST(ItemKey, EveryValueReadsBackAndEveryTextEnds) {
  ForEachText(6, [](const std::string& value) {
    std::string tag = "#" + G + "{";
    for (const char c : value) {
      tag.append(c == 'a' ? 1 : 2, c);
    }
    tag += '}';
    ASSERT_EQ(ReadTags(tag + tag), (Strings{"G=" + value, "G=" + value}));
    ASSERT_LE(ReadTags(value).size(), value.size());
  });
}

TEST(ItemKey, BecomesAUnitWithItsTags) {
  const ItemKey key(ItemID(u"id"), "caf\xE9", "#0b781614-5aed-4a10-9b79-0a607cb7eeae{old}#" + G + "{\xFF}#x{v}");
  EXPECT_NE(key, ItemKey(ItemID(u"id"), "caf\xE9"));
  EXPECT_EQ(Printed(*SerializeKeyContext(key, Por::DefaultUnitFactory())), R"(
  [Is (Common::String) = Gtob::Gxt::ItemKey]
  [PrimaryKey (NIL)]
  00000000-0000-0000-0000-000000000000 (Common::String) = v
  0B781614-5AED-4A10-9B79-0A607CB7EEAE (Common::String) = ÿ
  ItemType (Common::String) = café
  LocalID (Common::String) = id
)");
}

TEST(ItemType, RecursiveTypeIsAmongItsParentsOnce) {
  EXPECT_EQ(ItemType("dir", true, {"share"}, nullptr).ParentTypes, (Strings{"share", "dir"}));
  EXPECT_EQ(ItemType("dir", true, {"dir", "share"}, nullptr).ParentTypes, (Strings{"dir", "share"}));
  EXPECT_EQ(ItemType("dir", true, nullptr).ParentTypes, Strings{"dir"});
  EXPECT_EQ(ItemType("file", false, nullptr).ParentTypes, Strings{});
}

TEST(ErrorItem, CarriesTheWholeChainAndSharesItWithClones) {
  const auto item =
      CreateErrorItem(WithCause(MakeError(1), MakeError(2)), {MakeKey(u"parent")}, Por::DefaultUnitFactory());
  const auto clone = item->Clone();
  EXPECT_EQ(clone->GetKey(), MakeKey(u"QDR_ERROR", "qdr::error"));
  EXPECT_EQ(clone->GetName(), ItemName(u"Error"));
  EXPECT_EQ(clone->GetDisplayName(), Common::GetLocalizedText(ErrorItemDisplayNameText));
  EXPECT_THAT(clone->GetParentKeys(), testing::ElementsAre(MakeKey(u"parent")));
  EXPECT_EQ(clone->GetData(), item->GetData());
  EXPECT_EQ(CodesOf(Agent::GetAttribute<Common::Error>(item->GetData().get(), "ErrorItemInfo")), (Codes{1, 2}));
}

TEST(ErrorItem, NeedsTheTextBundle) {
  EXPECT_IN_FRESH_PROCESS({
    Agent::WithholdLanguage();
    EXPECT_THROW(CreateErrorItem(MakeError(1), {}, Por::DefaultUnitFactory()), std::logic_error);
  });
}

TEST(RestrainingItemConsumer, LeavesTheItemBeyondItsLimit) {
  ItemRecorder inner;
  RestrainingItemConsumer consumer(1, inner);
  const ReadOnlyItem item(MakeKey(u"id"), {}, u"name", nullptr);
  EXPECT_FALSE(consumer.Consume(item.Clone()));
  auto refused = item.Clone();
  EXPECT_TRUE(consumer.Consume(std::move(refused)));
  EXPECT_NE(refused, nullptr);
  EXPECT_EQ(inner.Items.size(), 1U);
}

} // namespace
} // namespace Gtob::Gxt
