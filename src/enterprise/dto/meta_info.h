#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "enterprise/serialize/meta_info_trait.h"

namespace Serialization {

/// By field name. A field without traits has no entry.
using FieldTraitMap = std::map<std::string_view, SharedTraitList>;

/// What a serializer adds to the objects of one data-transfer class.
struct ClassMetaInfo {
  SharedTraitList ClassTraits;              ///< Begins with "Is", whose value is the qualified class name.
  std::optional<FieldTraitMap> FieldTraits; ///< Nothing if no field has traits.
};

/// By qualified class name, as in "Gtob::Dto::Stage".
using ClassMetaInfoMap = std::map<std::string_view, ClassMetaInfo>;

/// All data-transfer classes, unchanged until unload. Any thread. The first call builds the map, so that
/// loading does not have to; if it throws std::bad_alloc, the next call tries again.
const ClassMetaInfoMap& GetDtoMetaInfo();

} // namespace Serialization
