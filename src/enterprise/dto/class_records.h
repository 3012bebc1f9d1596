#pragma once

#include <initializer_list>
#include <span>

#include "enterprise/serialize/meta_info_trait.h"

// The constant data from which GetDtoMetaInfo builds its lists and maps.

namespace Serialization {

struct FieldRecord {
  const char* Name;
  std::initializer_list<MetaInfoTrait> Traits;
};

struct ClassRecord {
  const char* Name;                                 ///< Qualified, and unique among all families.
  std::initializer_list<FieldRecord> Fields = {};   ///< Only those that have traits.
  std::initializer_list<MetaInfoTrait> Traits = {}; ///< Those that follow "Is".
};

/// The classes of one of the agent's interface definitions.
using ClassFamily = std::span<const ClassRecord>;

std::span<const ClassFamily> GetClassFamilies() noexcept;

} // namespace Serialization
