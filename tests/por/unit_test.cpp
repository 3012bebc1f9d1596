/*
 * Checks the units themselves: copying, type dispatch, names, traits, arrays, composites, errors
 * and the lazily made static instance. Trees are parsed from text, changed through their typed
 * values and printed again, so that one string shows both content and order. One table with a
 * sample of each type feeds the copy and dispatch tests. Other tests pin ownership: which calls
 * take a unit or an error record, which copy it and which share it.
 */
#include <latch>
#include <thread>

#include <gmock/gmock.h>

#include "enterprise/common/por/binary_value_operation.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/equality.h"
#include "enterprise/common/por/errors.h"
#include "enterprise/common/por/static_instance.h"
#include "enterprise/common/por/typed_visitors.h"
#include "tests/por/unit_text.h"
#include "tests/support/foreign_units.h"
#include "tests/support/trace_recorder.h"

namespace Por {
namespace {

using namespace Testing;
using Construction::UnitPtr;

/// One unit of each type, in the order of the types.
constexpr struct {
  // The position in the table is the type's index, so a new type has to go in at its own place.
  const char16_t* TypeName;
  // Must be spelled exactly as Show prints it, because the copies are compared with this text. The
  // integers are the limits of their types and the double is a negative zero, so a lost sign or a
  // narrower type on the way would show.
  const char* Text;
} Samples[] = {
    {u"nil", "nil"},
    {u"boolean", "true"},
    {u"byte", "byte:255"},
    {u"sbyte", "sbyte:-128"},
    {u"word", "word:65535"},
    {u"sword", "sword:-32768"},
    {u"dword", "4294967295"},
    {u"sdword", "sdword:-2147483648"},
    {u"qword", "qword:18446744073709551615"},
    {u"sqword", "sqword:-9223372036854775808"},
    {u"double", "double:-0"},
    {u"blob", "blob:abc"},
    {u"guid", "guid:12345678-9ABC-DEF0-0123-456789ABCDEF"},
    {u"string", "'text'"},
    {u"error", "error:5"},
    {u"array", "[1 'x'<t=1> []<t=nil>]"},
    {u"composite", "{a=1<t=2<u=3> t=4> b={}}<t=double:nan>"},
};

TEST(Unit, EveryTypeKeepsItsIndexNameAndValueThroughACopy) {
  std::uint32_t index = 0;
  for (const auto& sample : Samples) {
    for (Construction::UnitFactory* maker : Factories()) {
      const UnitPtr source = Parse(sample.Text, *maker);
      EXPECT_EQ(Show(*Util::CopyUnit(*source, *CreateInMemoryUnitFactory())), sample.Text);
      CountingFactory counting;
      const UnitPtr copy = Util::CopyUnit(*source, counting);
      EXPECT_EQ(Show(*copy), sample.Text);
      // Nested units and traits count too: a copy may take no part from the factory of its source.
      EXPECT_TRUE(counting.MadeAllOf(*copy)) << sample.Text;
      EXPECT_EQ(GetValueTypeIndex(*copy), ValueType{index});
    }
    EXPECT_EQ(ValueTypeName(ValueType{index++}), sample.TypeName);
  }
  // The samples have the indices 0 to 16. Values beyond them have no name and are written as
  // numbers.
  EXPECT_EQ(ValueTypeName(ValueType::None), u"17");
  EXPECT_EQ(ValueTypeName(ValueType{0xFFFFFFFF}), u"4294967295");
}

TEST(Unit, DoubleDispatchReachesTheCellOfBothTypes) {
  for (const auto& left : Samples) {
    for (const auto& right : Samples) {
      std::pair<ValueType, ValueType> cell;
      // The left unit is open to change and the right one is not. The loops run through all 289
      // pairs, so a cell that is missing or swapped shows up by its type names.
      Util::BinaryValueOperation(*Parse(left.Text), *Parse(right.Text),
                                 [&]<typename L, typename R>(Construction::Value<L>&, const View::Value<R>&) {
                                   cell = {ValueTypeOf<L>, ValueTypeOf<R>};
                                 });
      EXPECT_EQ(ValueTypeName(cell.first), left.TypeName);
      EXPECT_EQ(ValueTypeName(cell.second), right.TypeName);
    }
  }
}

TEST(NameKey, LiteralIsSharedAndHashedWhileOtherTextIsOwned) {
  // Evaluated by the compiler, so the hash has to remain a constant expression.
  static_assert(HashName("abc", 3) == 0xA16FB515711 && HashName("abc", 0) == 0);
  const NameKey literal = "abc";
  EXPECT_EQ(literal.GetHash(), 0x28253CA30C4ACU);
  // A copy of a literal key points at the same characters instead of owning new ones.
  EXPECT_EQ(NameKey(literal).GetText(), literal.GetText());
  // The key on the left owns its text and has the hash 0, the literal has another, and yet they
  // must be equal. Comparing hashes alone would therefore be wrong.
  EXPECT_EQ(NameKey(std::string("abc")), literal);
  // Bytes compare as unsigned: 0x61 comes before 0xC3, which as a signed char would be negative
  // and come first.
  EXPECT_LT(literal, NameKey("\xC3\xA9"));

  // One text fits inside a typical string object and the other needs the heap, so a pointer into a
  // moved or destroyed string would be noticed in either case.
  for (const std::string text : {"short", "too long to lie inside a string object"}) {
    auto source = std::make_unique<NameKey>(text);
    const NameKey copied = *source;
    NameKey assigned = literal;
    assigned = *source;
    const NameKey moved = std::move(*source);
    // From here on the three keys can rely on nothing but text of their own.
    source.reset();
    for (const NameKey* name : {&copied, &std::as_const(assigned), &moved}) {
      EXPECT_EQ(name->GetText(), text);
      EXPECT_EQ(name->GetHash(), 0U);
    }
  }
}

// Traits are ordered by name, then by type, value and their own traits. So t=1 comes before
// t=1<u=1>, and a nil before a number before a string. Zero and negative zero are equal, and the
// one added first stays. Of composites the one with fewer properties goes first: {b=1} before {a=1
// b=1}.
TEST(Traits, AreSortedAndOnlyAnEqualOneIsDropped) {
  // NaN equals no value and orders before or after no double: it is kept, after every other double.
  const std::pair<const char*, const char*> cases[] = {
      {"nil<b=2 a=9 b=1 b=1>", "nil<a=9 b=1 b=2>"},
      {"nil<t=4 t=1 t=5 t=3 t=1 t=2 t=5 t=4 t=3>", "nil<t=1 t=2 t=3 t=4 t=5>"},
      {"nil<t=1<u=1> t=1 t=1<u=1>>", "nil<t=1 t=1<u=1>>"},
      {"nil<t=2 t=1<u=2> t=1<u=1> t=1 t=1<u=2> t=1<u=1>>", "nil<t=1 t=1<u=1> t=1<u=2> t=2>"},
      {"nil<t=double:nan t=double:2 t=double:1 t=double:2>", "nil<t=double:1 t=double:2 t=double:nan>"},
      {"nil<t=double:1 t=double:nan t=double:1>", "nil<t=double:1 t=double:nan>"},
      {"nil<t=double:2 t=double:nan<u=1> t=double:3 t=double:nan t=double:1 t=double:3 t=double:nan<u=1>>",
       "nil<t=double:1 t=double:2 t=double:3 t=double:nan<u=1> t=double:nan t=double:nan<u=1>>"},
      {"nil<t='s' t=double:nan t=double:-0 t=nil t=double:0 t=double:nan t=1 t='s' t=nil>",
       "nil<t=nil t=1 t=double:-0 t=double:nan t=double:nan t='s'>"},
      {"nil<t={b=1} t={a=1 b=1} t={a=1 c=1} t={b=1} t={a=1 b=1} t={a=1 c=1}>", "nil<t={b=1} t={a=1 b=1} t={a=1 c=1}>"},
  };
  for (const auto& [added, kept] : cases) {
    const UnitPtr unit = Parse(added);
    EXPECT_EQ(Show(*unit), kept);
    // A copy adds the traits anew and must come to the same order, with every NaN kept.
    EXPECT_EQ(Show(*Util::CopyUnit(*unit, Factory())), kept);
  }
}

TEST(Traits, AreWalkedAndRemovedByName) {
  const UnitPtr unit = Parse("nil<a=1 b=1 b=2 b=3 c=1>");
  std::string seen;
  EXPECT_TRUE(
      ForEachTrait(*unit, "b", [&](const View::Trait& trait) { return (seen += Show(trait.GetValue())) == "12"; }));
  EXPECT_EQ(seen, "12");
  EXPECT_EQ(unit->GetTraits().Remove("b"), 3U);
  EXPECT_EQ(unit->GetTraits().Remove("b"), 0U);
  EXPECT_EQ(Show(*unit), "nil<a=1 c=1>");
  EXPECT_EQ(Parse("nil")->GetTraits().Remove("b"), 0U);
}

TEST(Array, IsEditedAtEitherEndAndInTheMiddle) {
  const UnitPtr unit = Parse("[]");
  Construction::ArrayValue& array = GetValue<ArrayTag>(*unit);
  // Popping from an empty array does nothing, unlike Erase, which throws for a bad index.
  array.PopBack();
  array.PopFront();
  // An index equal to the size is allowed and appends.
  array.Insert(0, Parse("2"));
  array.PushFront(Parse("1"));
  array.PushBack(Parse("3"));
  // Units passed as const pointers are copied, so this one goes in three times and stays intact,
  // as the last check shows. The temporaries above are handed over instead.
  const std::unique_ptr<const View::Unit> kept = Parse("[4]<t=1>");
  array.Insert(1, kept);
  array.PushFront(kept);
  array.PushBack(kept);
  EXPECT_EQ(Show(*unit), "[[4]<t=1> 1 [4]<t=1> 2 3 [4]<t=1>]");

  array.PopFront();
  array.PopBack();
  // Leaves [1 2 3], and doubling the first and the last element gives [2 2 6].
  array.Erase(1);
  auto twice = MakeProcessor<Construction::Unit>(
      [](Construction::Unit& element) { GetValue<unsigned>(element).Set(GetDatum<unsigned>(element) * 2); });
  array.Front(twice);
  array.Back(twice);
  EXPECT_EQ(Show(*unit), "[2 2 6]");
  array.Clear();
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(Show(*kept), "[4]<t=1>");
}

TEST(Composite, KeepsOnePropertyOfEachNameInOrder) {
  const UnitPtr unit = Parse("{z=1 a=2 m=3 m=4}");
  EXPECT_EQ(Show(*unit), "{a=2 m=4 z=1}");
  Construction::CompositeValue& composite = GetValue<CompositeTag>(*unit);
  auto goOn = MakeProcessor<const View::Property>([](const View::Property&) { return false; });
  // The result says whether the property exists, not what the processor returned, which is false
  // here.
  EXPECT_TRUE(composite.Find("m", goOn));
  EXPECT_FALSE(composite.Find("n", goOn));

  auto iterator = composite.GetIterator();
  // A copy shares its position with the original: it is never advanced itself and yet moves along.
  const auto copy = iterator;
  iterator.Next();
  // Removes the property under the iterator, which then stands on the next one, z.
  composite.Remove("m");
  composite.Remove("absent");
  EXPECT_EQ(copy.GetCurrent()->GetName(), "z");
  iterator.Next();
  // The first step leaves z for the end, and this second one has no effect.
  iterator.Next();
  EXPECT_FALSE(copy.IsValid());
  // Sorts after z, so the iterators waiting at the end become valid again and stand on it.
  composite.Set(Factory().CreateProperty("zz", Parse("5")));
  EXPECT_EQ(Show(copy.GetCurrent()->GetValue()), "5");
}

TEST(Unit, BadArgumentsThrowAndChangeNothing) {
  const UnitPtr unit = Parse("{a=[]}");
  auto& composite = GetValue<CompositeTag>(*unit);
  // Refers into the tree of the unit, so a partial change to the array would show when the unit is
  // printed.
  auto& array = GetValue<ArrayTag>(FindProperty(composite, "a")->GetValue());
  ItemResolver<const View::Unit> resolver;
  // A const pointer selects the insertion that copies and UnitPtr() the one that takes over. Both
  // have to refuse null.
  const std::unique_ptr<const View::Unit> none;
  constexpr char NullElement[] = "fa000b array_value_holder:CheckInsertion:60";

  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { array.Get(0, resolver); }, OutOfRange},
      {[&] { array.Front(resolver); }, OutOfRange},
      {[&] { array.Back(resolver); }, OutOfRange},
      {[&] { array.Erase(0); }, OutOfRange},
      {[&] { array.Insert(1, Parse("1")); }, OutOfRange},
      {[&] { array.PushBack(UnitPtr()); }, NullElement},
      {[&] { array.PushFront(none); }, NullElement},
      {[&] { composite.Set(nullptr); }, "fa000b composite_value_holder:Set:104"},
      {[&] { unit->GetTraits().Add(nullptr); }, "fa000b traits_holder:Add:109"},
      {[&] { Factory().CreateTrait("t", nullptr); }, NullTraitValue},
      {[&] { Factory().CreateProperty("p", nullptr); }, "fa000b property_holder:PropertyHolder:36"},
  };
  for (const auto& [operation, expected] : cases) {
    const Common::Error error = Thrown(operation);
    // Has to stop the test on a mismatch, because the next line reads the error's record, which is
    // null for a success.
    ASSERT_EQ(Describe(error), expected);
    EXPECT_EQ(error.GetRecord()->Kind->GetNumberField(error.GetRecord(), "TraceLevel"), 1U);
    EXPECT_EQ(Show(*unit), "{a=[]}");
  }
  EXPECT_THROW(Factory().CreateTrait("t", nullptr), ModuleError);
}

