#include "enterprise/managers/gtob/gxt/common/key_unit.h"

#include "enterprise/common/por/utils.h"

namespace Gtob::Gxt {
namespace {

constexpr char16_t ItemKeyClassName[] = u"Gtob::Gxt::ItemKey";

class ContextSerializer final : public ItemKeyTagConsumer {
public:
  ContextSerializer(Por::Construction::Unit& unit, Por::Construction::UnitFactory& factory)
      : Unit(unit), Factory(factory) {}

  bool ConsumeTag(const ItemKeyTag& tag) override {
    Por::Util::AddProperty(Unit, Por::NameKey(Common::GuidToString(tag.GetId())),
                           Factory.CreateString(Common::WidenNarrowText(tag.GetValue())), Factory);
    return false;
  }

private:
  Por::Construction::Unit& Unit;
  Por::Construction::UnitFactory& Factory;
};

} // namespace

Por::Construction::UnitPtr SerializeKeyContext(const ItemKey& key, Por::Construction::UnitFactory& factory) {
  auto unit = factory.CreateComposite();
  Por::Util::AddProperty(*unit, "ItemType", factory.CreateString(Common::WidenNarrowText(key.GetType())), factory);
  Por::Util::AddProperty(*unit, "LocalID", factory.CreateString(key.GetID().ToString()), factory);
  Por::Util::AddNilTrait(*unit, "PrimaryKey", factory);
  Por::Util::AddTrait(*unit, "Is", factory.CreateString(ItemKeyClassName), factory);
  ContextSerializer tags(*unit, factory);
  key.ForEachTag(tags);
  return unit;
}

} // namespace Gtob::Gxt
