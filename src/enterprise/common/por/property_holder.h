#pragma once

#include <utility>

#include "enterprise/common/por/construction.h"

namespace Por {

class PropertyHolder final : public Construction::Property {
public:
  /// Throws Code::NullPointer for a null value.
  PropertyHolder(const NameKey& name, Construction::UnitPtr value) : Name(name), Value(std::move(value)) {
    if (!Value) {
      ThrowNullValue();
    }
  }

  const NameKey& GetName() const override { return Name; }
  const View::Unit& GetValue() const override { return *Value; }
  Construction::Unit& GetValue() override { return *Value; }

private:
  [[noreturn]] static void ThrowNullValue();

  NameKey Name;
  Construction::UnitPtr Value;
};

} // namespace Por
