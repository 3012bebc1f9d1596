/*
 * Raises the Code::NullPointer error for a trait holder; control does not come back to the caller.
 */
#include "enterprise/common/por/trait_holder.h"

#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/trait_holder"};

} // namespace

void TraitHolder::ThrowNullValue() {
  throw MakeModuleError(Code::NullPointer, NullPointerText, File.Site("TraitHolder", 37));
}

} // namespace Por
