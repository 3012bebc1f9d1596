#include <gmock/gmock.h>

#include "enterprise/common/por/const_data_accessor.h"
#include "enterprise/common/por/pattern_finalizer.h"
#include "enterprise/common/por/unit_match.h"
#include "tests/por/unit_text.h"

namespace Por {
namespace {

using namespace Testing;
using testing::HasSubstr;

constexpr char MissingKey[] = "fa0020 const_data_accessor:EnsureUnitIsValid:125";

TEST(Dictionary, IsACompositeOrAnArrayOfPairs) {
  const struct {
    const char* Dictionary;
    NameKey Key;
    const char* Value;
  } cases[] = {
      {"{a=1}", "a", "1"},
      {"['a' {second=0} {first='b' second=1} {first='a' second=2} {first='a' second=3}]", "a", "2"},
      {"[{first='a'} {first='a' second=5}]", "a", "null"},
      {"[{second=0} {first=7 second=1}]", "", "1"},
      {"[{first=7 second=1}]", "7", "null"},
      {"'a'", "a", "null"},
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(Show(FindMapElement(Parse(expected.Dictionary).get(), expected.Key)), expected.Value);
  }
}

TEST(Dictionary, AccessorNamesTheFirstMissingKey) {
  const std::shared_ptr<const View::Unit> unit = Parse("{a={b=1}}");
  const ConstDataAccessor accessor(unit.get());
  EXPECT_EQ(Show(accessor["a"]["b"].Get()), "1");
  const Common::Error bare = Thrown([&] { accessor["a"]["From"]["x"].Get(); });
  EXPECT_EQ(Describe(bare), MissingKey);
  EXPECT_THAT(MessageOf(bare), HasSubstr("'From'"));

  const Common::Error owned = Thrown([&] { ConstDataAccessor(unit, "To")["x"].Get(); });
  EXPECT_EQ(Describe(owned), "fa0020 const_data_accessor:EnsureUnitIsValid:122");
  EXPECT_THAT(MessageOf(owned),
              testing::AllOf(HasSubstr("'To'"), HasSubstr("Unit: Root (Composite)\n  a (Composite)\n")));
}

TEST(Match, AcceptsAndRejects) {
  // The lists of values are written as arrays.
  const struct {
    const char* Pattern;
    const char* Accepted;
    const char* Rejected;
  } cases[] = {
      {"nil", "[nil 'x' []]", "[]"},
      {"'x'", "['x' 'x'<t=1>]", "['y' nil]"},
      {"[1]", "[[1]]", "[[1 2] [1<t=1>]]"},
      {"{}", "[{} {a=1}]", "[[]]"},
      {"{a=1 b=nil}", "[{a=1 b=2 c=3}]", "[{a=1} {a=2 b=2}]"},
      {"{a=1}<Is='x'>", "[{a=1}<Is='x'>]", "[{a=1} {a=2}<Is='x'> {a=1}<Is='y'>]"},
      {"nil<AnyValue=nil>", "[nil]", "[1]"},
      {"0<EqualValue=5>", "[5 5<t=1>]", "[0]"},
      {"0<Less=5>", "[4]", "[5 sdword:4]"},
      {"0<Less=qword:5>", "[]", "[4]"},
      {"0<LessEqual=5>", "[4 5]", "[6 5<t=1>]"},
      {"0<Greater=5>", "[6]", "[5]"},
      {"0<GreaterEqual=5 Less=7>", "[5 6]", "[4 7]"},
      {"0<Between={From=1 To=3}>", "[1 2 3]", "[0 4]"},
      {"0<Between=[{first='To' second=3} {first='From' second=1}]>", "[2]", "[4]"},
      {"0<In=[1 2]>", "[2]", "[3 2<t=1>]"},
      {"0<ValueIn=[1 2]>", "[2<t=1>]", "[3]"},
      {"0<ValueIn=0>", "[]", "[0]"},
      {"[]<IncludedInArray=2>", "[[1 2]]", "[[] [2<t=1>]]"},
      {"[]<ValueIncludedInArray=2>", "[[2<t=1>]]", "[[1]]"},
      {"[]<HasIntersection=[2 3]>", "[[1 2<t=1>]]", "[[] [1]]"},
      {"0<PrimaryKey=nil>", "[1<PrimaryKey=nil>]", "[1<ForeignKey=nil>]"},
      {"0<ForeignKey='a'>", "[1<ForeignKey='a'>]", "[1<ForeignKey='b'>]"},
      {"0<Source='a'>", "[1<Source='a'>]", "[1<Source='b'>]"},
      {"0<Source='a'<AnyValue=nil>>", "[1<Source='b'>]", "[1]"},
      {"0<Or=[1 0<Greater=5>]>", "[1 6]", "[2]"},
      {"0<Or=[] Or=1>", "[2]", "[]"},
      {"0<Not=1>", "[2]", "[1]"},
      {"''<DirectRelative='ab'>", "['ab' 'abc']", "['a' 'xab']"},
      {"0<DirectRelative=''>", "[]", "[0]"},
      {"''<Like='a%_'>", "['ab' 'abc']", "['a' 'ba']"},
      {"[]<Like='a%'>", "[[1 'b' 'ab']<Searchable=nil>]", "[['ab'] ['b']<Searchable=nil>]"},
      {"0<Less=1 Unknown=nil>", "[]", "[1]"},
  };
  for (const auto& expected : cases) {
    const auto pattern = Parse(expected.Pattern);
    for (const bool accepted : {true, false}) {
      const auto values = Parse(accepted ? expected.Accepted : expected.Rejected);
      ForEach<const View::Unit>(GetValue<ArrayTag>(*values), [&](const View::Unit& value) {
        EXPECT_EQ(Match(value, *pattern), accepted) << Show(value) << " against " << expected.Pattern;
      });
    }
  }
}

TEST(Match, MalformedPatternsThrow) {
  const struct {
    const char* Pattern;
    const char* Error;
    const char* InMessage;
  } cases[] = {
      {"0<AnyValue=nil Unknown=nil>", "fa000e unit_match:GetPatternByName:312", "'Unknown'"},
      {"0<HasIntersection=0>", "fa000e unit_match:HasIntersectionPattern:264", ""},
      {"[]<HasIntersection=0>", "fa000e unit_match:HasIntersectionPattern:267", ""},
      {"0<DirectRelative=0>", "fa000e unit_match:DirectRelativePattern:201", ""},
      {"0<Like=0>", "fa000e unit_match:ValidateLikePattern:144", ""},
      {"0<Between={From=1 To=qword:3}>", "fa000e unit_match:ValidateBetweenPattern:60", ""},
      {"0<Between={To=3}>", MissingKey, "'From'"},
  };
  for (const auto& expected : cases) {
    const auto pattern = Parse(expected.Pattern);
    const Common::Error error = Thrown([&] { Match(*pattern, *pattern); });
    EXPECT_EQ(Describe(error), expected.Error);
    EXPECT_THAT(MessageOf(error), HasSubstr(expected.InMessage)) << expected.Pattern;
  }
}

TEST(Match, FinalizingTagsEachDatumOutsideArraysWithItself) {
  const std::pair<const char*, const char*> cases[] = {
      {"{a=1<t=2> b=['x' nil]}", "{a=1<EqualValue=1 t=2> b=['x' nil]}"},
      {"'x'", "'x'<EqualValue='x'>"},
      {"[1 {a=2}]", "[1 {a=2}]"},
      {"{a={b=nil c=error:5}}", "{a={b=nil c=error:5<EqualValue=error:5>}}"},
  };
  for (const auto& [example, pattern] : cases) {
    for (Construction::UnitFactory* factory : Factories()) {
      const auto unit = Parse(example, *factory);
      FinalizeMatchingPattern(*unit, *factory);
      FinalizeMatchingPattern(*unit, *factory);
      EXPECT_EQ(Show(*unit), pattern);
    }
  }
}

TEST(Match, PatternOfEqualityTestsAcceptsItsExample) {
  for (const char* example : {"{a=1 b=['x' nil]}", "[1 2]", "{a=[1]}", "'x'", "{a={b=[]} c=double:0.5}"}) {
    const auto pattern = Parse(example);
    FinalizeMatchingPattern(*pattern, Factory());
    EXPECT_TRUE(Match(*Parse(example), *pattern)) << example;
  }
}

} // namespace
} // namespace Por
