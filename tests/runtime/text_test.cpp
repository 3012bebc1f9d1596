#include "core/common/text.h"

#include <optional>

#include <gmock/gmock.h>

#include "core/common/guid.h"
#include "tests/support/trace_recorder.h"

namespace Common {
namespace {

TEST(Text, ConvertsBothWays) {
  const std::pair<String, std::string> cases[] = {
      {u"", ""},
      {u"a\u007F\u0080\u07FF\u0800\uFFFF", "a\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {{0xD800, u'A', 0xDC00}, "\xED\xA0\x80\x41\xED\xB0\x80"},
  };
  for (const auto& [wide, narrow] : cases) {
    String decoded = u"stale";
    EXPECT_TRUE(Utf8ToUtf16(decoded, narrow.c_str()));
    EXPECT_EQ(decoded, wide);
    EXPECT_EQ(Utf8FromString(wide), narrow);
  }
  std::string cut;
  Utf16ToUtf8(cut, u"\U00010000", 1);
  EXPECT_EQ(cut, "\xED\xA0\x80");
  EXPECT_EQ(Utf8FromString(String(u"a\0b", 3)), "a");
  EXPECT_EQ(Utf8FromString(nullptr), "");
}

TEST(Text, MalformedUtf8IsStoredAndReported) {
  const struct {
    const char* Input;
    std::size_t Count;
    String Output;
  } cases[] = {
      {"\xC0\x80", UpToTerminator, String(1, 0)},      {"\xE0\x81\x81", UpToTerminator, u"A"},
      {"\xF0\x82\x82\xAC", UpToTerminator, u"\u20AC"}, {"\xF4\x90\x80\x80", UpToTerminator, u"\uFFFD"},
      {"\x80\x41", UpToTerminator, u"\uFFFDA"},        {"\xE2\x82\x41", UpToTerminator, u"\uFFFD\uFFFDA"},
      {"\xF8\x88", UpToTerminator, u"\uFFFD\uFFFD"},   {"\xC3\xA9", 1, u"\uFFFD"},
  };
  for (const auto& [input, count, output] : cases) {
    String decoded;
    EXPECT_FALSE(Utf8ToUtf16(decoded, input, count));
    EXPECT_EQ(decoded, output);
  }
}

TEST(Text, LowerCasingMayChangeTheLength) {
  String text = u"NFS:\u00C9\u0130";
  EXPECT_TRUE(ToLower(text));
  EXPECT_EQ(text, u"nfs:\u00E9i\u0307");
}

TEST(Text, ParsesNumbers) {
  const struct {
    const char16_t* Text;
    std::optional<std::uint64_t> Value;
    std::uint8_t Radix = 10;
  } cases[] = {
      {u"  42  ", 42},
      {u"1Fh", 31},
      {u"12H ", 18},
      {u"00X1f", 31},
      {u"0", 0},
      {u"18446744073709551615", ~0ULL},
      {u"18446744073709551616", {}},
      {u"", {}},
      {u"  ", {}},
      {u"4 2", {}},
      {u"0x", {}},
      {u"x1", {}},
      {u"1x5", {}},
      {u"h", {}},
      {u"0x1h", {}},
      {u"1h2", {}},
      {u"1F", {}},
      {u"-1", {}},
      {u"\t1", {}},
      {u"0x1", {}, 16},
      {u"hx", 645, 36},
      {u"102", {}, 2},
      {u"0", {}, 0},
  };
  for (const auto& [text, expected, radix] : cases) {
    std::uint64_t value = 1;
    EXPECT_EQ(ParseNumber(value, text, radix) ? std::optional(value) : std::nullopt, expected) << Utf8FromString(text);
  }
}

TEST(Text, MatchesWildcards) {
  const struct {
    const char16_t* Pattern;
    std::vector<String> Matching;
    std::vector<String> Others;
  } cases[] = {
      {u"", {u"", u"abc"}, {}},
      {u"%%", {u"", u"abc"}, {}},
      {u"_", {u"a"}, {u"", u"ab"}},
      {u"a%", {u"a", u"abc"}, {u"", u"Abc"}},
      {u"%a", {u"ba", u"aa", u"aXa"}, {u"ab"}},
      {u"a_c", {u"abc"}, {u"abbc", u"abcd"}},
      {u"%ab%b_", {u"aabxbbc"}, {u"aabxb"}},
  };
  for (const auto& [pattern, matching, others] : cases) {
    const auto matches = testing::Truly([p = pattern](const String& text) { return WildcardMatch(text, p, '%', '_'); });
    EXPECT_THAT(matching, testing::Each(matches)) << Utf8FromString(pattern);
    EXPECT_THAT(others, testing::Each(testing::Not(matches))) << Utf8FromString(pattern);
  }
}

TEST(Guid, HasATextForm) {
  const Guid guid{0x02345678, 0x9ABC, 0x0EF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(GuidToString(guid), "02345678-9ABC-0EF0-0123-456789ABCDEF");
  EXPECT_EQ(GuidToString(guid, nullptr), nullptr);

  const Testing::TraceRecorder trace;
  Guid parsed;
  EXPECT_TRUE(GuidFromString(parsed, "02345678-9abc-0ef0-0123-456789abcdef and more"));
  EXPECT_FALSE(GuidFromString(parsed, "11111111-1111-1111-1111"));
  EXPECT_FALSE(GuidFromString(parsed, nullptr));
  EXPECT_EQ(parsed, guid);
  EXPECT_THAT(trace.GetAssertions(), testing::ElementsAre("t, file core/common/guid, line 88"));
}

TEST(Text, NullUtf8IsTheEmptyText) { EXPECT_EQ(StringFromUtf8(static_cast<const char*>(nullptr)), u""); }

} // namespace
} // namespace Common
