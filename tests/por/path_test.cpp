/*
 * Checks how path strings are built, cut, looked up, walked, put to and removed along, and how
 * handles that hold such paths behave. Most tests are tables: a tree is parsed from a short text
 * notation, one operation runs, and the resulting tree or failure is compared as text. Lookups and
 * walks cut the same path differently, so the put tests state what both make of it. The largest
 * test generates its paths and compares a put with an equivalent in two steps, a removal followed
 * by a walk that builds what is missing. The last tests cover handles that share one root and see
 * it change.
 */
#include <vector>

#include <gmock/gmock.h>

#include "enterprise/common/por/mutable_unit.h"
#include "enterprise/common/por/path_utils.h"
#include "enterprise/common/por/trait_paths.h"
#include "enterprise/common/por/utils.h"
#include "enterprise/common/por/view_unit_factory.h"
#include "tests/por/unit_text.h"

namespace Por::Util {
namespace {

using namespace Testing;
using Common::Utf8FromString;
using SharedUnit = std::shared_ptr<Construction::Unit>;

// A failure reads as the code in hex, then source, function and number, so a match pins the place
// that raised it and not just its kind. The two WalkPath failures differ in nothing but that last
// number.
constexpr char NoLeadingDot[] = "fa0001 path_utils:WalkPath:463";
constexpr char NoElements[] = "fa0001 path_utils:WalkPath:465";
constexpr char TrailingDot[] = "fa0001 path_utils:AdvanceAndUnescape:445";
constexpr char MissingUnit[] = "fa0001 const_unit:UnitMissingPropertyAccess:89";

TEST(Path, EscapesSeparatorsButNotTheAmpersand) {
  // A dot becomes &d; and a caret &r;, while an ampersand stays as it is. The reverse step below
  // must therefore let an & through when it begins neither sequence, as the one at the end of its
  // input.
  EXPECT_EQ(MakeChildPath(u".x", "a.b^c..&"), u".x.a&d;b&r;c&d;&d;&");
  EXPECT_EQ(MakeElementName(u"a&d;b&r;c&"), "a.b^c&");
  Common::String text = u"aba";
  // The replacement contains the text searched for. The scan has to go on behind what it inserted,
  // or the first a would be found again and again.
  ReplaceAll(text, u"a", u"aa");
  EXPECT_EQ(text, u"aabaa");
}

// Expected texts hold the path that is left, a bar, a caret if the element is a trait, and the
// unescaped name. Of two dots in a row the second belongs to the name: .x.a..b leaves .x and
// yields a..b.
TEST(Path, SplitsOffTheLastElement) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u".a.b", ".a|b"},     {u".a^b&d;", ".a|^b."}, {u".a", "|a"},        {u"b", "|b"}, {u".x.a..b", ".x|a..b"},
      {u".x.a..", ".x|a.."}, {u".x.a.", ".x|a."},    {u".a.^b", ".a.|^b"}, {u"^", "^|"}, {u"", "|"},
  };
  for (const auto& [given, expected] : cases) {
    // The split shortens the path it is given, so each case works on a copy.
    Common::String path = given;
    bool isTrait = false;
    const NameKey name = SplitLastPathElement(path, &isTrait);
    EXPECT_EQ(Utf8FromString(path) + (isTrait ? "|^" : "|") + name.GetText(), expected);
  }
}

