#pragma once

#include <cstdint>

#include "core/common/error.h"
#include "enterprise/common/por/view.h"

// The ordering of errors. Every result is -1, 0 or 1. Messages and sites play no part.

namespace Por::Util {

/// By code, then by cause, then by fields. An error of code 0 equals success.
std::int32_t CompareErrors(const Common::Error& left, const Common::Error& right);

std::int32_t CompareErrorValues(const View::ComplexValue<Common::Error>& left,
                                const View::ComplexValue<Common::Error>& right);

/// Walks the heads' lists of fields in step, comparing names and then values. Both errors have a record.
std::int32_t CompareErrorFields(const Common::Error& left, const Common::Error& right);

/// A UTF-16 field is greater than a narrow one, and that than a number. Both errors have a record.
std::int32_t CompareErrorField(const char* name, const Common::Error& left, const Common::Error& right);

} // namespace Por::Util
