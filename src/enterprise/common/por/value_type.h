#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/common/error.h"
#include "core/common/guid.h"
#include "core/common/text.h"

namespace Por {

using Blob = std::vector<unsigned char>;

/// These stand for the three value types that hold no datum of their own.
struct NilTag {};
struct ArrayTag {};
struct CompositeTag {};

// The one list of the value types, as X(Name, Type). Its order is the order of the slots of visitors,
// factories and builders, which the agent shares. It is a macro since templates cannot make the names
// of operations, such as CreateDWord.

/// The types whose values are one datum, with Get and Set.
#define POR_DATA_TYPES(X)                                                                                              \
  X(Boolean, bool)                                                                                                     \
  X(Byte, unsigned char)                                                                                               \
  X(SByte, signed char)                                                                                                \
  X(Word, unsigned short)                                                                                              \
  X(SWord, short)                                                                                                      \
  X(DWord, unsigned int)                                                                                               \
  X(SDWord, int)                                                                                                       \
  X(QWord, unsigned long long)                                                                                         \
  X(SQWord, long long)                                                                                                 \
  X(Double, double)                                                                                                    \
  X(Blob, Por::Blob)                                                                                                   \
  X(Guid, Common::Guid)                                                                                                \
  X(String, Common::String)                                                                                            \
  X(Error, Common::Error)

#define POR_VALUE_TYPES(X)                                                                                             \
  X(Nil, Por::NilTag)                                                                                                  \
  POR_DATA_TYPES(X)                                                                                                    \
  X(Array, Por::ArrayTag)                                                                                              \
  X(Composite, Por::CompositeTag)

#define POR_ENUMERATOR(Name, Type) Name,
/// From Nil, which is 0, to Composite. None is the type of a unit that accepts no visitor.
enum class ValueType : std::uint32_t { POR_VALUE_TYPES(POR_ENUMERATOR) None };
#undef POR_ENUMERATOR

/// The value type that `T` stands for, or None.
template <typename T>
inline constexpr ValueType ValueTypeOf = ValueType::None;

#define POR_VALUE_TYPE_OF(Name, Type)                                                                                  \
  template <>                                                                                                          \
  inline constexpr ValueType ValueTypeOf<Type> = ValueType::Name;
POR_VALUE_TYPES(POR_VALUE_TYPE_OF)
#undef POR_VALUE_TYPE_OF

template <typename T>
concept DataType = (ValueTypeOf<T> > ValueType::Nil && ValueTypeOf<T> < ValueType::Array);

template <typename T>
concept ScalarType = DataType<T> && std::is_arithmetic_v<T>;

template <typename T>
concept ComplexType = DataType<T> && !ScalarType<T>;

/// How a datum is passed and returned: a scalar by value, any other by reference.
template <typename T>
using Datum = std::conditional_t<ScalarType<T>, T, const T&>;

/// From "nil" to "composite". Any other number is given in decimal.
Common::String ValueTypeName(ValueType type);

} // namespace Por
