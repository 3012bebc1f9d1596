#include <gmock/gmock.h>

#include "core/common/error_field.h"
#include "enterprise/common/por/compare.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/error_compare.h"
#include "enterprise/common/por/walks.h"
#include "tests/por/unit_text.h"

namespace Por::Util {
namespace {

using namespace Testing;

TEST(Compare, OrdersUnitsAndAgreesWithEquality) {
  const std::pair<const char*, const char*> lessAndGreater[] = {
      {"nil", "false"},
      {"false", "true"},
      {"byte:5", "sbyte:-5"},
      {"byte:1", "word:1"},
      {"byte:0", "byte:255"},
      {"sbyte:-1", "sbyte:0"},
      {"qword:1", "qword:18446744073709551615"},
      {"double:-inf", "double:0.5"},
      {"blob:", "blob:a"},
      {"blob:azz", "blob:\xFF"},
      {"guid:000000FF-FFFF-0000-0000-000000000000", "guid:00000100-0000-0000-0000-000000000000"},
      {"guid:00000000-0000-0000-0000-000000000001", "guid:00000000-0000-0000-0000-000000000080"},
      {"'A'", "'a'"},
      {"'ab'", "'abc'"},
      {"'\U00010000'", "'\uE000'"},
      {"error:1", "error:2147483648"},
      {"'z'", "[]"},
      {"[9]", "[1 1]"},
      {"[1 2]", "[1 2 3]"},
      {"[1 2 9]", "[1 3 0]"},
      {"[1]", "[1<t=1>]"},
      {"{a=1}", "{a=1 b=0}"},
      {"{a=9 b=0}", "{a=1 c=0}"},
      {"{a=9}", "{b=0}"},
      {"{a=1 b=9}", "{a=2 b=0}"},
      {"{a=1}", "{a=1<t=1>}"},
      {"1<z=9>", "2"},
      {"1", "1<x=1>"},
      {"1<x=9>", "1<y=1>"},
      {"1<x=1>", "1<x=2>"},
      {"1<x=1>", "1<x=1 x=2>"},
      {"1<a=0 x=1 x=9 y=9>", "1<a=0 x=2 y=0 z=0>"},
  };
  for (const auto& [lessText, greaterText] : lessAndGreater) {
    SCOPED_TRACE(std::string(lessText) + " and " + greaterText);
    for (Construction::UnitFactory* factory : Factories()) {
      const auto less = Parse(lessText, *factory);
      const auto greater = Parse(greaterText);
      EXPECT_EQ(CompareUnits(*less, *greater), -1);
      EXPECT_EQ(CompareUnits(*greater, *less), 1);
      EXPECT_FALSE(AreUnitsEqual(*less, *greater) || AreUnitsEqual(*greater, *less));
      EXPECT_EQ(CompareUnits(*less, *Parse(lessText)), 0);
      EXPECT_TRUE(AreUnitsEqual(*greater, *Parse(greaterText, *factory)));
    }
  }
}

TEST(Compare, NanEqualsOnlyItsOwnUnitAndZeroHasNoSign) {
  const auto nan = Parse("double:nan");
  EXPECT_TRUE(AreUnitsEqual(*nan, *nan) && CompareUnits(*nan, *nan) == 0);
  EXPECT_FALSE(AreValuesEqual(*nan, *nan));
  for (const char* other : {"double:nan", "double:1"}) {
    EXPECT_EQ(CompareUnits(*nan, *Parse(other)), 1);
    EXPECT_EQ(CompareUnits(*Parse(other), *nan), 1);
  }
  EXPECT_TRUE(AreUnitsEqual(*Parse("double:0"), *Parse("double:-0")));
  EXPECT_EQ(CompareUnits(*Parse("double:-0"), *Parse("double:0")), 0);
}

TEST(Compare, UnpairedPropertyWithAnEmptyNameEndsTheSearch) {
  const auto right = Parse("{b=1}");
  GetValue<CompositeTag>(*right).Set(Factory().CreateProperty("", Parse("1")));
  EXPECT_EQ(CompareUnits(*Parse("{a=1}"), *right), 1);
}

TEST(Compare, ValuesAndTraitsCanBeComparedApart) {
  EXPECT_TRUE(AreValuesEqual(*Parse("[1]<t=1>"), *Parse("[1]")));
  EXPECT_EQ(CompareValues(*Parse("[1]<t=1>"), *Parse("[1]")), 0);
  EXPECT_TRUE(AreTraitsIncluded(*Parse("1<x=2>"), *Parse("2<x=1 x=2>")));
  EXPECT_FALSE(AreTraitsIncluded(*Parse("1<x=1 x=2>"), *Parse("1<x=2>")));
}

TEST(Compare, OrdersErrorsByCodeThenCauseThenFields) {
  static constexpr Common::SourceFile File{"test"};
  const auto plain = [](std::uint32_t code) { return Common::Error(code, File.Site("Plain", 1)); };
  const auto field = [](auto value) { return Common::MakeErrorWithField<"Field">(7, u"", value, File.Site("F", 2)); };
  const auto number = [&](std::int64_t value) { return field(static_cast<std::uint64_t>(value)); };
  // Stands for the agent's kinds, whose lists of fields are not like ours.
  const auto listing = [&](const Common::ErrorRecordKind& kind) {
    return Common::Error(Common::Records::MakeWithField(kind, 7, u"", std::uint64_t{0}, File.Site("Listing", 3)));
  };
  Common::ErrorRecordKind withoutList = Common::Records::BaseKind(&Common::Records::GetWideMessage);
  Common::ErrorRecordKind shortList = withoutList;
  withoutList.GetFieldNames = [](const Common::ErrorRecord*) -> const char* { return nullptr; };
  shortList.GetFieldNames = [](const Common::ErrorRecord*) { return "Field"; };

  const std::pair<Common::Error, Common::Error> lessAndGreater[] = {
      {Common::Success, plain(1)},
      {plain(7), WithCause(plain(7), plain(1))},
      {WithCause(number(9), plain(1)), WithCause(number(0), plain(2))},
      {WithCause(number(9), number(1)), WithCause(number(0), number(2))},
      {plain(7), number(0)},
      {listing(withoutList), plain(7)},
      {listing(shortList), number(0)},
      {number(-1), number(1)},
      {number(1), field("")},
      {field("ab"), field("b")},
      {field("z"), field(u"")},
      {field(u"z"), field(u"aa")},
      {field(u"\u0100"), field(u"\u00FF")},
  };
  for (const auto& pair : lessAndGreater) {
    SCOPED_TRACE(&pair - lessAndGreater);
    EXPECT_EQ(CompareErrors(pair.first, pair.second), -1);
    EXPECT_EQ(CompareErrors(pair.second, pair.first), 1);
    EXPECT_EQ(CompareErrors(pair.first, pair.first), 0);
  }
  EXPECT_EQ(CompareErrors(plain(7), Common::Error(7, "other", File.Site("Elsewhere", 9))), 0);
}

/// Logs the values that it is handed, and stops at the first "0".
struct Logger final : ArrayElementsWalker, CompositePropertyWalker, UnitTraitsWalker {
  bool ProcessPair(const View::Unit& l, const View::Unit& r) override { return Add(Show(l) + Show(r)); }
  bool ProcessLeftOverflow(const View::Unit& l) override { return Add(Show(l) + "-"); }
  bool ProcessRightOverflow(const View::Unit& r) override { return Add("-" + Show(r)); }

