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

// The new array and composite are filled during a visit of their own, since their value may live no
// longer than that.

UnitPtr Copy(const View::ArrayValue& source, UnitFactory& factory) {
  UnitPtr copy = factory.CreateArray();
  WithValue<ArrayTag>(*copy, [&](Construction::ArrayValue& array) {
    ForEach<const View::Unit>(source, [&](const View::Unit& element) { array.PushBack(CopyUnit(element, factory)); });
  });
  return copy;
}

UnitPtr Copy(const View::CompositeValue& source, UnitFactory& factory) {
  UnitPtr copy = factory.CreateComposite();
  WithValue<CompositeTag>(*copy, [&](Construction::CompositeValue& composite) {
    ForEach<const View::Property>(source, [&](const View::Property& property) {
      composite.Set(factory.CreateProperty(property.GetName(), CopyUnit(property.GetValue(), factory)));
    });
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
