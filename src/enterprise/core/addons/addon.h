#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/common/dynamic_caster.h"
#include "enterprise/core/addons/loader_provider.h"

namespace Core {

struct AddonEnvironment {
  AddonLoaderProvider* LoaderProvider = nullptr; ///< Not owned.
  std::int32_t MinimumTraceLevel = 0;
};

/// An add-on as the agent sees it. The agent finds out what kind it is through Cast.
class Addon : public virtual Common::DynamicCaster {
public:
  void* Cast(const char* name) override = 0;
  virtual std::string GetName() const = 0;
  virtual std::uint32_t GetVersion() const = 0;
  /// The environment holds for the whole module. Any thread.
  virtual void Initialize(const AddonEnvironment& environment) = 0;
};

/// The agent's registry, which owns the add-ons and destroys them before it unloads the module.
class AddonRegistry {
public:
  /// Takes the add-on out of the pointer, or refuses it by leaving it there.
  virtual void Register(std::unique_ptr<Addon>& addon) = 0;

protected:
  ~AddonRegistry() = default;
};

} // namespace Core
