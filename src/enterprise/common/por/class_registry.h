#pragma once

#include "core/common/text.h"
#include "enterprise/common/por/unit_builder.h"

namespace Por {

/// Writes the identity of a class into the unit that is being built, and returns the handle.
using ClassCreator = Util::UnitBuilderHandle (*)(Util::UnitBuilderHandle builder);

/// Replaces an earlier creator of that name. The registry is not locked: register while the module loads.
void RegisterClassCreator(const Common::String& className, ClassCreator creator);

/// Null for a class that is not registered.
ClassCreator FindClassCreator(const Common::String& className);

} // namespace Por
