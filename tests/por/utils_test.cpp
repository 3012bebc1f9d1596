#include <gmock/gmock.h>

#include "enterprise/common/por/array_access.h"
#include "enterprise/common/por/tree_utils.h"
#include "enterprise/common/por/unit_explorer.h"
#include "enterprise/common/por/utils.h"
#include "tests/por/unit_text.h"

namespace Por::Util {
namespace {

using namespace Testing;

TEST(Utils, FindTraitsByNameAndValue) {
  for (Construction::UnitFactory* factory : Factories()) {
    const auto unit = Parse("nil<one='x'<u=1> two=1 two=2>", *factory);
    EXPECT_TRUE(HasAnyTrait(*unit) && HasTrait(*unit, "two") && !HasTrait(*unit, "three"));
    EXPECT_TRUE(HasTraitWithValue(*unit, "two", *Parse("2")) && !HasTraitWithValue(*unit, "two", *Parse("word:2")));
    EXPECT_TRUE(HasTraitWithStringValue(*unit, "one", u"x") && !HasTraitWithStringValue(*unit, "two", u""));

    const auto unique = [&](const NameKey& name) {
      return Outcome([&] { return Show(GetUniqueTraitByName(*unit, name)); });
    };
    EXPECT_EQ(unique("one"), "'x'<u=1>");
    EXPECT_EQ(unique("two"), "fa001c utils:Process:117");
    EXPECT_EQ(unique("three"), "fa001d utils:GetUniqueTraitByName:845");
  }
}

TEST(Utils, PropertiesNeedAComposite) {
  for (Construction::UnitFactory* factory : Factories()) {
    const auto unit = Parse("{a={b=1} c=2}", *factory);
    AddProperty(*unit, "a", GetProperty(GetProperty(*unit, "a").GetValue(), "b").GetValue(), *factory);
    DeletePropertyByName(*unit, "c");
    DeletePropertyByName(*unit, "absent");
    EXPECT_EQ(Show(*unit), "{a=1}");
    EXPECT_TRUE(HasProperty(*unit, "a") && !HasProperty(*unit, "c"));
    const Common::Error missing = Thrown([&] { GetProperty(*unit, "c"); });
    EXPECT_EQ(Describe(missing), "fa000d utils:CheckPropertyValidity:660");
    EXPECT_EQ(MessageOf(missing), "The property 'c' is missing.");
    ItemResolver<const View::Property> first;
    EnumerateProperties(*unit, first);
    EXPECT_EQ(Show(first.Result->GetValue()), "1");
    AddProperties(*unit, *factory, [&](const auto& add) {
      add("z", Parse("3"));
      add("b", Parse("4"));
      add("a", Parse("5"));
    });
    EXPECT_EQ(Show(*unit), "{a=5 b=4 z=3}");

    const auto array = Parse("[1]", *factory);
    EXPECT_EQ(Failure([&] { AddProperties(*array, *factory, [](const auto&) {}); }), TypeMismatch);
    EXPECT_EQ(Failure([&] { HasProperty(*array, "a"); }), TypeMismatch);
    EXPECT_EQ(Failure([&] { AddProperty(*array, "a", Parse("1"), *factory); }), TypeMismatch);
    EXPECT_EQ(Failure([&] { DeletePropertyByName(*array, "a"); }), TypeMismatch);
    ItemResolver<const View::Property> resolver;
    EnumerateProperties(*array, resolver);
    EXPECT_EQ(resolver.Result, nullptr);
  }
}

TEST(Utils, ArrayAccessPutsUpWithOtherTypes) {
  for (Construction::UnitFactory* factory : Factories()) {
    const auto array = Parse("[1]", *factory);
    const auto other = Parse("{}", *factory);
    AppendArrayElement(*array, Parse("2"));
    AppendArrayElement(*other, Parse("2"));
    EXPECT_EQ(Show(*array) + Show(*other), "[1 2]{}");
    EXPECT_EQ(GetArraySize(*array), 2U);
    EXPECT_EQ(GetArraySize(*other), 0U);
    EXPECT_EQ(Show(GetArrayElement(*array, 1)), "2");
    EXPECT_EQ(Show(GetArrayElement(std::as_const(*array), 0)), "1");
    EXPECT_EQ(GetArrayElement(*other, 0), nullptr);
    EXPECT_EQ(Failure([&] { GetArrayElement(*array, 2); }), OutOfRange);
    EXPECT_EQ(Failure([&] { GetArrayElement(std::as_const(*array), 2); }), OutOfRange);
    EXPECT_TRUE(ArrayContainsUnit(*array, *Parse("2")) && ArrayContainsValue(*array, *Parse("2<t=1>")));
    EXPECT_FALSE(ArrayContainsUnit(*array, *Parse("2<t=1>")) || ArrayContainsValue(*other, *Parse("2")));

    ItemResolver<const View::Unit> first;
    ForEachArrayElement(*array, first);
    EXPECT_EQ(Show(first.Result), "1");
    EXPECT_EQ(Failure([&] { ForEachArrayElement(*other, first); }), TypeMismatch);
    EXPECT_EQ(Failure([&] { GetArrayValue(*other); }), TypeMismatch);
  }
}

TEST(Explorer, GoesDepthFirstUntilTheHookStops) {
  struct Explorer final : View::BaseUnitExplorer {
    bool OnUnit(const View::Unit& unit) override {
      Log += Show(unit) + ";";
      return Show(unit) == "0";
    }
    bool VisitElement(std::uint32_t index, const View::Unit& element) override {
      Log += std::to_string(index) + ":";
      return BaseUnitExplorer::VisitElement(index, element);
    }
    std::string Log;
  } explorer;
  EXPECT_TRUE(explorer.Process(*Parse("{a=[7 8] b=[0 9] c=5}")));
  EXPECT_FALSE(explorer.Process(*Parse("1<t=0>")));
  EXPECT_EQ(explorer.Log, "{a=[7 8] b=[0 9] c=5};[7 8];0:7;1:8;[0 9];0:0;1<t=0>;");
}

TEST(TreeUtils, ReachPropertiesButNeverTheValuesOfTraits) {
  const auto tree = Parse("{a={b=1<deep=1 t=1 t=2> c=2 d=3} list=[{e=4<element=5 t=3>}]}<own=nil<hidden=1 t=4>>");
  EXPECT_TRUE(HasTraitAnywhere(*tree, "own") && HasTraitAnywhere(*tree, "deep"));
  EXPECT_FALSE(HasTraitAnywhere(*tree, "element") || HasTraitAnywhere(*tree, "hidden"));
  EXPECT_TRUE(HasTraitWithValueAnywhere(*tree, "element", *Parse("5")));
  EXPECT_FALSE(HasTraitWithValueAnywhere(*tree, "t", *Parse("4")));
  EXPECT_EQ(CountProperties(*tree), 5U);
  EXPECT_EQ(RemoveTraitEverywhere(*tree, "t"), 3U);
  EXPECT_EQ(Show(*tree), "{a={b=1<deep=1> c=2 d=3} list=[{e=4<element=5>}]}<own=nil<hidden=1 t=4>>");
}

TEST(TreeUtils, CountJoinAndCollectTraits) {
  EXPECT_TRUE(HasSingleTrait(*Parse("1<a=1>")) && HasSingleProperty(*Parse("{a={b=1 c=2}}")));
  EXPECT_FALSE(HasSingleTrait(*Parse("1")) || HasSingleProperty(*Parse("{a=1 b=2}")));
  EXPECT_EQ(Failure([] { HasSingleProperty(*Parse("[1]")); }), TypeMismatch);

  EXPECT_EQ(ComposeTraits(*Parse("1")), u"");
  EXPECT_EQ(ComposeTraits(*Parse("1<Color='red' Hidden=nil>")), u"red+Hidden");

  const std::vector<TraitRecord> records = CollectTraits(*Parse("1<a=[1]<u=2> b=3>"), Factory());
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].Name, "a");
  EXPECT_EQ(Show(*records[0].Value), "[1]<u=2>");
}

} // namespace
} // namespace Por::Util
