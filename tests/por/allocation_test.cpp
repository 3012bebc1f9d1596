#include <set>

#include <gmock/gmock.h>

#include "enterprise/common/por/assign.h"
#include "enterprise/common/por/compare.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/mutable_unit.h"
#include "enterprise/common/por/serialize/por_serializer.h"
#include "enterprise/common/por/typed_visitors.h"
#include "enterprise/common/por/unit_accumulator.h"
#include "enterprise/common/por/utils.h"
#include "tests/por/unit_text.h"
#include "tests/support/allocation_faults.h"

namespace Por {
namespace {

using namespace Testing;
using Construction::UnitPtr;

constexpr char Rich[] =
    "{a=[1 'a text that needs memory' error:5]<t=blob:abc> a_name_that_needs_memory={b=nil<t=1 t=2>}}";

/// Fails each allocation of `operation` in turn, on a fresh tree. Returns the texts of the trees that
/// the failures left, and last that of the tree after success. Leaks are for the sanitizer to find.
std::vector<std::string> Sweep(const char* tree, const std::function<void(MutableUnit&)>& operation) {
  std::vector<std::string> states;
  for (std::size_t index = 0;; ++index) {
    MutableUnit root;
    root.SetUnit(Parse(tree));
    bool thrown = false;
    AllocationFault fault(index);
    try {
      operation(root);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_EQ(fault.Disarm(), thrown) << "allocation " << index;
    if (std::string state = Show(*root.GetUnit()); states.empty() || states.back() != state) {
      states.push_back(std::move(state));
    }
    if (!thrown) {
      return states;
    }
  }
}

TEST(Allocation, FailureLeavesTheTreeAsItWas) {
  const std::unique_ptr<const View::Unit> rich = Parse(Rich);
  UnitPtr owned = Parse(Rich);
  const std::string text = Rich;
  using testing::ElementsAre;

  EXPECT_THAT(Sweep("{a={b=1}}", [&](MutableUnit& root) { root[".a.b"].SetUnit(owned); }),
              ElementsAre("{a={b=1}}", "{a={b=" + text + "}}"));
  EXPECT_THAT(Sweep("{a={}}", [&](MutableUnit& root) { root[".a.x.y.z"].SetUnit(owned); }),
              ElementsAre("{a={}}", "{a={x={y={z=" + text + "}}}}"));
  // The old unit lies elsewhere than the walk puts the new one.
  EXPECT_THAT(Sweep("{a={b=1}}", [&](MutableUnit& root) { root[".a^b"].SetUnit(owned); }),
              ElementsAre("{a={b=1}}", "{a={} a^b=" + text + "}"));
  // The copy replaces the composite that holds the old unit.
  EXPECT_THAT(Sweep("{.={.=1}}", [&](MutableUnit& root) { root["...&d;"].SetUnit(owned); }),
              ElementsAre("{.={.=1}}", "{.=" + text + "}"));
  EXPECT_THAT(Sweep("[1]", [&](MutableUnit& root) { GetValue<ArrayTag>(*root.GetUnit()).PushFront(rich); }),
              ElementsAre("[1]", "[" + text + " 1]"));
  EXPECT_THAT(Sweep("1",
                    [&](MutableUnit& root) {
                      Util::AddTrait(*root.GetUnit(), "t", Util::CopyUnit(*rich, Factory()), Factory());
                    }),
              ElementsAre("1", "1<t=" + text + ">"));
}

TEST(Allocation, FailureLeavesAnAssignmentPartlyDone) {
  const UnitPtr source = Parse("{a=1 b=[2 3]}");
  EXPECT_THAT(Sweep("{a=0 b=[0]}", [&](MutableUnit& root) { Util::AssignUnit(*root.GetUnit(), *source, Factory()); }),
              testing::ElementsAre("{a=0 b=[0]}", "{a=1 b=[]}", "{a=1 b=[2]}", "{a=1 b=[2 3]}"));
}

TEST(Allocation, BuildersPassFailuresOn) {
  const auto accumulate = [](MutableUnit& root) {
    root.SetUnit(
        Util::CreateUnitAccumulator(Factory()).Composite().BeginTrait("t").String(u"x").End().End().TakeResult());
  };
  EXPECT_THAT(Sweep("nil", accumulate), testing::ElementsAre("nil", "{}<t='x'>"));

  const auto serialize = [](MutableUnit& root) {
    using Serialization::FieldDescriptor;
    UnitPtr result;
    const auto writer = Serialization::CreatePorSerializer(Factory(), result);
    for (const char* name : {"Root", "a", "vector"}) {
      writer->BeginNode(FieldDescriptor(name));
    }
    writer->Write(FieldDescriptor("item"), true);
    while (!result) {
      writer->EndNode();
    }
    root.SetUnit(result);
  };
  EXPECT_THAT(Sweep("nil", serialize), testing::ElementsAre("nil", "{a=[true]<IsContainer='vector'>}"));
}

TEST(Allocation, TypeMismatchWithoutMemoryIsTheOutOfMemoryError) {
  const UnitPtr composite = Parse("{}");
  const std::function<void()> operations[] = {
      [&] {
        View::ArrayVisitor visitor;
        composite->Accept(visitor);
      },
      [] { throw MakePropertyTypeMismatchError(NameKey(std::string("name")), ValueType::Array, ValueType::Nil); },
  };
  for (const auto& operation : operations) {
    std::set<std::uint32_t> codes;
    for (std::size_t index = 0;; ++index) {
      AllocationFault fault(index);
      Common::Error error = Common::Success;
      try {
        operation();
      } catch (const Common::Error& thrown) {
        error = thrown;
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << index << " escaped";
      }
      const bool failed = fault.Disarm();
      codes.insert(error.GetCode());
      if (!failed) {
        break;
      }
    }
    EXPECT_EQ(codes, (std::set<std::uint32_t>{0xFFF2, 0xFA000A}));
  }
}

TEST(Allocation, OnlyUnitsPropertiesAndOneListCostMemory) {
  const std::size_t before = CountAllocations();
  const UnitPtr unit = Factory().CreateComposite();
  // The first eight properties fit in the composite itself, so the list is made once, for the ninth.
  for (const NameKey& name :
       std::array<NameKey, 9>{"a", "b", "c", "d", "e", "f", "g", "h", "a name too long for a string object"}) {
    Util::AddProperty(*unit, name, Factory().CreateQWord(1), Factory());
  }
  EXPECT_EQ(CountAllocations() - before, 2 + 9 * 2U);

  const UnitPtr left = Parse(Rich);
  const UnitPtr right = Parse(Rich);
  const std::size_t built = CountAllocations();
  const bool equal = Util::AreUnitsEqual(*left, *right) && Util::CompareUnits(*left, *right) == 0;
  EXPECT_EQ(CountAllocations(), built);
  EXPECT_TRUE(equal);
}

} // namespace
} // namespace Por
