#include "core/common/dynamic_caster.h"

namespace Common {

void* DynamicCasterImpl::Cast(const char* name) {
  const auto entry = name ? Interfaces.find(name) : Interfaces.end();
  return entry != Interfaces.end() ? entry->second : nullptr;
}

} // namespace Common
