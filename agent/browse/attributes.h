#pragma once

#include "enterprise/common/por/utils.h"
#include "enterprise/managers/gtob/gxt/common/error_item.h"

namespace Agent {

/// A property of a composite, which may be null. One that is missing has its type's default value.
template <typename Value>
Value GetAttribute(const Por::View::Unit* attributes, const Por::NameKey& name) {
  const Por::View::Property* property = attributes ? Por::Util::FindUnitProperty(*attributes, name) : nullptr;
  return property ? Value(Por::GetDatum<Value>(property->GetValue())) : Value();
}

/// What an error item carries. Success for any other item.
inline Common::Error GetItemError(const Gtob::Gxt::Item& item) {
  return GetAttribute<Common::Error>(item.GetData().get(), Gtob::Gxt::ErrorItemInfoProperty);
}

} // namespace Agent
