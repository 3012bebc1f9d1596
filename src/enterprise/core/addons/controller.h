#pragma once

#include <memory>

#include "core/common/non_copyable.h"
#include "enterprise/core/addons/addon.h"

namespace Core {

/// Stands for the library in the registration of its add-ons.
class Module final : public Common::NonCopyable {};

/// Runs at each LoadAddons, before the library's own add-ons are registered.
class AddonLoadingTrigger : public Common::NonCopyable {
public:
  virtual void OnLoadAddons(AddonRegistry* registry) = 0;
};

class AddonController : public Common::NonCopyable {
public:
  /// Takes the trigger out of the pointer and keeps it until the module is unloaded. The list is not
  /// locked: add triggers before the agent can call LoadAddons.
  virtual void AddTrigger(std::unique_ptr<AddonLoadingTrigger>& trigger) = 0;
};

/// The module's one controller. Making it, on the first call, connects tracing to the agent's tracer.
AddonController& GetControllerInstance();

/// Runs the triggers of the module's controller in the order added. What one throws is passed on.
void RunLoadingTriggers(AddonRegistry* registry);

} // namespace Core