// Creating a unit copies the whole chain of records with codes, sites and messages, while Set
// keeps the record it is given. Equality looks at the content, so both units are still equal at
// the end.
TEST(Unit, CreatedErrorHasAChainOfItsOwnButASetOneIsShared) {
  const Common::Error error = Common::WithCause(Thrown([] { Factory().CreateTrait("t", nullptr); }), MakeError(5));
  const UnitPtr created = Factory().CreateError(error);
  const Common::Error& held = GetDatum<Common::Error>(*created);
  EXPECT_EQ(CodesOf(held), CodesOf(error));
  EXPECT_EQ(SiteOf(held), SiteOf(error));
  EXPECT_EQ(MessageOf(held), MessageOf(error));
  EXPECT_NE(held.GetRecord(), error.GetRecord());
  EXPECT_NE(held.GetCause().GetRecord(), error.GetCause().GetRecord());

  const UnitPtr set = Factory().CreateError(Common::Success);
  EXPECT_EQ(GetDatum<Common::Error>(*set).GetRecord(), nullptr);
  GetValue<Common::Error>(*set).Set(error);
  EXPECT_EQ(GetDatum<Common::Error>(*set).GetRecord(), error.GetRecord());
  EXPECT_TRUE(Util::AreUnitsEqual(*created, *set));
}

