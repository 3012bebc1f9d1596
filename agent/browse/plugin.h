#pragma once

#include <string>

#include "core/common/non_copyable.h"
#include "enterprise/core/addons/addon.h"

namespace Agent {

/// A loaded plug-in library. Whatever came out of it, errors included, must be gone before this is.
class Plugin : Common::NonCopyable {
public:
  /// Throws std::runtime_error if the file is no loadable plug-in.
  explicit Plugin(const std::string& path);
  /// Drains the asynchronous service, then unloads the library.
  ~Plugin() override;

  void LoadAddons(Core::AddonRegistry& registry) const { Entry(&registry); }

private:
  void* const Library;
  void (*const Entry)(Core::AddonRegistry*);
};

} // namespace Agent
