#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/common/dynamic_caster.h"
#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/common/por/view_unit_factory.h"

namespace Core {

using ComponentId = std::uint32_t;

/// A service of the agent, which offers its interfaces through Cast.
class Component : public virtual Common::DynamicCaster {};

/// The agent's registry, which owns the components.
class ComponentRegistry : public Common::NonCopyable {
public:
  /// Null if there is no such component.
  virtual Component* GetComponent(ComponentId id) = 0;
};

/// The name of a well-known component, for messages. Empty for any other.
std::string GetComponentName(ComponentId id);

Common::Error MakeNotFoundError(ComponentId id);
Common::Error MakeBadCastError(ComponentId id, std::string_view typeName);

/// Looks components up during the call that was given the registry.
class ComponentAccessor {
public:
  /// `registry` is not owned. A null registry is one without components.
  explicit ComponentAccessor(ComponentRegistry* registry) : Registry(registry) {}

  Component* GetComponent(ComponentId id) const { return Registry ? Registry->GetComponent(id) : nullptr; }
  bool HasComponent(ComponentId id) const { return GetComponent(id) != nullptr; }

  /// Never null: throws the error of MakeNotFoundError or of MakeBadCastError.
  template <typename Interface>
  Interface* Get(ComponentId id) const {
    Component* component = GetComponent(id);
    if (!component) {
      throw MakeNotFoundError(id);
    }
    auto* found = Common::InterfaceCast<Interface>(*component);
    if (!found) {
      throw MakeBadCastError(id, typeid(Interface).name());
    }
    return found;
  }

  /// The agent's unit factory, or null if it has none. It is not a component of the registry.
  Por::Construction::UnitFactory* GetUnitFactory() const { return Por::GetViewUnitFactory(); }

private:
  ComponentRegistry* const Registry;
};

} // namespace Core