TEST(TypeMismatch, NamesBothTypesAfterTracingTheStack) {
  // Created first, since the stack is traced while the error is being made.
  const TraceRecorder recorder;
  const UnitPtr unit = Parse("{}");
  Construction::CompositeVisitor fitting;
  // A visitor of the right type passes without an error, even though it overrides nothing.
  unit->Accept(fitting);
  View::ArrayVisitor unfitting;
  const Common::Error error = Thrown([&] { unit->Accept(unfitting); });
  EXPECT_EQ(Describe(error), TypeMismatch);
  EXPECT_EQ(MessageOf(error), "Expected a value of type 'array', but found one of type 'composite'.");

  const auto records = recorder.GetRecords();
  // Guards the access by index below: a heading and at least one frame are needed.
  ASSERT_GE(records.size(), 2U);
  EXPECT_EQ(records[0].Text, u"Stack logging from 'Por::Util::Detail::MakeTypeMismatchError'");
  EXPECT_TRUE(records[1].Text.starts_with(u"Stack frame 0: '"));
  EXPECT_EQ(records.back().Level, 2);
}

TEST(StaticInstance, RacingThreadsAllGetTheWinnersObject) {
  // Static because the creator captures nothing and so cannot reach the local latch directly.
  static std::latch* bothCreating = nullptr;
  std::latch latch(2);
  bothCreating = &latch;
  Util::StaticInstance<Construction::Unit> instance([] {
    // Neither creator goes on until both threads are inside, so the race happens on every run.
    // Creating under a lock would hang here, as the second thread could never arrive.
    bothCreating->arrive_and_wait();
    return Factory().CreateNil();
  });
  Construction::Unit* theirs = nullptr;
  std::thread other([&] { theirs = &instance.Get(); });
  Construction::Unit* ours = &instance.Get();
  // The other thread writes its pointer before it ends, so reading it is defined only after the
  // join.
  other.join();
  EXPECT_EQ(ours, theirs);
  // A later call must return the stored object without running the creator again, for the latch is
  // used up.
  EXPECT_EQ(&instance.Get(), ours);
}

} // namespace
} // namespace Por
