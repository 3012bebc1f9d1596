#include "enterprise/managers/gtob/protection/supplementary/customizable_protector.h"

#include <utility>

#include "enterprise/common/async/immediate_result.h"
#include "enterprise/managers/gtob/protection/supplementary/delegating_selection.h"

namespace Gtob::Gct {

std::shared_ptr<Async::Job> NullProtection::Reserved6(void*, void*, Async::ActionHandler& handler) {
  return Async::ImmediateSuccess(handler);
}

CustomizableProtector::CustomizableProtector(const Common::Guid& id, std::shared_ptr<const Por::View::Unit> itemType,
                                             SelectionFactory* selections, ProtectionFactory* protections)
    : Id(id), ItemType(std::move(itemType)), Selections(selections), Protections(protections) {}

std::unique_ptr<Selection> CustomizableProtector::CreateSelection(Selection& input) {
  return Selections ? Selections->Create(input) : std::make_unique<DelegatingSelection>(input);
}

std::unique_ptr<Protection> CustomizableProtector::CreateProtection() {
  return Protections ? Protections->Create() : std::make_unique<NullProtection>();
}

CustomizableProtectorAggregator::CustomizableProtectorAggregator(const Common::Guid& id,
                                                                 std::shared_ptr<const Por::View::Unit> itemType,
                                                                 std::unique_ptr<SelectionFactory> selections,
                                                                 std::unique_ptr<ProtectionFactory> protections)
    : Inner(id, std::move(itemType), selections.get(), protections.get()), Selections(std::move(selections)),
      Protections(std::move(protections)) {}

} // namespace Gtob::Gct
