#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/common/dynamic_caster.h"
#include "enterprise/core/addons/addon.h"

namespace Core {

class AddonImpl : public Addon, public Common::DynamicCasterImpl {
public:
  void* Cast(const char* name) override;
  void Initialize(const AddonEnvironment& environment) override;
};

namespace Detail {

/// Ends the list of an add-on's interfaces.
struct EmptyBase {};

template <typename Interface, typename Rest>
struct MakeAddOnImplBase;

template <typename Interface>
struct MakeAddOnImplBase<Interface, EmptyBase> {
  class Type : public AddonImpl, public virtual Interface {};
};

} // namespace Detail

/// The base of an add-on that offers `Interface`, and nothing else, through Cast.
template <typename Interface, typename Rest = Detail::EmptyBase>
class AddOnImplBase : public Detail::MakeAddOnImplBase<Interface, Rest>::Type {
public:
  std::string GetName() const override { return Name; }
  std::uint32_t GetVersion() const override { return Version; }

protected:
  explicit AddOnImplBase(std::string name = "UnnamedAddon", std::uint32_t version = 1)
      : Name(std::move(name)), Version(version) {
    this->template RegisterInterface<Interface>(*this);
  }

private:
  const std::string Name;
  const std::uint32_t Version;
};

} // namespace Core
