#pragma once

#include <memory>
#include <vector>

namespace Serialization {

/// The kinds of MetaInfoTrait. Compare them as texts: a trait may come from another module.
inline constexpr char NilValueKind[] = "NilValue";
inline constexpr char StringValueKind[] = "StringValue";

/// Says something about a class or a field. The texts are UTF-8 and static.
struct MetaInfoTrait {
  const char* Name;
  const char* Kind;
  const char* Value; ///< The empty text for NilValueKind.
};

constexpr MetaInfoTrait NilTrait(const char* name) { return {name, NilValueKind, ""}; }
constexpr MetaInfoTrait StringTrait(const char* name, const char* value) { return {name, StringValueKind, value}; }

/// Traits in the order in which they apply. A list does not change once it is shared.
using TraitList = std::vector<MetaInfoTrait>;
using SharedTraitList = std::shared_ptr<const TraitList>;

} // namespace Serialization
