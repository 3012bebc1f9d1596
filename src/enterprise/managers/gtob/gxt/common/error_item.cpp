#include "enterprise/managers/gtob/gxt/common/error_item.h"

#include "enterprise/common/por/utils.h"
#include "enterprise/managers/gtob/gxt/common/read_only_item.h"

namespace Gtob::Gxt {

std::unique_ptr<Item> CreateErrorItem(const Common::Error& error, const std::vector<ItemKey>& parentKeys,
                                      Por::Construction::UnitFactory& factory) {
  auto attributes = factory.CreateComposite();
  Por::Util::AddProperty(*attributes, ErrorItemInfoProperty, factory.CreateError(error), factory);
  return std::make_unique<ReadOnlyItem>(ItemKey(ItemID(u"QDR_ERROR"), ErrorItemType), ItemName(u"Error"), parentKeys,
                                        Common::RequireLocalizedText(ErrorItemDisplayNameText), std::move(attributes));
}

} // namespace Gtob::Gxt
