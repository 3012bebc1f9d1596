#include "enterprise/dto/meta_info.h"

#include <gmock/gmock.h>

#include "enterprise/serialize/field_descriptor.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/fresh_process.h"

namespace Serialization {
namespace {

using testing::ElementsAre;

/// The traits between blanks: a nil trait as its name, a string trait as name=value.
std::string Describe(const SharedTraitList& traits) {
  std::string text;
  for (const MetaInfoTrait& trait : *traits) {
    text.append(text.empty() ? "" : " ").append(trait.Name);
    if (trait.Kind == std::string_view("StringValue")) {
      text.append("=").append(trait.Value);
    } else {
      EXPECT_STREQ(trait.Kind, "NilValue");
      EXPECT_STREQ(trait.Value, "");
    }
  }
  return text;
}

std::vector<std::string> DescribeFields(const std::string& className) {
  std::vector<std::string> lines;
  for (const auto& [field, traits] : GetDtoMetaInfo().at(className).FieldTraits.value()) {
    lines.push_back(std::string(field) + ": " + Describe(traits));
  }
  return lines;
}

TEST(DtoMetaInfo, EveryClassStatesItsIdentity) {
  EXPECT_EQ(GetDtoMetaInfo().size(), 289U);
  for (const auto& [name, info] : GetDtoMetaInfo()) {
    EXPECT_EQ(Describe(info.ClassTraits),
              "Is=" + std::string(name) + (name == "Gtob::Gxt::ItemKey" ? " PrimaryKey" : ""));
  }
}

TEST(DtoMetaInfo, FieldsAreInTextOrderAndTraitsInTheirOwn) {
  EXPECT_THAT(DescribeFields("Gtob::Dto::ProtectionPlan"),
              ElementsAre("Enabled: TaskAffecting", "ID: PrimaryKey", "Name: TemplateSource=Plan Name",
                          "Scheme: TaskAffecting"));
  EXPECT_THAT(DescribeFields("Gtob::Dto::Schedule"), ElementsAre("ID: PrimaryKey ProtectionSchedule"));
  EXPECT_THAT(DescribeFields("Gtob::Dto::Stage"),
              testing::Contains(R"(LocationUri: CDPAffecting TemplateInstantiation TemplateProhibitedExclusions=\/:)"));
  EXPECT_THAT(DescribeFields("Connectivity::Logon"), ElementsAre("Password: Obscured", "User: Obscured"));
  EXPECT_EQ(
      std::ranges::count_if(GetDtoMetaInfo(), [](const auto& entry) { return entry.second.FieldTraits.has_value(); }),
      13);
}

TEST(DtoMetaInfo, IsBuiltWholeAfterMemoryRanOut) {
  EXPECT_IN_FRESH_PROCESS({
    for (const std::size_t index : {0U, 1U, 2U, 3U, 500U}) {
      const Testing::AllocationFault fault(index);
      EXPECT_THROW(GetDtoMetaInfo(), std::bad_alloc);
    }
    EXPECT_EQ(GetDtoMetaInfo().size(), 289U);
  });
}

TEST(FieldDescriptor, RefusesANullName) { EXPECT_THROW(FieldDescriptor(nullptr), std::logic_error); }

} // namespace
} // namespace Serialization
