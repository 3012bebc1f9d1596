#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/common/error.h"

namespace Common {

/// The name of an error's extra field, given as a literal template argument.
template <std::size_t Size>
struct FieldName {
  static constexpr char BaseFields[] = ",$module";

  consteval FieldName(const char (&name)[Size]) {
    std::copy_n(name, Size, Name);
    std::copy_n(BaseFields, sizeof BaseFields, std::copy_n(name, Size - 1, AllNames));
  }

  char Name[Size]{};
  char AllNames[Size - 1 + sizeof BaseFields]{};
};

namespace Records {

/// The lookup of type `Value` in a kind whose own field has that type.
template <FieldName Field, typename Value, Value (*BaseLookup)(const ErrorRecord*, const char*)>
Value GetOwnField(const ErrorRecord* record, const char* name) {
  if (std::strcmp(name, Field.Name) != 0) {
    return BaseLookup(record, name);
  }
  const std::uint64_t word = reinterpret_cast<const FieldRecord*>(record)->Field;
  if constexpr (std::is_pointer_v<Value>) {
    return Resolve<std::remove_pointer_t<Value>>(record, word);
  } else {
    return word;
  }
}

template <FieldName Field, typename Value>
constexpr ErrorRecordKind MakeFieldKind() {
  ErrorRecordKind kind = BaseKind(&GetWideMessage);
  if constexpr (std::is_same_v<Value, const char*>) {
    kind.GetAnsiField = &GetOwnField<Field, Value, &GetAnsiField>;
  } else if constexpr (std::is_same_v<Value, const char16_t*>) {
    kind.GetWideField = &GetOwnField<Field, Value, &GetWideField>;
  } else {
    kind.GetNumberField = &GetOwnField<Field, Value, &GetNumberField>;
  }
  kind.GetFieldNames = [](const ErrorRecord*) -> const char* { return Field.AllNames; };
  return kind;
}

} // namespace Records

/// An error with one extra field. `value` is a std::uint64_t, or a narrow or UTF-16 C string that is
/// held like the message.
template <FieldName Field, typename Value>
Error MakeErrorWithField(ErrorCode code, ErrorMessage message, Value value, const ErrorSite& site) noexcept {
  static constexpr ErrorRecordKind Kind = Records::MakeFieldKind<Field, Value>();
  return Error(Records::MakeWithField(Kind, code.Value, message.Text, value, site));
}

/// An error whose number field "TraceLevel" is 1.
inline Error MakeTraceLevelError(ErrorCode code, ErrorMessage message, const ErrorSite& site) noexcept {
  return MakeErrorWithField<"TraceLevel">(code, message, std::uint64_t{1}, site);
}

} // namespace Common