TEST(Path, FindsPropertiesElementsAndTraits) {
  // Has a property named a..b and one named a.b beside the nested a and b, so that a path cut at
  // the wrong dot finds a different number instead of nothing.
  constexpr char Tree[] = "{a={b=1}<t=[7] two=1 two=2> a..b=2 a.b=3 arr=[4 5]}";
  // A missing property, or an index that is no number, reads as null, but a number past the end
  // throws. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1 and wrongly find the 5. A trait
  // has to be there exactly once, so both ^b (none) and ^two (two of them) throw.
  const std::pair<const char16_t*, const char*> cases[] = {
      {u".a.b", "1"},
      {u"a.b", "1"},
      {u".a.b.", "1"},
      {u".a..b", "2"},
      {u".a&d;b", "3"},
      {u".x.y", "null"},
      {u".a.b.0", "null"},
      {u".arr.1", "5"},
      {u".arr.0x1", "5"},
      {u".arr.x", "null"},
      {u".arr.-1", "null"},
      {u".arr.2", OutOfRange},
      {u".arr.4294967297", OutOfRange},
      {u".a^t.0", "7"},
      {u".a^b", "fa001d utils:GetUniqueTraitByName:845"},
      {u".a^two", "fa001c utils:Process:117"},
  };
  for (Construction::UnitFactory* factory : Factories()) {
    const auto root = Parse(Tree, *factory);
    for (const auto& [path, expected] : cases) {
      // as_const selects the lookup for constant trees, which differs from the mutable one used
      // after the loop.
      EXPECT_EQ(Outcome([&, path = path] { return Show(FindUnitAtPath(path, &std::as_const(*root))); }), expected)
          << Utf8FromString(path);
    }
    // An empty path yields the very unit passed in, hence the comparison of addresses.
    EXPECT_EQ(FindUnitAtPath(u"", root.get()), root.get());
    // The mutable lookup answers with the property b of a, where the constant one above throws
    // because a has no trait b.
    EXPECT_EQ(Show(FindUnitAtPath(u".a^b", root.get())), "1");
  }
}

// A walk knows dots only: .a..b^c&d; gives a, an empty name and b^c. with the caret kept in the
// name. An element is reported after the text behind it has been checked, so .a.b. still reports a
// but fails before b. A walker may thus have seen part of a path that turns out to be bad.
TEST(Path, WalkCutsAtEveryDot) {
  struct Logger final : PathWalker {
    void OnProperty(const NameKey& name) override { Log += std::string("(") + name.GetText() + ")"; }
    void OnEmptyPath() override { Log += "empty"; }
    std::string Log;
  };
  const struct {
    const char16_t* Path;
    const char* Log;
    const char* Result;
  } cases[] = {
      {u"", "empty", "success"},  {u".a..b^c&d;", "(a)()(b^c.)", "success"},
      {u"a.b", "", NoLeadingDot}, {u".", "", NoElements},
      {u".a.", "", TrailingDot},  {u".a.b.", "(a)", TrailingDot},
  };
  for (const auto& expected : cases) {
    Logger logger;
    // Failure gives the word success when nothing is thrown, so good and bad paths fit in one
    // table.
    EXPECT_EQ(Failure([&] { WalkPath(expected.Path, logger); }), expected.Result);
    EXPECT_EQ(logger.Log, expected.Log);
  }
}

