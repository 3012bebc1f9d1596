#include "core/common/uri/utils.h"

#include <gtest/gtest.h>

#include "core/common/assertion.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

TEST(PercentEncoding, EncodesBothKindsOfTextAlike) {
  const struct {
    std::u16string_view Text;
    std::uint32_t Mask;
    std::string_view Encoded;
  } cases[] = {
      {u"", 0, ""},
      {u"a b/c?d", 1, "a%20b/c%3fd"},
      {u"a b/c?d", 0, "a%20b%2fc%3fd"},
      {u"50%;x", 0x80, "50%%3bx"},
      {u"50%;x", 0x180, "50%;x"},
      {u"A-Z_a.z~!$'()*,|09", 0, "A-Z_a.z~!$'()*,|09"},
      {u"\x1F \"#<>[]^`{}\x7F", ~0U, "%1f%20%22%23%3c%3e%5b%5d%5e%60%7b%7d%7f"},
      {u"\u00E9\U0001F600", ~0U, "%c3%a9%f0%9f%98%80"},
      {u"\u0141", ~0U, "%c5%81"}, // Its low byte is a letter.
      {u"\xD800", 0, "%ed%a0%80"},
  };
  for (const auto& [text, mask, encoded] : cases) {
    EXPECT_EQ(EncodeSymbols(ToUtf8(text), mask), encoded);
    EXPECT_EQ(EncodeSymbols(text, mask), ToString(encoded)) << encoded;
  }
  EXPECT_EQ(EncodeSymbols(u"a\0b"sv, 0), u"a");
}

TEST(PercentEncoding, EachBitKeepsItsOwnCharacters) {
  const std::string_view keptByBit[] = {"/\\", "?", ":", "&", "=", "+", "@", "%", ";"};
  for (unsigned bit = 0; bit < 32; ++bit) {
    std::string kept;
    for (int character = 0; character < 256; ++character) {
      if (IsUnescapedUriChar(0x100 + character, 1U << bit) && !IsUnescapedUriChar(character, 0)) {
        kept += static_cast<char>(character);
      }
    }
    EXPECT_EQ(kept, bit < std::size(keptByBit) ? keptByBit[bit] : "") << bit;
  }
}

TEST(PercentEncoding, PlainNameCostsOneAllocation) {
  const std::size_t before = CountAllocations();
  const String name = EncodeSymbols(u"quarterly-report_2020.final.txt", 0x3E);
  EXPECT_EQ(CountAllocations() - before, 1U);
}

TEST(PercentEncoding, DecodesOnce) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"%41%4a%4A", "AJJ"}, {"%4", "%4"}, {"a%", "a%"}, {"%2541", "%41"}, {"%00%Ff", "\0\xFF"sv}, {"", ""}};
  for (const auto& [text, decoded] : cases) {
    EXPECT_EQ(DecodeSymbols(text), decoded);
  }

  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) {
    everyByte += static_cast<char>(byte);
  }
  EXPECT_EQ(DecodeSymbols(EncodeSymbols(everyByte, ~KeepMask::Percent)), everyByte);
}

TEST(PercentEncoding, BadDigitIsTheCauseOfTheFailure) {
  const std::pair<const char*, String> cases[] = {
      {"%g1", u"g"}, {"%%41", u"%"}, {"a%1\xE9z", u"\u00E9"}, {"%xy", u"x"}};
  for (const auto& [text, symbol] : cases) {
    const Error error = Thrown([text = text] { return DecodeSymbols(text); });
    ASSERT_EQ(CodesOf(error), (Codes{0x260006, 0x260005})) << text;
    const ErrorRecord* head = error.GetRecord();
    EXPECT_EQ(SiteOf(error), "core/common/uri/utils:DecodeSymbols:199");
    EXPECT_EQ(head->LineTag, 0x559A7DC66E455681U);
    EXPECT_STREQ(head->Kind->GetAnsiField(head, "string"), text);
    EXPECT_EQ(SiteOf(error.GetCause()), "core/common/uri/utils:StringToHexDigit:149");
    EXPECT_EQ(head->Cause->Kind->GetWideField(head->Cause, "symbol"), symbol);
  }
}

TEST(PercentEncoding, ValueThatIsNoDigitIsReported) {
  static std::string reports;
  SetAssertEventSink([](std::int32_t, std::uint32_t, std::uint32_t, const char* text) { reports += text; });
  EXPECT_EQ(HexDigitToChar(16), '0');
  SetAssertEventSink(nullptr);
  EXPECT_NE(reports.find("false, file core/common/uri/utils, line 132"), std::string::npos) << reports;
}

TEST(UriText, MustBeUtf8UpToItsFirstNul) {
  EXPECT_EQ(ToString("\xC3\xA9\0\xFF"sv), u"\u00E9");

  const Error error = Thrown([] { return ToString("\xC3(beyond"sv.substr(0, 2)); });
  ASSERT_EQ(CodesOf(error), Codes{0x260003});
  EXPECT_EQ(SiteOf(error), "core/common/uri/utils:ToString:32");
  EXPECT_STREQ(error.GetRecord()->Kind->GetAnsiField(error.GetRecord(), "string"), "\xC3(");
}

} // namespace
} // namespace Common
