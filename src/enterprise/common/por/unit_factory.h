#pragma once

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit.h"

namespace Por::Construction {

/// The only way to make units. A new unit has no traits, and is never null.
class UnitFactory : public Common::NonCopyable {
public:
  virtual UnitPtr CreateNil() = 0;

  /// CreateBoolean, CreateByte and so on to CreateString and CreateError. Each copies its datum.
#define POR_CREATE(Name, Type) virtual UnitPtr Create##Name(Datum<Type> datum) = 0;
  POR_DATA_TYPES(POR_CREATE)
#undef POR_CREATE

  virtual UnitPtr CreateArray() = 0;
  virtual UnitPtr CreateComposite() = 0;

  /// Both throw Code::NullPointer for a null value.
  virtual TraitPtr CreateTrait(const NameKey& name, UnitPtr value) = 0;
  virtual PropertyPtr CreateProperty(const NameKey& name, UnitPtr value) = 0;
};

} // namespace Por::Construction
