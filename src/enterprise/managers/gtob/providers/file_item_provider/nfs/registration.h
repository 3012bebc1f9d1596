#pragma once

#include "enterprise/core/addons/addon.h"
#include "enterprise/core/addons/controller.h"

namespace GctFileItemProvider {

/// Builds and registers, one after another: the virtual root, the item provider, and the protectors of
/// shares, directories and files. An add-on that the registry refuses is destroyed at once.
///
/// After an exception the earlier add-ons stay registered. Without a text bundle it throws
/// std::logic_error before the first.
void RegisterNfsAddons(const Core::Module& module, Core::AddonRegistry* registry);

} // namespace GctFileItemProvider
