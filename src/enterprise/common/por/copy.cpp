#include "enterprise/common/por/copy.h"

namespace Por::Util {
namespace {

using Construction::UnitFactory;
using Construction::UnitPtr;

UnitPtr Copy(const View::NilValue&, UnitFactory& factory) { return factory.CreateNil(); }

#define POR_COPY(Name, Type)                                                                                           \
  UnitPtr Copy(const View::Value<Type>& source, UnitFactory& factory) { return factory.Create##Name(source.Get()); }
POR_DATA_TYPES(POR_COPY)
#undef POR_COPY

UnitPtr Copy(const View::ArrayValue& source, UnitFactory& factory) {
  UnitPtr copy = factory.CreateArray();
  Construction::ArrayValue& array = GetValue<ArrayTag>(*copy);
  ForEach<const View::Unit>(source, [&](const View::Unit& element) { array.PushBack(CopyUnit(element, factory)); });
  return copy;
}

UnitPtr Copy(const View::CompositeValue& source, UnitFactory& factory) {
  UnitPtr copy = factory.CreateComposite();
  Construction::CompositeValue& composite = GetValue<CompositeTag>(*copy);
  ForEach<const View::Property>(source, [&](const View::Property& property) {
    composite.Set(factory.CreateProperty(property.GetName(), CopyUnit(property.GetValue(), factory)));
  });
  return copy;
}

} // namespace

UnitPtr CopyUnit(const View::Unit& source, UnitFactory& factory) {
  UnitPtr copy = CopyValue(source, factory);
  ForEachTrait(source, [&](const View::Trait& trait) {
    copy->GetTraits().Add(factory.CreateTrait(trait.GetName(), CopyUnit(trait.GetValue(), factory)));
  });
  return copy;
}

UnitPtr CopyValue(const View::Unit& source, UnitFactory& factory) {
  UnitPtr copy;
  Visit(source, [&](const auto& value) { copy = Copy(value, factory); });
  if (!copy) {
    throw MakeTypeMismatchError(ValueType::Nil, ValueType::None);
  }
  return copy;
}

} // namespace Por::Util
