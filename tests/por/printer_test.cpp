/*
 * Checks the readable dump of a unit tree, character by character: types, values, levels, error
 * causes and traits. Units are parsed from text, or built by hand where an error needs causes, and
 * printed into a string.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "enterprise/common/por/utils.h"
#include "enterprise/common/por/value_printer.h"
#include "tests/por/unit_text.h"

namespace Por::Util {
namespace {

using namespace Testing;

std::string Print(const View::Unit& unit, const char* indent, bool lineEnds) {
  std::ostringstream out;
  PrintUnit(unit, indent, out, lineEnds);
  return out.str();
}

TEST(Printer, WritesEachTypeAndLevel) {
  // The letters are the type codes of the Itanium C++ ABI, such as j for unsigned int, so they
  // depend on the platform: y and x hold where the 64-bit types are long long. Traits stand in
  // brackets before the children. Inside the brackets there are no line ends, but the indentation
  // stays, hence the runs of spaces.
  const std::pair<const char*, const char*> cases[] = {
      {"nil", "Root (NIL)\n"},
      {"[true byte:255 sbyte:-1 word:2 sword:-3 4 sdword:-5 qword:18446744073709551615 sqword:-7]",
       "Root (Array)\n  0 (b) = 1\n  1 (h) = 255\n  2 (a) = -1\n  3 (t) = 2\n  4 (s) = -3\n  5 (j) = 4\n"
       "  6 (i) = -5\n  7 (y) = 18446744073709551615\n  8 (x) = -7\n"},
      {"[double:0.1 double:1e20 double:0.33333333333333333333]",
       "Root (Array)\n  0 (d) = 0.1\n  1 (d) = 1e+20\n  2 (d) = 0.3333333333333333\n"},
      {"blob:abc", "Root (Blob) Size = 3\n"},
      {"guid:12345678-9abc-def0-0123-456789abcdef", "Root (Common::Guid) = 12345678-9ABC-DEF0-0123-456789ABCDEF\n"},
      {"error:0", "Root (Common::Error) Code = 0 LineTag = 0\n"},
      {"{\xFF=nil}", "Root (Composite)\n  \uFFFD (NIL)\n"},
      {"{a='x'<t=true> b=[5]<u=nil>}",
       "Root (Composite)\n  a (Common::String) = x\n    [t (b) = 1]\n  b (Array)\n    [u (NIL)]\n    0 (j) = 5\n"},
      {"nil<t={c=1}>", "Root (NIL)\n  [t (Composite)    c (j) = 1  ]\n"},
      {"nil<t=1<u=2>>", "Root (NIL)\n  [t (j) = 1    [u (j) = 2]]\n"},
  };
  for (const auto& [unit, text] : cases) {
    for (Construction::UnitFactory* factory : Factories()) {
      EXPECT_EQ(Print(*Parse(unit, *factory), "", true), text);
    }
  }
  // The given indent comes before every entry and each level adds two spaces, so x has three in
  // front.
  EXPECT_EQ(Print(*Parse("{x=nil}"), " ", false), " Root (Composite)   x (NIL)");
}

TEST(Printer, WritesCausesBeforeTraits) {
  static constexpr Common::SourceFile File{"test", 0xABC0};
  const Common::Error cause = Common::WithCause({5, File.Site("Middle", 2)}, {6, "deep", File.Site("Inner", 3)});
  // The code prints in decimal and the tag in hex: 0xFA0001 is 16384001, and 0xABC0 plus 1 gives
  // abc1. Each cause is one level deeper than its error, and an empty message is left out, as with
  // code 5.
  const auto unit = Factory().CreateError(Common::WithCause({0xFA0001, "top", File.Site("Outer", 1)}, cause));
  AddNilTrait(*unit, "t", Factory());
  EXPECT_EQ(Print(*unit, "", true), "Root (Common::Error) Code = 16384001 LineTag = abc1 Message = top\n"
                                    "  (SubError) Code = 5 LineTag = abc2\n"
                                    "    (SubError) Code = 6 LineTag = abc3 Message = deep\n"
                                    "  [t (NIL)]\n");
}

} // namespace
} // namespace Por::Util
