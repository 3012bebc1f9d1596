#include "enterprise/common/por/class_registry.h"

#include <map>

namespace Por {
namespace {

/// Made on first use, since static initialisers of other files fill it.
std::map<Common::String, ClassCreator>& GetCreators() {
  static std::map<Common::String, ClassCreator> creators;
  return creators;
}

} // namespace

void RegisterClassCreator(const Common::String& className, ClassCreator creator) {
  GetCreators().insert_or_assign(className, creator);
}

ClassCreator FindClassCreator(const Common::String& className) {
  const auto found = GetCreators().find(className);
  return found != GetCreators().end() ? found->second : nullptr;
}

} // namespace Por
