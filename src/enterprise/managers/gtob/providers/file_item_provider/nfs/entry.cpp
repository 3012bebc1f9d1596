#include "enterprise/core/addons/controller.h"
#include "enterprise/managers/gtob/providers/file_item_provider/nfs/registration.h"

/// The library's only export. Each call registers a fresh set of add-ons; what the registry or an
/// add-on's construction throws reaches the agent.
extern "C" [[gnu::visibility("default")]] void LoadAddons(Core::AddonRegistry* registry) {
  const Core::Module module;
  Core::RunLoadingTriggers(registry);
  GctFileItemProvider::RegisterNfsAddons(module, registry);
}