  bool ProcessPair(const View::Property& l, const View::Property& r) override {
    return ProcessPair(l.GetValue(), r.GetValue());
  }
  bool ProcessLeftOverflow(const View::Property& l) override { return ProcessLeftOverflow(l.GetValue()); }
  bool ProcessRightOverflow(const View::Property& r) override { return ProcessRightOverflow(r.GetValue()); }

  bool ProcessPair(const View::Trait& l, const View::Trait& r) override {
    return ProcessPair(l.GetValue(), r.GetValue());
  }
  bool ProcessLeftOnly(const View::Trait& l) override { return ProcessLeftOverflow(l.GetValue()); }
  bool ProcessRightOnly(const View::Trait& r) override { return ProcessRightOverflow(r.GetValue()); }

  bool Add(const std::string& call) {
    Log += call + " ";
    return call.find('0') != std::string::npos;
  }

  std::string Log;
};

TEST(Walks, ReportPairsAndLeftoversUntilStopped) {
  const struct {
    const char* Left;
    const char* Right;
    const char* Log;
  } cases[] = {
      {"[]", "[]", ""},
      {"[1 2 3]", "[4]", "14 2- 3- "},
      {"[]", "[1 0 2]", "-1 -0 "},
      {"[0 2]", "[4]", "04 "},
      {"{b=1 c=2}", "{a=3 c=4}", "1- 24 -3 "},
      {"{b=0 c=2}", "{a=3 c=4}", "0- "},
      {"nil<a=1 b=2>", "nil<a=3 b=2>", "1- 22 -3 "},
      {"nil<a=0 b=2>", "nil<a=0 c=3>", "00 "},
  };
  for (const auto& expected : cases) {
    const auto left = Parse(expected.Left);
    const auto right = Parse(expected.Right);
    Logger logger;
    if (const auto* array = FindValue<ArrayTag>(*left)) {
      WalkArrayElements(*array, GetValue<ArrayTag>(*right), logger);
    } else if (const auto* composite = FindValue<CompositeTag>(*left)) {
      WalkCompositeProperties(*composite, GetValue<CompositeTag>(*right), logger);
    } else {
      WalkUnitTraits(*left, *right, logger);
    }
    EXPECT_EQ(logger.Log, expected.Log);
  }
}

} // namespace
} // namespace Por::Util
