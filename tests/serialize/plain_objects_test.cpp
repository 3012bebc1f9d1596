#include <gmock/gmock.h>

#include "enterprise/common/por/class_registry.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/tree_utils.h"
#include "enterprise/common/por/unit_accumulator.h"
#include "enterprise/common/por/utils.h"
#include "enterprise/dto/plain_objects.h"
#include "tests/support/allocation_faults.h"

namespace Gtob::Dto {
namespace {

using namespace Por::Util;

template <typename Class>
void ExpectOnlyAnIdentity(const char16_t* name) {
  const Class object(Por::DefaultUnitFactory(), nullptr);
  const Por::View::Unit& unit = object.Branch();
  EXPECT_TRUE(IsCompositeUnit(unit) && CountProperties(unit) == 0);
  EXPECT_TRUE(HasSingleTrait(unit) && HasTraitWithStringValue(unit, "Is", name));

  EXPECT_TRUE(AreUnitsEqual(object.DefaultValue(), unit));
  EXPECT_NE(&object.DefaultValue(), &unit);
  EXPECT_EQ(&object.DefaultValue(), &Class(Por::DefaultUnitFactory(), nullptr).BaseObject::DefaultValue());

  const Por::ClassCreator creator = Por::FindClassCreator(name);
  ASSERT_NE(creator, nullptr);
  const auto created = creator(CreateUnitAccumulator(Por::DefaultUnitFactory()).Composite()).End().TakeResult();
  EXPECT_TRUE(AreUnitsEqual(*created, unit));
}

TEST(PlainObjects, CarryTheirClassNameAndAreRegisteredAtLoad) {
  ExpectOnlyAnIdentity<Action>(u"Gtob::Dto::Action");
  ExpectOnlyAnIdentity<SlicingConfiguration>(u"Gtob::Dto::SlicingConfiguration");
}

TEST(PlainObjects, DefaultValueIsTriedAgainAfterAFailure) {
  const Por::View::Unit* unit = nullptr;
  for (std::size_t index = 0; !unit; ++index) {
    const Testing::AllocationFault fault(index);
    try {
      unit = &Action::GetDefaultValue();
    } catch (const std::bad_alloc&) {
      // The next round fails a later allocation.
    }
  }
  EXPECT_TRUE(HasTraitWithStringValue(*unit, "Is", u"Gtob::Dto::Action"));
}

} // namespace
} // namespace Gtob::Dto
