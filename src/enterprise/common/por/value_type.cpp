#include "enterprise/common/por/value_type.h"

#include <string>

namespace Por {

Common::String ValueTypeName(ValueType type) {
#define POR_NAME(Name, Type) #Name,
  static constexpr const char* Names[] = {POR_VALUE_TYPES(POR_NAME)};
#undef POR_NAME

  const auto index = static_cast<std::uint32_t>(type);
  if (index >= std::size(Names)) {
    return Common::WidenNarrowText(std::to_string(index));
  }
  Common::String name = Common::WidenNarrowText(Names[index]);
  for (char16_t& letter : name) {
    letter |= u'a' - u'A';
  }
  return name;
}

} // namespace Por
