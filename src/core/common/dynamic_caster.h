#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace Common {

/// Finds an object's interfaces by name, which works between modules that share no type records.
/// Always a virtual base.
class DynamicCaster {
public:
  virtual ~DynamicCaster() = default;

  /// The interface whose InterfaceName is `name`, or null. It lives as long as the object.
  virtual void* Cast(const char* name) = 0;
};

/// The mangled name of the pointer type, as in "PN4Gtob3Gct15ProtectionAddonE".
template <typename Interface>
const char* InterfaceName() noexcept {
  return typeid(Interface*).name();
}

template <typename Interface>
Interface* InterfaceCast(DynamicCaster& object) {
  return static_cast<Interface*>(object.Cast(InterfaceName<Interface>()));
}

/// Offers the interfaces that the derived constructors register. Cast may be called on any thread.
class DynamicCasterImpl : public virtual DynamicCaster {
public:
  DynamicCasterImpl(const DynamicCasterImpl&) = delete;
  DynamicCasterImpl& operator=(const DynamicCasterImpl&) = delete;

  void* Cast(const char* name) override;

protected:
  DynamicCasterImpl() = default;

  template <typename Interface>
  void RegisterInterface(Interface& implementation) {
    Interfaces.insert_or_assign(InterfaceName<Interface>(), &implementation);
  }

private:
  std::map<std::string, void*, std::less<>> Interfaces;
};

} // namespace Common
