#include "enterprise/core/addons/addon_impl.h"

#include "core/common/trace.h"

namespace Core {

void* AddonImpl::Cast(const char* name) { return DynamicCasterImpl::Cast(name); }

void AddonImpl::Initialize(const AddonEnvironment& environment) {
  SetAddonLoaderProvider(environment.LoaderProvider);
  Common::SetMinimumTraceLevel(environment.MinimumTraceLevel);
}

} // namespace Core
