#include "enterprise/managers/gtob/gxt/common/key_unit.h"

#include "enterprise/common/por/utils.h"

namespace Gtob::Gxt {
namespace {

constexpr char16_t ItemKeyClassName[] = u"Gtob::Gxt::ItemKey";

/// Collects the tags in the form in which they are written.
class TagCollector final : public ItemKeyTagConsumer {
public:
  explicit TagCollector(std::vector<KeyContextTexts::Tag>& tags) : Tags(tags) {}

  bool ConsumeTag(const ItemKeyTag& tag) override {
    Tags.push_back({Por::NameKey(Common::GuidToString(tag.GetId())), Common::WidenNarrowText(tag.GetValue())});
    return false;
  }

private:
  std::vector<KeyContextTexts::Tag>& Tags;
};

} // namespace

Por::Construction::UnitPtr SerializeKeyContext(const ItemKey& key, Por::Construction::UnitFactory& factory) {
  return KeyContextTexts(key).Serialize(factory);
}

KeyContextTexts::KeyContextTexts(const ItemKey& key)
    : ClassName(ItemKeyClassName), Type(Common::WidenNarrowText(key.GetType())), LocalID(key.GetID().ToString()) {
  TagCollector tags(Tags);
  key.ForEachTag(tags);
}

Por::Construction::UnitPtr KeyContextTexts::Serialize(Por::Construction::UnitFactory& factory) const {
  auto unit = factory.CreateComposite();
  Por::Util::AddProperties(*unit, factory, [&](const auto& add) {
    add("ItemType", factory.CreateString(Type));
    add("LocalID", factory.CreateString(LocalID));
    for (const Tag& tag : Tags) {
      add(tag.Name, factory.CreateString(tag.Value));
    }
  });
  // In the order of their names, as the unit keeps them.
  Por::Util::AddTrait(*unit, "Is", factory.CreateString(ClassName), factory);
  Por::Util::AddNilTrait(*unit, "PrimaryKey", factory);
  return unit;
}

} // namespace Gtob::Gxt
