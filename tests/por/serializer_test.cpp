/*
 * Checks the serializer that turns a stream of begin, write and end calls into a unit tree. A
 * small script language drives most tests, and the finished unit appears in a result pointer that
 * the serializer fills. The tables show how certain node names, such as containers, pointers and
 * optionals, become arrays or plain values with traits instead of composites.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "enterprise/common/por/serialize/por_serializer.h"
#include "tests/por/unit_text.h"
#include "tests/support/trace_recorder.h"

namespace Por::Serialization {
namespace {

using namespace Testing;
using namespace ::Serialization;

class PorSerializer : public testing::Test {
protected:
  /// One call for each word: "name(" begins a node, ")" ends one, and "name=unit" writes a unit.
  std::string Run(const char* calls) {
    // Words are split at spaces, so a unit written in a script cannot contain any.
    std::istringstream words(calls);
    for (std::string word; words >> word;) {
      // The name ends at the first bracket or equals sign. In =1 it is empty, which makes an
      // unnamed field.
      const FieldDescriptor field(word.substr(0, word.find_first_of("(=")).c_str());
      if (word == ")") {
        Writer->EndNode();
      } else if (word.ends_with('(')) {
        Writer->BeginNode(field);
      } else {
        // Skips the name and the equals sign: a=1 leaves 1 to be parsed.
        Writer->WriteUnit(field, Parse(word.substr(field.Name.size() + 1)).get());
      }
    }
    return Show(Result.get());
  }

  // Starts with a leftover value, to show that it does not survive. Declared before the writer,
  // which refers to it, so that it is destroyed after it.
  Construction::UnitPtr Result = Parse("'stale'");
  std::unique_ptr<PorAwareSerializer> Writer = CreatePorSerializer(Factory(), Result);
};

TEST_F(PorSerializer, TurnsNodesIntoUnits) {
  // The result is set when the outermost node ends, so an open Root gives null. ClassID and Object
  // merge into one unit with a trait if Object is a node and nothing follows it. In raw_ptr(
  // ptr_mark=7 ptr_value=1 ) the mark becomes a trait and the value the unit itself; without the
  // mark that trait has no value and the end of the node throws.
  const std::pair<const char*, const char*> cases[] = {
      {"a=1 b=2", "2"},
      {"a=1 )", "null"},
      {"Root( a=1", "null"},
      {"Root( )", "{}"},
      {"Root( b=1 a( c=2 ) b=3 d( ) )", "{a={c=2} b=3 d={}}"},
      {"Root( =1 )", "1"},
      {"vector( )", "[]<IsContainer='vector'>"},
      {"Root( a( list( item=2 item( b=1 ) ) ) )", "{a=[2 {b=1}]<IsContainer='list'>}"},
      {"map( multimap( set( ) ) )", "[[[]<IsContainer='set'>]<IsContainer='multimap'>]<IsContainer='map'>"},
      {"Root( ClassID='C' Object( a=1 ) )", "{a=1}<IsPolymorph='C'>"},
      {"Root( ClassID='C' Object=1 )", "{ClassID='C' Object=1}"},
      {"Root( ClassID='C' Object( ) a=1 )", "{ClassID='C' Object={} a=1}"},
      {"auto_ptr( )", "nil<IsReference='auto_ptr'>"},
      {"shared_ptr( ClassID='C' any=1 )", "1<IsPolymorph='C' IsReference='shared_ptr'>"},
      {"raw_ptr( ptr_mark=7 ptr_value=1 )", "1<IsReference='raw_ptr' ptr_mark=7>"},
      {"checked_type( is_null=true )", "nil<IsOptional='checked_type' is_null=true>"},
      {"optional( is_init=true value( optional_type( is_null=false value=1 ) ) )",
       "{value=1<IsOptional='optional_type' is_null=false>}<IsOptional='optional' IsRecursive=nil is_init=true>"},
      {"raw_ptr( value=1", "fa0019 serialize/por_serializer:Process:414"},
      {"optional( ptr_value=1", "fa0019 serialize/por_serializer:Process:521"},
      {"raw_ptr( ptr_value=1 )", NullTraitValue},
      {"optional( value=1 )", NullTraitValue},
  };
  for (const auto& [calls, expected] : cases) {
    // Each script needs a new writer, since some leave nodes open or stop in the middle with a
    // failure.
    Writer = CreatePorSerializer(Factory(), Result);
    EXPECT_EQ(Outcome([this, calls = calls] { return Run(calls); }), expected) << calls;
  }
}

TEST_F(PorSerializer, WritesEachValueAsItsOwnType) {
  const FieldDescriptor item("item");
  SharedBuffer buffer = Writer->CreateBuffer();
  // The node stays open after Run returns, so the direct calls below write into it.
  Run("vector(");
  Writer->Write(item, buffer);
  // A size without bytes must give an empty blob and not read through the null pointer.
  Writer->Write(item, SharedBuffer{.Bytes = {}, .Size = 3});
  // Three bytes but a size of 2: the size decides, and ab is written.
  buffer = {boost::shared_array<std::uint8_t>(new std::uint8_t[]{'a', 'b', 'c'}), 2};
  const auto write = [&](const auto&... values) { (Writer->Write(item, values), ...); };
  // The static type of each argument selects the overload, hence the explicit casts. The last
  // string is given its length because it contains a null character; it is cut there, and its
  // invalid byte becomes U+FFFD.
  write(buffer, Blob{'z'}, true, std::uint8_t{1}, std::uint16_t{2}, std::int16_t{-3}, 4U, -5, std::uint64_t{6},
        std::int64_t{-7}, 0.5, Common::Guid{1}, MakeError(8), Common::String(u"wide"), std::string("a\xFF\0b", 4));
  Writer->WriteUnit(item, nullptr);
  EXPECT_EQ(Run(")"),
            "[blob: blob: blob:ab blob:z true byte:1 word:2 sword:-3 4 sdword:-5 qword:6 sqword:-7 double:0.5 "
            "guid:00000001-0000-0000-0000-000000000000 error:8 'wide' 'a\uFFFD' nil<IsEmpty=nil>]"
            "<IsContainer='vector'>");
}

TEST_F(PorSerializer, DescriptorsBecomeTraits) {
  FieldDescriptor outer("Root");
  outer.Version = 3;
  outer.FirstTraits = std::make_shared<TraitList>(TraitList{StringTrait("Is", "x"), StringTrait("Empty", nullptr)});
  // A field without a name stands for its whole node, so the traits of both descriptors meet on
  // the one value, sorted by name.
  FieldDescriptor inner("");
  inner.SecondTraits = std::make_shared<TraitList>(TraitList{NilTrait("Key")});
  Writer->BeginNode(outer);
  Writer->Write(inner, true);
  EXPECT_EQ(Run(")"), "true<Empty='' Is='x' Key=nil Version=qword:3>");

  // Must exist before the write to catch the assertion. A trait of unknown value type is both
  // asserted and thrown, because it ends up without a value.
  const TraceRecorder recorder;
  inner.FirstTraits = std::make_shared<TraitList>(TraitList{{"Odd", "NumberValue", "1"}});
  EXPECT_EQ(Failure([&] { Writer->Write(inner, true); }), NullTraitValue);
  EXPECT_THAT(recorder.GetAssertions(), testing::ElementsAre(testing::HasSubstr("Unknown trait value type!")));
}

TEST_F(PorSerializer, KnowsItsFieldContextAndInterface) {
  std::string fields = Writer->GetCurrentField().Name;
  for (const char* call : {"Root(", "a=1", "b(", "vector(", ")", ")"}) {
    Run(call);
    // Writing a value does not change the current field, and ending a node returns to the one
    // around it.
    fields += "," + Writer->GetCurrentField().Name;
  }
  EXPECT_EQ(fields, ",Root,Root,b,vector,b,Root");

  EXPECT_EQ(Writer->GetContext(), nullptr);
  Writer->SetContext(this);
  EXPECT_EQ(Writer->GetContext(), this);
  // The name is the mangled type of a pointer to the interface, in the form of the Itanium C++
  // ABI. Unknown interfaces give null.
  EXPECT_EQ(Writer->Cast("PN3Por13Serialization18PorAwareSerializerE"), Writer.get());
  EXPECT_EQ(Writer->Cast("PN13Serialization24ContainerAwareSerializerE"), nullptr);

  // Root is still open here, and dropping the writer must not deliver the unfinished unit.
  Writer.reset();
  EXPECT_EQ(Result, nullptr);
}

} // namespace
} // namespace Por::Serialization
