#include <sstream>

#include <gmock/gmock.h>

#include "enterprise/common/por/assign.h"
#include "enterprise/common/por/path_utils.h"
#include "enterprise/common/por/unit_accumulator.h"
#include "tests/por/unit_text.h"

namespace Por::Util {
namespace {

using namespace Testing;

constexpr char TypesDiffer[] = "fa0011 assign:Apply:178";

TEST(Assign, WritesEverythingOrNothing) {
  constexpr char TraitMissing[] = "fa0012 assign:EnsureUnitsCanBeAssigned:152";
  const struct {
    const char* Destination;
    const char* Source;
    const char* Result;
  } cases[] = {
      {"nil", "nil", "nil"},
      {"'a'<t=1 u=2>", "'b'<t=1>", "'b'<t=1 u=2>"},
      {"[1 2 3]", "['x'<t=1>]", "['x'<t=1>]"},
      {"[1]", "[]", "[]"},
      {"{a={b=5 c=error:6} d=7}", "{a={b=1 c=error:2}}", "{a={b=1 c=error:2} d=7}"},
      {"true", "nil", TypesDiffer},
      {"sdword:1", "2", TypesDiffer},
      {"{a=[5] b=7}", "{a=[1] b='x'}", TypesDiffer},
      {"{a=5}", "{a=1 c=1}", "fa0010 assign:Process:94"},
      {"1<t=1>", "'x'<t=2>", TraitMissing},
      {"{a=5 b=7}", "{a=1 b=2<t=1>}", TraitMissing},
  };
  for (const auto& expected : cases) {
    for (Construction::UnitFactory* factory : Factories()) {
      const auto destination = Parse(expected.Destination, *factory);
      const Common::Error error =
          Thrown([&] { AssignUnit(*destination, *Parse(expected.Source, *factory), *factory); });
      EXPECT_EQ(error.Failed() ? Describe(error) : Show(*destination), expected.Result);
      EXPECT_EQ(Show(*destination), error.Failed() ? expected.Destination : expected.Result);
    }
  }
}

TEST(Assign, TreesMayOverlap) {
  const struct {
    const char* Tree;
    const char16_t* Destination;
    const char16_t* Source;
    const char* Result;
  } cases[] = {
      {"[1 2]<t=double:nan>", u"", u"", "[1 2]<t=double:nan>"},
      {"{a=[{a=[1] b=2}] b=3}", u"", u".a.0", "{a=[1] b=2}"},
      {"[[1] 2]", u".0", u"", "[[[1] 2] 2]"},
  };
  for (const auto& expected : cases) {
    for (Construction::UnitFactory* factory : Factories()) {
      const auto root = Parse(expected.Tree, *factory);
      AssignUnit(*FindUnitAtPath(expected.Destination, root.get()), *FindUnitAtPath(expected.Source, root.get()),
                 *factory);
      EXPECT_EQ(Show(*root), expected.Result);
    }
  }
}

/// One event for each word: "nil", "[", "{", a number, 'text, .property, ^trait, and ";" for End.
std::string Accumulate(const char* events) {
  UnitAccumulator accumulator(Factory());
  std::istringstream words(events);
  for (std::string word; words >> word;) {
    switch (word.front()) {
    case 'n': accumulator.Nil(); break;
    case '[': accumulator.Array(); break;
    case '{': accumulator.Composite(); break;
    case '\'': accumulator.String(Common::StringFromUtf8(word.substr(1))); break;
    case '.': accumulator.BeginProperty(NameKey(word.substr(1))); break;
    case '^': accumulator.BeginTrait(NameKey(word.substr(1))); break;
    case ';': accumulator.End(); break;
    default: accumulator.DWord(static_cast<unsigned>(std::stoul(word)));
    }
  }
  const auto result = accumulator.TakeResult();
  EXPECT_EQ(accumulator.TakeResult(), nullptr);
  return Show(result.get());
}

TEST(Accumulator, BuildsAndUpdatesTrees) {
  constexpr char NoUnitYet[] = "fa0001 unit_accumulator:GetOpenUnit:118";
  const std::pair<const char*, const char*> cases[] = {
      {"{ .a [ 1 ^t nil ; ; { ; ; ^Is 'x ; ;", "{a=[1<t=nil> {}]}<Is='x'>"},
      {"[ 1 ; [ 2 ; ; ;", "[1 [2]]"},
      {"1", "null"},
      {"1 ; 2 ;", "2"},
      {"1 ; ;", "null"},
      {"{ 'ignored ;", "{}"},
      {"nil 'x ;", "'x'"},
      {"{ .a { 1 ; ; ;", "{a={}}"},
      // A property that is begun again.
      {"{ .a 'x ^t 1 ; ; .a 'y ; ;", "{a='y'<t=1>}"},
      {"{ .a nil ; .a 1 ; ;", "{a=1}"},
      {"{ .a { .b 1 ; ; .a { .c 2 ; ; ;", "{a={b=1 c=2}}"},
      {"{ .a [ 1 ; 2 ; 3 ; ; .a [ 7 ; 8 ; ; ;", "{a=[7 8 3]}"},
      {"{ .a [ { .b 1 ; ; ; .a [ { .b 2 ; ; 3 ; ; ;", "{a=[{b=2} 3]}"},
      {"{ .a 1 ; .a [ 2 ; ; ;", "{a=1}"},
      {"{ .a 'x ; .a 1", TypesDiffer},
      {"{ .a [ 1 ; ; .a [ 'x", TypesDiffer},
      {"{ .a nil ; .a [", "fa0001 unit_accumulator:Array:42"},
      // Malformed streams.
      {"1 ^t ;", NullTraitValue},
      {"{ .a ;", "fa000b property_holder:PropertyHolder:36"},
      {"'x .a", TypeMismatch},
      {".a", NoUnitYet},
      {"^t 1 ;", NoUnitYet},
  };
  for (const auto& [events, expected] : cases) {
    EXPECT_EQ(Outcome([events = events] { return Accumulate(events); }), expected) << events;
  }
}

} // namespace
} // namespace Por::Util
