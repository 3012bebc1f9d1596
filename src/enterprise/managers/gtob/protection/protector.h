#pragma once

#include <memory>

#include "core/common/guid.h"
#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/managers/gtob/protection/selection.h"

namespace Gtob::Gct {

/// Driven by the agent, which alone knows what the operations mean. The library ignores their arguments.
class Protection : public Common::NonCopyable {
public:
  /// Notifications.
  virtual void Reserved2() = 0;
  virtual void Reserved3() = 0;
  virtual void Reserved4() = 0;
  virtual void Reserved5() = 0;

  /// Completes `handler` exactly once.
  virtual std::shared_ptr<Async::Job> Reserved6(void* first, void* second, Async::ActionHandler& handler) = 0;
};

class ProtectionFactory : public Common::NonCopyable {
public:
  virtual std::unique_ptr<Protection> Create() = 0;
};

/// Makes the objects through which the agent protects the items of one type. It must outlive them.
/// Any thread.
class Protector : public Common::NonCopyable {
public:
  virtual Common::Guid GetId() const = 0;
  /// A selection in front of `input`, which must outlive it.
  virtual std::unique_ptr<Selection> CreateSelection(Selection& input) = 0;
  virtual std::unique_ptr<Protection> CreateProtection() = 0;
  /// A composite whose property "ItemType" names the protected type.
  virtual std::shared_ptr<const Por::View::Unit> GetItemType() const = 0;
  /// Known only to the agent. The library ignores it.
  virtual void Reserved6() = 0;
};

/// The kind of add-on that has a protector. One thread at a time.
class ProtectionAddon : private Common::NonCopyable {
public:
  ~ProtectionAddon() override = default;

  /// Lends the protector until ReleaseProtector or the add-on's end. A failure leaves `protector` alone.
  virtual Common::Error GetProtector(Core::ComponentRegistry* components, Protector*& protector) = 0;
  virtual void ReleaseProtector() = 0;
};

} // namespace Gtob::Gct
