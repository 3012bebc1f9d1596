#include "enterprise/managers/gtob/protection/computer_protector/addon.h"

#include <utility>

#include "core/common/assertion.h"
#include "core/common/message_template.h"
#include "enterprise/common/por/utils.h"
#include "enterprise/common/por/view_unit_factory.h"

namespace Gtob::Gct {
namespace {

constexpr Common::SourceFile File{"enterprise/managers/gtob/protection/computer_protector/addon", 0xC5FE7782C0109722};

enum class Code : std::uint32_t { ProtectorCreationFailure = 0x133003C };

std::shared_ptr<const Por::View::Unit> MakeItemTypeUnit(const std::string& itemType) {
  Por::Construction::UnitFactory& factory = Por::RequireViewUnitFactory();
  auto unit = factory.CreateComposite();
  Por::Util::AddProperty(*unit, "ItemType", factory.CreateString(Common::StringFromUtf8(itemType)), factory);
  return unit;
}

Common::Error MakeCreationError(const std::string& addonName) {
  return {Code::ProtectorCreationFailure, Common::FormatMessage(ProtectorCreationFailureText, addonName),
          File.Site("GetProtector", 106)};
}

} // namespace

ComputerProtectionAddon::ComputerProtectionAddon(const Common::Guid& id, const std::string& itemType, std::string name,
                                                 std::unique_ptr<ComputerProtectorFactory> factory)
    : AddOnImplBase(std::move(name)), Id(id), ItemType(MakeItemTypeUnit(itemType)), Factory(std::move(factory)) {}

Common::Error ComputerProtectionAddon::GetProtector(Core::ComponentRegistry* components, Protector*& protector) {
  if (!HeldProtector) {
    if (!Common::Verify(Factory != nullptr, "Factory.get()", File, 96)) {
      return MakeCreationError(GetName());
    }
    try {
      HeldProtector = Factory->Create(components, Id, ItemType);
    } catch (const Common::Error& error) {
      return Common::WithCause(MakeCreationError(GetName()), error);
    }
    if (!HeldProtector) {
      return MakeCreationError(GetName());
    }
  }
  protector = HeldProtector.get();
  return Common::Success;
}

void ComputerProtectionAddon::ReleaseProtector() { HeldProtector.reset(); }

} // namespace Gtob::Gct
