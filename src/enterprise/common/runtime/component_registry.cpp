#include "enterprise/common/runtime/component_registry.h"

#include <algorithm>

#include "core/common/message_template.h"

namespace Core {
namespace {

constexpr Common::SourceFile File{"enterprise/common/runtime/component_registry"};

enum class Code : std::uint32_t { NotFound = 0xAC0002, BadCast = 0x17E0019 };

struct NamedComponent {
  ComponentId Id;
  const char* Name;
};

constexpr NamedComponent NamedComponents[] = {
    {144, "TaskManagement::TaskManager"},
    {145, "MachineManagement::MachineManager"},
    {182, "ConfigurationManagement::ConfigurationManager"},
    {272, "Dml::PostOffice"},
    {273, "Dml::ObjectRegistry"},
    {292, "EnvironmentAccessor"},
    {298, "Por::UnitFactoryProvider"},
    {304, "Tol::MesssageProcessor"},
    {319, "Messaging::MessagingSystem"},
    {344, "Core::Sessions::SessionManager"},
};

} // namespace

std::string GetComponentName(ComponentId id) {
  const auto* found = std::ranges::find(NamedComponents, id, &NamedComponent::Id);
  return found != std::end(NamedComponents) ? found->Name : "";
}

Common::Error MakeNotFoundError(ComponentId id) {
  if (const std::string name = GetComponentName(id); !name.empty()) {
    return {Code::NotFound, Common::FormatMessage(ComponentNotFoundText, name), File.Site("MakeNotFoundError", 67)};
  }
  return {Code::NotFound, Common::FormatMessage(ComponentIdNotFoundText, id), File.Site("MakeNotFoundError", 68)};
}

Common::Error MakeBadCastError(ComponentId id, std::string_view typeName) {
  if (const std::string name = GetComponentName(id); !name.empty()) {
    return {Code::BadCast, Common::FormatMessage(ComponentBadCastText, name, typeName),
            File.Site("MakeBadCastError", 75)};
  }
  return {Code::BadCast, Common::FormatMessage(ComponentIdBadCastText, id, typeName),
          File.Site("MakeBadCastError", 76)};
}

} // namespace Core
