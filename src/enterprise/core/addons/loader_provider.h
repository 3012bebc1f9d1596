#pragma once

#include <memory>

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Core {

/// The agent's loader of further add-on modules.
class AddonsLoader {
public:
  virtual Common::Error LoadModule(const Common::String& path) = 0;
  /// Known only to the agent.
  virtual void Reserved1() = 0;
  virtual ~AddonsLoader() = default;
};

class AddonLoaderProvider : public Common::NonCopyable {
public:
  virtual std::shared_ptr<AddonsLoader> GetLoader() = 0;
};

/// Stores the agent's provider, which is not owned, for all add-ons of the module. Replacing one
/// provider by another reports an assertion first. Any thread.
void SetAddonLoaderProvider(AddonLoaderProvider* provider);

/// The stored provider or, without one, a default whose loaders refuse every module. Any thread.
AddonLoaderProvider& GetAddonLoaderProvider();

} // namespace Core
