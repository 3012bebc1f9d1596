#pragma once

#include <cstdint>
#include <utility>

#include "core/common/error.h"
#include "core/common/error_field.h"

namespace Por {

enum class Code : std::uint32_t {
  GeneralFailure = 0xFA0001,
  TypeMismatch = 0xFA000A,
  NullPointer = 0xFA000B,
  PropertyNotFound = 0xFA000D,
  InvalidPattern = 0xFA000E,
  IndexOutOfRange = 0xFA000F,
  AssignPropertyNotFound = 0xFA0010,
  AssignTypeMismatch = 0xFA0011,
  UnitsCannotBeAssigned = 0xFA0012,
  SerializationFailure = 0xFA0019,
  BranchMissing = 0xFA001B,
  TraitNotUnique = 0xFA001C,
  TraitNotFound = 0xFA001D,
  MissingDataUnit = 0xFA0020,
};

/// What most of the model's sites throw. The others throw the base, so catch Common::Error.
class ModuleError : public Common::Error {
public:
  using Error::Error;

  explicit ModuleError(Error error) noexcept : Error(std::move(error)) {}
};

/// An error of the model whose record has the field "TraceLevel".
inline ModuleError MakeModuleError(Code code, Common::ErrorMessage message, const Common::ErrorSite& site) noexcept {
  return ModuleError(Common::MakeTraceLevelError(code, message, site));
}

} // namespace Por