TEST(Path, PutStoresACopyOrLeavesTheTreeAsItWas) {
  static constexpr char Tree[] = "{a={b=1} arr=[2] s='x'}";
  constexpr char NotComposite[] = "fa0001 path_utils:OnProperty:734";
  // The path reader and the walk cut .a..b and .a^b differently: what the path read is gone after a put.
  const struct {
    // Result is the printed tree or the failure, and ReadAfter is what the same path finds
    // afterwards. Take .a..b on {a..b=1}: the lookup reads the property a..b, which the put
    // removes; the walk then sees a, an empty name that it skips, and b, so the unit lands at
    // {a={b=9<t=1>}}. Reading the path again looks for a..b and finds null.
    const char16_t* Path;
    const char* Result;
    const char* ReadAfter;
    const char* Before = Tree;
    const char* Unit = "9<t=1>";
  } cases[] = {
      {u"", "9<t=1>", "9<t=1>"},
      {u".a", "{a=9<t=1> arr=[2] s='x'}", "9<t=1>"},
      {u".a.c", "{a={b=1 c=9<t=1>} arr=[2] s='x'}", "9<t=1>"},
      {u".a..b", "{a={b=9<t=1>} arr=[2] s='x'}", "null"},
      {u".a..b", "{a={b=9<t=1>}}", "null", "{a..b=1}"},
      {u".a^b", "{a={} a^b=9<t=1> arr=[2] s='x'}", "null"},
      {u".a^.b", "{a={} a^={b=9<t=1>}}", "null", "{a={.b=1}}"},
      {u"...&d;", "{.=9<t=1>}", "null", "{.={.=1}}"},
      {u"...&d;", "{.={.=7 b=8}}", "7", "{.={.=1}}", "{.=7 b=8}"},
      {u"...&d;.&d;", "{.={.=9<t=1>}}", "null", "{.={.={.=1}}}"},
      {u".....&d;&d;&d;", "{...=9<t=1>}", "null", "{...={...=1}}"},
      {u".a.x.y.z", "{a={b=1 x={y={z=9<t=1>}}} arr=[2] s='x'}", "9<t=1>"},
      {u"a.b", NoLeadingDot, "1"},
      {u".x.y.z.", TrailingDot, "null"},
      {u".s.b", NotComposite, "null"},
      {u".s..b", NotComposite, "1", "{s='x' s..b=1}"},
      {u".arr.x", NotComposite, "null"},
      {u".arr.0", TypeMismatch, "2"},
      {u".arr.1", OutOfRange, OutOfRange},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(Utf8FromString(expected.Path));
    for (Construction::UnitFactory* factory : Factories()) {
      const SharedUnit root = Parse(expected.Before, *factory);
      const SharedUnit unit = Parse(expected.Unit, *factory);
      // Assigned inside the lambda below, so it stays null when the put throws.
      SharedUnit result;
      EXPECT_EQ(Outcome([&] { return Show(*(result = PutUnitInLocation(root, *unit, expected.Path, *factory))); }),
                expected.Result);
      // A put either edits the root and returns it, or leaves it alone. With an empty path it
      // returns another unit, and on failure none; in both cases the root must still print as
      // before.
      EXPECT_EQ(Show(*root), result == root ? expected.Result : expected.Before);
      const SharedUnit& read = result ? result : root;
      EXPECT_EQ(Outcome([&] { return Show(FindUnitAtPath(expected.Path, read.get())); }), expected.ReadAfter);
    }
  }
  // The root itself is no composite here, which fails as a type mismatch and not as the
  // NotComposite of units further down.
  EXPECT_EQ(Failure([] { PutUnitInLocation(Parse("1"), *Parse("2"), u".a", Factory()); }), TypeMismatch);
}

/// Walks the path as a put does, but building the missing composites in the tree, and places a copy of
/// `unit` where the walk ends. Returns the copy, or null where the walk fails.
const View::Unit* PlaceWalking(Construction::Unit& root, const View::Unit& unit, const Common::String& path) {
  // Keeps one name back: each call first steps into the previous name and then stores the new one.
  // For .a.b the first call stores a, the second enters a and stores b, and b is left over as the
  // place for the unit.
  struct Walker final : PathWalker {
    explicit Walker(Construction::Unit& root) : Current(&root) {}
    void OnProperty(const NameKey& name) override {
      // Skips the first call, when no name is stored yet, and the empty names between two dots.
      if (Current && !Pending.IsEmpty()) {
        if (!HasProperty(*Current, Pending)) {
          AddProperty(*Current, Pending, Factory().CreateComposite(), Factory());
        }
        Current = &GetProperty(*Current, Pending).GetValue();
        // A unit on the way that cannot hold properties ends the descent. The calls that follow
        // change nothing but the stored name, and the function returns null.
        Current = IsCompositeUnit(*Current) ? Current : nullptr;
      }
      Pending = name;
    }
    Construction::Unit* Current;
    NameKey Pending;
  } walker(root);
  if (Thrown([&] { WalkPath(path, walker); }).Failed() || !walker.Current) {
    return nullptr;
  }
  AddProperty(*walker.Current, walker.Pending, unit, Factory());
  // The address inside the tree, not that of the argument, so that the caller can tell the placed
  // unit from another one that the path reads.
  return &GetProperty(*walker.Current, walker.Pending).GetValue();
}

