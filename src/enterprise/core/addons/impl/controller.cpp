#include "enterprise/core/addons/controller.h"

#include <list>

#include "core/common/logging_bind.h"

namespace Core {
namespace {

void RunTrigger(const std::shared_ptr<AddonLoadingTrigger>& trigger, AddonRegistry* registry) {
  if (trigger) {
    trigger->OnLoadAddons(registry);
  }
}

class Controller final : public AddonController {
public:
  void AddTrigger(std::unique_ptr<AddonLoadingTrigger>& trigger) override { Triggers.emplace_back(std::move(trigger)); }

  void RunTriggers(AddonRegistry* registry) const {
    for (const auto& trigger : Triggers) {
      RunTrigger(trigger, registry);
    }
  }

private:
  Logging::Bind TraceBinding; ///< First, so that the triggers can trace until they are gone.
  std::list<std::shared_ptr<AddonLoadingTrigger>> Triggers; ///< A list, since a running trigger may add one.
};

Controller& GetController() {
  static Controller controller;
  return controller;
}

} // namespace

AddonController& GetControllerInstance() { return GetController(); }

void RunLoadingTriggers(AddonRegistry* registry) { GetController().RunTriggers(registry); }

} // namespace Core
