#include "enterprise/common/por/in_memory_unit_factory.h"

#include "core/common/error_bytes.h"
#include "enterprise/common/por/array_value_holder.h"
#include "enterprise/common/por/composite_value_holder.h"
#include "enterprise/common/por/object.h"
#include "enterprise/common/por/property_holder.h"
#include "enterprise/common/por/trait_holder.h"

namespace Por {
namespace Construction {
namespace {

template <typename T>
const T& Detach(const T& datum) {
  return datum;
}

Common::Error Detach(const Common::Error& error) {
  return error.Failed() ? Common::DeserializeError(Common::SerializeError(error)) : error;
}

} // namespace

UnitPtr InMemoryUnitFactory::CreateNil() { return std::make_unique<Object<NilValueHolder>>(); }

#define POR_CREATE(Name, Type)                                                                                         \
  UnitPtr InMemoryUnitFactory::Create##Name(Datum<Type> datum) {                                                       \
    using Holder = DataValueHolder<Type>;                                                                              \
    return std::make_unique<Object<Holder>>(Detach(datum));                                                            \
  }
POR_DATA_TYPES(POR_CREATE)
#undef POR_CREATE

UnitPtr InMemoryUnitFactory::CreateArray() { return std::make_unique<Object<ArrayValueHolder>>(); }

UnitPtr InMemoryUnitFactory::CreateComposite() { return std::make_unique<Object<CompositeValueHolder>>(); }

TraitPtr InMemoryUnitFactory::CreateTrait(const NameKey& name, UnitPtr value) {
  return std::make_unique<TraitHolder>(name, std::move(value));
}

PropertyPtr InMemoryUnitFactory::CreateProperty(const NameKey& name, UnitPtr value) {
  return std::make_unique<PropertyHolder>(name, std::move(value));
}

} // namespace Construction

std::unique_ptr<Construction::UnitFactory> CreateInMemoryUnitFactory() {
  return std::make_unique<Construction::InMemoryUnitFactory>();
}

Construction::UnitFactory& DefaultUnitFactory() {
  static Construction::InMemoryUnitFactory factory;
  return factory;
}

} // namespace Por