TEST(Path, PutEndsAsRemovingFirstDoes) {
  // Nested names that paths of these pieces read, and units on the way that are not composites.
  static constexpr char Tree[] = "{.={.={.=1 a=2} a=3 ^={}} a={.={a=4} a^=5}}";
  const char16_t* const pieces[] = {u".", u"a", u"^", u"&d;"};
  // A dot and up to five pieces, shorter paths first, each followed in turn by the paths one piece longer.
  std::vector<Common::String> paths{u"."};
  // The list grows while it is read. The sum counts the paths of zero to five pieces, 1365 in all;
  // 341 of them have at most four pieces, and extending each by four gives the other 1364.
  for (std::size_t shorter = 0; paths.size() < 1 + 4 + 16 + 64 + 256 + 1024; ++shorter) {
    for (const char16_t* piece : pieces) {
      paths.push_back(paths[shorter] + piece);
    }
  }
  const auto unit = Parse("9");
  const std::string tree = Show(*Parse(Tree));
  for (const Common::String& path : paths) {
    SCOPED_TRACE(Utf8FromString(path));
    // Removing first cuts the path from its end: there it may fail where the put does not, or leave a
    // unit that the path reads, which the put never does.
    const SharedUnit reference = Parse(Tree);
    // Without a finished removal there is nothing to compare the put with.
    if (Thrown([&] { RemoveUnitAtPath(*reference, path); }).Failed()) {
      continue;
    }
    const View::Unit* placed = PlaceWalking(*reference, *unit, path);
    // Left out when the path finds a unit other than the placed one. A path that finds nothing is
    // still compared, as lookup and walk may cut it differently.
    if (const View::Unit* read = placed ? FindUnitAtPath(path, reference.get()) : nullptr; read && read != placed) {
      continue;
    }
    // The reference has been changed by now, so the put needs a fresh tree.
    const SharedUnit root = Parse(Tree);
    const std::string put = Outcome([&] { return Show(*PutUnitInLocation(root, *unit, path, Factory())); });
    if (placed) {
      EXPECT_EQ(put, Show(*reference));
    } else {
      // Where the walk cannot end, the put must fail with a path error before it has touched the
      // tree, although the walker above may already have built composites in its own.
      EXPECT_THAT(put, testing::StartsWith("fa0001 path_utils:"));
      EXPECT_EQ(Show(*root), tree);
    }
  }
}

// The source lies inside what is replaced, so it must be copied before the old a is destroyed. In
// the second put the root goes into itself: the copy has to be taken before x is added, or y would
// contain an x as well.
TEST(Path, PutTakesAUnitFromTheTreeItself) {
  const SharedUnit root = Parse("{a={b=[1]}}");
  PutUnitInLocation(root, *FindUnitAtPath(u".a.b", root.get()), u".a", Factory());
  PutUnitInLocation(root, *root, u".x.y", Factory());
  EXPECT_EQ(Show(*root), "{a=[1] x={y={a=[1]}}}");
}

TEST(Path, RemovesOnlyProperties) {
  for (Construction::UnitFactory* factory : Factories()) {
    const auto root = Parse("{a={b=1 c=2} arr=[3] x..={y=4}}", *factory);
    // The last three paths lead to nothing or are empty, and removing along them is no error.
    for (const char16_t* path : {u".a.b", u".a.absent", u".absent.b", u""}) {
      RemoveUnitAtPath(*root, path);
    }
    EXPECT_EQ(Failure([&] { RemoveUnitAtPath(*root, u".arr.0"); }), TypeMismatch);
    // Read from the front the path is x.. and y; read from the back it is x and ..y.
    EXPECT_EQ(Failure([&] { RemoveUnitAtPath(*root, u".x...y"); }), "fa001b path_utils:CheckBranchValidity:332");
    EXPECT_EQ(Show(*root), "{a={c=2} arr=[3] x..={y=4}}");
  }
}

