#pragma once

#include <memory>
#include <string>

#include "enterprise/core/addons/addon_impl.h"
#include "enterprise/managers/gtob/protection/protector.h"

namespace Gtob::Gct {

class ComputerProtectorFactory : public Common::NonCopyable {
public:
  /// May throw a Common::Error.
  virtual std::unique_ptr<Protector> Create(Core::ComponentRegistry* components, const Common::Guid& id,
                                            const std::shared_ptr<const Por::View::Unit>& itemType) = 0;
};

/// The add-on for one item type. It creates the protector on the first request and keeps it; after a
/// failure, or a factory that gave none, the next request tries again.
class ComputerProtectionAddon final : public Core::AddOnImplBase<ProtectionAddon> {
public:
  /// Throws std::logic_error if the agent has no unit factory.
  ComputerProtectionAddon(const Common::Guid& id, const std::string& itemType, std::string name,
                          std::unique_ptr<ComputerProtectorFactory> factory);

  /// A Common::Error of the factory becomes the cause of the result; any other exception is passed on.
  Common::Error GetProtector(Core::ComponentRegistry* components, Protector*& protector) override;
  void ReleaseProtector() override;

private:
  std::unique_ptr<Protector> HeldProtector;
  const Common::Guid Id;
  const std::shared_ptr<const Por::View::Unit> ItemType;
  const std::unique_ptr<ComputerProtectorFactory> Factory;
};

} // namespace Gtob::Gct
