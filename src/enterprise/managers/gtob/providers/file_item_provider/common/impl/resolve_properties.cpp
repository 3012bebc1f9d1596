#include "enterprise/managers/gtob/providers/file_item_provider/common/resolve_properties.h"

#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/utils.h"

namespace GctFileItemProvider {

using Por::Construction::Unit;
using Por::Construction::UnitFactory;

Por::Construction::UnitPtr MakeTextListUnit(TextList texts, UnitFactory& factory) {
  // Built directly, since a serializer for each listed file would cost more than the rest of its item.
  auto list = factory.CreateArray();
  static const Common::String container = u"vector";
  Por::Util::AddTrait(*list, "IsContainer", factory.CreateString(container), factory);
  for (const Common::String& text : texts) {
    Por::Util::AppendArrayElement(*list, factory.CreateString(text));
  }
  return list;
}

void SetTextListProperty(Unit& unit, const Por::NameKey& name, TextList texts, UnitFactory& factory) {
  Por::Util::AddProperty(unit, name, MakeTextListUnit(texts, factory), factory);
}

void SetAlternativeNames(Unit& unit, TextList texts, UnitFactory& factory) {
  SetTextListProperty(unit, ResolveProperty::AlternativeNames, texts, factory);
}

void SetHumanPathRefs(Unit& unit, TextList texts, UnitFactory& factory) {
  SetTextListProperty(unit, ResolveProperty::HumanPathRefs, texts, factory);
}

void SetResolveExpert(Unit& unit, bool value, UnitFactory& factory) {
  Por::Util::AddProperty(unit, ResolveProperty::ResolveExpert, factory.CreateBoolean(value), factory);
}

} // namespace GctFileItemProvider
