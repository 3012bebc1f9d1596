#include "enterprise/dto/plain_objects.h"

#include <new>

#include "core/common/assertion.h"
#include "enterprise/common/por/class_registry.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/static_instance.h"
#include "enterprise/common/por/unit_accumulator.h"

namespace Gtob::Dto {
namespace {

using Por::Util::UnitBuilderHandle;

constexpr Common::SourceFile File{"enterprise/dto/plain_objects"};

Por::Construction::UnitPtr BuildUnit(Por::ClassCreator writeIdentity, Por::Construction::UnitFactory& factory) {
  return writeIdentity(Por::Util::CreateUnitAccumulator(factory).Composite()).End().TakeResult();
}

template <typename... Classes>
bool RegisterClasses() noexcept {
  try {
    (Por::RegisterClassCreator(Common::String(Classes::ClassName), &Classes::WriteClassIdentity), ...);
    return true;
  } catch (const std::bad_alloc&) {
    // An exception that left a static initialiser would end the agent.
    Common::AssertionFailed(R"(false && "No memory to register the classes")", File.GetPath(), 30);
    return false;
  }
}

} // namespace

template <typename Class>
IdentityObject<Class>::IdentityObject(Por::Construction::UnitFactory& factory, Por::ErrorHandler* errorHandler)
    : BaseObject(Por::ObjectContext(BuildUnit(&WriteClassIdentity, factory), factory, errorHandler)) {
  SetDefaultValueGetter(&GetDefaultValue);
}

template <typename Class>
UnitBuilderHandle IdentityObject<Class>::WriteClassIdentity(UnitBuilderHandle builder) {
  builder.BeginTrait("Is").String(Common::String(Class::ClassName)).End();
  return builder;
}

template <typename Class>
const Por::View::Unit& IdentityObject<Class>::GetDefaultValue() {
  static constinit Por::Util::StaticInstance<Por::Construction::Unit> holder(&CreateDefaultValue);
  return holder.Get();
}

template <typename Class>
Por::Construction::UnitPtr IdentityObject<Class>::CreateDefaultValue() {
  return Class(Por::DefaultUnitFactory(), nullptr).Clone();
}

template class IdentityObject<Action>;
template class IdentityObject<SlicingConfiguration>;

[[maybe_unused]] static const bool Registered = RegisterClasses<Action, SlicingConfiguration>();

} // namespace Gtob::Dto
