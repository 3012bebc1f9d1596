#pragma once

#include <memory>

#include "enterprise/common/por/unit_factory.h"

namespace Por {
namespace Construction {

/// Has no state: any thread may use it, and its units may outlive it.
///
/// CreateError stores a failure as a chain of its own, which no longer depends on the modules that
/// raised it. Set on an error value shares the chain.
class InMemoryUnitFactory final : public UnitFactory {
public:
  UnitPtr CreateNil() override;
#define POR_CREATE(Name, Type) UnitPtr Create##Name(Datum<Type> datum) override;
  POR_DATA_TYPES(POR_CREATE)
#undef POR_CREATE
  UnitPtr CreateArray() override;
  UnitPtr CreateComposite() override;
  TraitPtr CreateTrait(const NameKey& name, UnitPtr value) override;
  PropertyPtr CreateProperty(const NameKey& name, UnitPtr value) override;
};

} // namespace Construction

std::unique_ptr<Construction::UnitFactory> CreateInMemoryUnitFactory();

/// The module's own in-memory factory, valid until the module is unloaded. Any thread.
Construction::UnitFactory& DefaultUnitFactory();

} // namespace Por
