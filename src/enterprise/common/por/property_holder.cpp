#include "enterprise/common/por/property_holder.h"

#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/property_holder"};

} // namespace

void PropertyHolder::ThrowNullValue() {
  throw MakeModuleError(Code::NullPointer, NullPointerText, File.Site("PropertyHolder", 36));
}

} // namespace Por