TEST(Path, EnumeratesTheUnitsThatCarryATrait) {
  const auto root = Parse("{a.b=1<t='x'> list=[1 2<t='y'>]}<t='y' u={v=1<t='x'>}>");
  std::string log;
  // The callback returns true to stop. The log is never empty after the append, so this one goes
  // on every time.
  const auto note = [&](const Common::String& path) { return (log += Utf8FromString(path) + ";").empty(); };
  EXPECT_FALSE(EnumerateTraitPaths(*root, "t", TraitValues::Skip, note));
  // The first entry is empty because the root itself carries the trait. The t inside the value of
  // u is missing, since Skip does not look into trait values.
  EXPECT_EQ(std::exchange(log, ""), ";.a&d;b;.list.1;");
  EXPECT_FALSE(EnumerateTraitPaths(*root, "t", u"x", TraitValues::Descend, note));
  EXPECT_EQ(std::exchange(log, ""), ".a&d;b;^u.v;");
  // Stops at the first match, which also makes the enumeration return true.
  EXPECT_TRUE(
      EnumerateTraitPaths(*root, "t", u"x", TraitValues::Descend, [&](const auto& path) { return !note(path); }));
  EXPECT_EQ(log, ".a&d;b;");
}

TEST(MutableUnit, KeysAreNamesOrPaths) {
  const MutableUnit root;
  EXPECT_EQ(root.GetFactory(), GetViewUnitFactory());
  // A key that begins with a dot or a caret is appended as a path. Another one is a name: it gets
  // a dot in front and has its own dots escaped, so the empty key adds just a dot.
  EXPECT_EQ(root["a.b"][".c.d"]["^t"][""].GetPath(), u".a&d;b.c.d.^t.");
  EXPECT_THROW(root[nullptr], std::logic_error);
}

TEST(MutableUnit, HandlesShareTheirRoot) {
  MutableUnit root;
  // Copied while there is no unit yet, and still sees the one set later through the other handle.
  const MutableUnit earlier = root;
  EXPECT_EQ(root.GetUnit(), nullptr);

  Construction::UnitPtr unit = Parse("'x'<t=1>");
  // Builds the missing a on the way and stores a copy, for the pointer is still filled when it is
  // used again below.
  root["a"]["b"].SetUnit(unit);
  EXPECT_EQ(Show(*earlier.GetUnit()), "{a={b='x'<t=1>}}");
  EXPECT_EQ(earlier["absent"].GetUnit(), nullptr);
  // The trait t is there, yet asking its handle for the unit throws, whereas the absent property
  // above gives null.
  EXPECT_EQ(Failure([&] { earlier[".a.b^t"].GetUnit(); }), MissingUnit);
  EXPECT_EQ(Failure([&] { root["a"].SetUnit(nullptr); }), "fa000b mutable_unit:SetUnit:45");

  // Shares ownership, so this part outlives the replacement of the whole tree below.
  const SharedUnit fetched = earlier["a"].GetUnit();
  const Construction::Unit* handedOver = unit.get();
  // Setting the root hands over the unit itself: the pointer is emptied and the tree is now that
  // very object.
  root.SetUnit(unit);
  EXPECT_EQ(unit, nullptr);
  EXPECT_EQ(earlier.GetUnit().get(), handedOver);
  EXPECT_EQ(Show(*fetched), "{b='x'<t=1>}");
}

TEST(ConstUnit, IteratesOverTheHandlesOfProperties) {
  ConstUnit root(&Factory());
  const ConstUnit child = root.GetChild("x");
  EXPECT_EQ(Failure([&] { child.GetIterator(); }), MissingUnit);
  root.Reset(Parse("{x={a.b=1 c=2}}"), u"");

  ConstUnit rebound(nullptr);
  // Takes over the root and the path but not the factory, which stays null.
  rebound.Rebind(root, u".x.c");
  EXPECT_TRUE(rebound.Exists());
  EXPECT_EQ(rebound.GetFactory(), nullptr);

  auto iterator = child.GetIterator();
  // The iterator keeps the old tree alive and goes on over it, while the handles already see an
  // empty root.
  root.Reset(nullptr, u"");
  EXPECT_FALSE(rebound.Exists());
  std::string log;
  for (; iterator.IsValid(); ++iterator) {
    const auto [name, handle] = *iterator;
    log += name.GetText() + ("@" + Utf8FromString(handle.GetPath())) + " ";
  }
  EXPECT_EQ(log, "a.b@.x.a&d;b c@.x.c ");
  EXPECT_EQ(Failure([&] { return *iterator; }), "fa0001 const_unit:InvalidIteratorAccessAttempt:114");
}

} // namespace
} // namespace Por::Util
