#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "enterprise/serialize/meta_info_trait.h"

namespace Serialization {

/// Names one serialized field. Copies share the trait lists.
struct FieldDescriptor {
  FieldDescriptor() = default;

  /// Throws std::logic_error if `name` is null.
  explicit FieldDescriptor(const char* name, bool flag = false);

  std::string Name;          ///< UTF-8.
  std::uint64_t Version = 0; ///< 0 means none.

  /// Either may be null. The first list applies before the second.
  SharedTraitList FirstTraits;
  SharedTraitList SecondTraits;

  /// Only the agent's serializers give these a meaning; ours carry them along.
  bool Flag = false;
  std::array<std::uint64_t, 2> Reserved{};
};

/// A polymorphic object is written as two fields: its class identity and its body.
inline constexpr char ClassIdFieldName[] = "ClassID";
inline constexpr char ObjectFieldName[] = "Object";

/// Built at load, so a static initialiser must use the names instead.
extern const FieldDescriptor ClassIdField;
extern const FieldDescriptor ObjectField;

} // namespace Serialization
