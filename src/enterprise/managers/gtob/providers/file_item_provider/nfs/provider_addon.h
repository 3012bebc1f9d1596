#pragma once

#include <memory>

#include "enterprise/core/addons/addon.h"

namespace GctFileItemProvider {

/// The add-on "NfsItemProvider", whose provider lists what lies below the NFS root.
std::unique_ptr<Core::Addon> MakeNfsItemProviderAddon();

} // namespace GctFileItemProvider
