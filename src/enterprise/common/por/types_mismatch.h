#pragma once

#include "core/common/error.h"
#include "enterprise/common/por/name_key.h"
#include "enterprise/common/por/value_type.h"

namespace Por {

/// Both trace the call stack and return Code::TypeMismatch.
Common::Error MakeTypeMismatchError(ValueType expected, ValueType actual);
Common::Error MakePropertyTypeMismatchError(const NameKey& property, ValueType expected, ValueType actual);

} // namespace Por
