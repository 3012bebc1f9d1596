#include "core/common/error_bytes.h"

#include <gtest/gtest.h>

#include "core/common/error_field.h"
#include "core/common/intern.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"

namespace Common {
namespace {

using namespace std::string_literals;
using namespace Testing;
using Bytes = std::vector<std::uint8_t>;

constexpr SourceFile File{"some/file"};

Bytes ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Record(char code, const std::string& rest) { return code + std::string(11, '\0') + rest; }

Error MakeChain() {
  return WithCause(MakeErrorWithField<"symbol">(1, u"\u20AC \U0001F600", u"\u00E9", File.Site("Head", 10)),
                   WithCause(MakeTraceLevelError(2, AsyncCancelledText, File.Site("Middle", 20)),
                             Error(3, "caf\xE9", File.Site("Tail", 0))));
}

TEST(ErrorBytes, WritesTheFormat) {
  EXPECT_EQ(SerializeError(Success), Bytes{1});
  const std::string module = "$module\0A"s + GetModuleIdentifier() + '\0';
  EXPECT_EQ(SerializeError(Error(GetOutOfMemoryRecord())),
            ToBytes("\1\xF2\xFF\0\0"s + std::string(9, '\0') + module + '\0'));
  EXPECT_EQ(SerializeError(MakeErrorWithField<"w">(5, u"m", u"\u00E9", {0x0102, "f", "g", 3})),
            ToBytes("\1\5\0\0\0\2\1\0\0\0\0\0\0m\0w\0W\xC3\xA9\0"s + module +
                    "$file\0Af\0$func\0Ag\0$line\0N\3\0\0\0\0\0\0\0\0"s));
}

TEST(ErrorBytes, ChainReadsBack) {
  const Bytes block = SerializeError(MakeChain());
  const Error copy = DeserializeError(Bytes(block));
  EXPECT_EQ(SerializeError(copy), block);
  EXPECT_EQ(CodesOf(copy), (Codes{1, 2, 3}));
  EXPECT_EQ(SiteOf(copy), "some/file:Head:10");
  EXPECT_EQ(copy.GetMessage(), u"\u20AC \U0001F600");
  EXPECT_EQ(copy.GetCause().GetCause().GetMessage(), u"caf\u00E9");

  const ErrorRecord* middle = copy.GetRecord()->Cause;
  EXPECT_STREQ(middle->Kind->GetFieldNames(middle), "TraceLevel,$module");
  EXPECT_EQ(middle->Kind->GetNumberField(middle, "TraceLevel"), 1U);
  EXPECT_EQ(middle->Kind->GetAnsiField(middle, "TraceLevel"), nullptr);
  EXPECT_EQ(middle->File, InternString("some/file"));
}

TEST(ErrorBytes, SiteStaysReadableWhileEarlierStaticsAreDestroyed) {
  EXPECT_IN_FRESH_PROCESS({
    static constexpr SourceFile Long{"a/path/too/long/to/lie/inside/a/string"};
    static Error held;
    std::atexit([] {
      if (std::string_view(held.GetRecord()->File) != Long.GetPath()) {
        std::abort();
      }
    });
    held = DeserializeError(SerializeError(Error(1, Long.Site("Function", 1))));
  });
}

TEST(ErrorBytes, ReadingStopsAtTheFirstMalformedRecord) {
  const std::string good = Record(1, "ok\0\0"s);
  const std::pair<const char*, std::string> malformed[] = {
      {"code 0", Record(0, "\0\0"s)},
      {"message not UTF-8", Record(2, "\xFF\0\0"s)},
      {"unknown type", Record(2, "\0name\0Xvalue\0\0"s)},
      {"wide value not UTF-8", Record(2, "\0name\0W\xC0\x80\0\0"s)},
      {"comma in a name", Record(2, "\0a,b,c\0Avalue\0\0"s)},
  };
  for (const auto& [name, record] : malformed) {
    EXPECT_EQ(CodesOf(DeserializeError(ToBytes('\1' + good + record + good))), Codes{1}) << name;
  }
  EXPECT_EQ(DeserializeError(ToBytes('\2' + good)), Success);
}

TEST(ErrorBytes, NoCutOrChangedByteLeadsOutsideTheBlock) {
  const Bytes block = SerializeError(MakeChain());
  for (std::size_t i = 0; i < block.size(); ++i) {
    EXPECT_LT(CodesOf(DeserializeError(Bytes(block.data(), block.data() + i))).size(), 3U);
    for (const char value : {'\0', ',', 'N', 'A', 'W', '\xFF'}) {
      Bytes changed = block;
      changed[i] = static_cast<std::uint8_t>(value);
      // Writing looks every field up.
      const Error read = DeserializeError(changed);
      EXPECT_EQ(CodesOf(DeserializeError(SerializeError(read))), CodesOf(read));
    }
  }
}

TEST(ErrorBytes, WithoutMemoryReadingThrowsAndNeverShortensTheChain) {
  const Bytes block = SerializeError(MakeChain());
  for (std::size_t index = 0;; ++index) {
    AllocationFault fault(index);
    try {
      const Error read = DeserializeError(block);
      EXPECT_FALSE(fault.Disarm());
      EXPECT_EQ(CodesOf(read), (Codes{1, 2, 3}));
      break;
    } catch (const std::bad_alloc&) {
    }
  }
}

TEST(ErrorBytes, StaticBufferKeepsWhatFitsAndCountsTheRest) {
  const Error error = MakeChain();
  const Bytes whole = SerializeError(error);
  Bytes part(10);
  StaticBuffer buffer(part);
  WriteErrorRecords(buffer, error.GetRecord());
  EXPECT_EQ(buffer.GetSize(), whole.size());
  EXPECT_EQ(part, Bytes(whole.begin(), whole.begin() + 10));

  buffer.WriteAt(9, "ab", 2);
  buffer.WriteAt(12, "c", 1);
  EXPECT_EQ(part.back(), 'a');
}

} // namespace
} // namespace Common
