#include "core/common/error.h"

#include <thread>

#include <gtest/gtest.h>

#include "core/common/error_field.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

using namespace Testing;

constexpr SourceFile File{"some/file", ~std::uint64_t{0}};
constexpr ErrorSite Site = File.Site("Function", 8);

TEST(Error, KeepsCodeMessageAndSite) {
  String wide = u"wide \u20AC";
  const Error errors[] = {
      {7, Site}, {7, "caf\xE9", Site}, {7, wide, Site}, {7, static_cast<const char*>(nullptr), Site}};
  wide.assign(wide.size(), u'x');
  const String messages[] = {u"", u"caf\u00E9", u"wide \u20AC", u""};

  for (std::size_t i = 0; i < std::size(errors); ++i) {
    const ErrorRecord* record = errors[i].GetRecord();
    EXPECT_TRUE(errors[i].Failed() && errors[i].Is(7));
    EXPECT_EQ(errors[i].GetMessage(), messages[i]);
    EXPECT_EQ(SiteOf(errors[i]), "some/file:Function:8");
    EXPECT_EQ(record->LineTag, 7U) << "the tag wraps round";
    EXPECT_STREQ(record->Kind->GetAnsiField(record, "$module"), "nfs_item_provider 1.0.0");
    EXPECT_EQ(record->Kind->GetAnsiField(record, "other"), nullptr);
  }
}

TEST(Error, CodeZeroIsSuccess) {
  for (const Error& error : {Error(0, Site), Error(0, "text", Site), MakeTraceLevelError(0, u"text", Site)}) {
    EXPECT_EQ(error.GetRecord(), nullptr);
    EXPECT_EQ(error, Success);
    EXPECT_EQ(error.GetMessage(), u"");
  }
}

TEST(Error, LocalisedMessageIsHeldByReference) {
  const Error localised(7, AsyncCancelledText, Site);
  EXPECT_EQ(localised.GetRecord()->BlockSize, sizeof(MessageRecord));
  EXPECT_EQ(WithCause(localised, MakeError(1)).GetMessage(), GetLocalizedText(AsyncCancelledText));
}

TEST(Error, SetCauseLeavesCopiesAlone) {
  Error error(1, u"head", Site);
  const ErrorRecord* unshared = error.GetRecord();
  SetCause(error, MakeError(2));
  EXPECT_EQ(error.GetRecord(), unshared);

  const Error copy = error;
  SetCause(error, WithCause(MakeError(3), MakeError(4)));
  EXPECT_EQ(CodesOf(copy), (Codes{1, 2}));
  EXPECT_EQ(CodesOf(error), (Codes{1, 3, 4}));
  EXPECT_EQ(error.GetMessage(), u"head");
  EXPECT_TRUE(HasCode(error, 4) && !HasCode(error, 2));

  SetCause(error, error);
  EXPECT_EQ(CodesOf(error), (Codes{1, 1, 3, 4}));
  EXPECT_EQ(CodesOf(WithCause(error, Success)), (Codes{1}));
  EXPECT_EQ(CodesOf(WithCause(Success, copy)), (Codes{1, 2}));
}

TEST(Error, LongChainIsReleasedOnAFlatStackAndSharedTailSurvives) {
  const Error tail = MakeError(1);
  {
    Error chain = tail;
    for (int i = 0; i < 200'000; ++i) {
      chain = WithCause({2, Site}, chain);
    }
  }
  EXPECT_EQ(tail.GetRecord()->ReferenceCount, 1U);
}

TEST(Error, WithoutMemoryNothingThrows) {
  const Error shared = MakeError(1);
  const Error cause = MakeError(2);

  AllocationFault fault(0, AllocationFault::Lasting::FromThenOn);
  const Error made[] = {{7, Site}, {7, "text", Site}, {7, u"text", Site}, MakeTraceLevelError(7, u"text", Site)};
  const Error withCause = WithCause(shared, cause);
  fault.Disarm();

  for (const Error& error : made) {
    EXPECT_EQ(CodesOf(error), Codes{0xFFF2});
    EXPECT_EQ(error.GetMessage(), u"");
  }
  EXPECT_EQ(CodesOf(withCause), Codes{1});
  EXPECT_EQ(CodesOf(WithCause(made[0], cause)), (Codes{0xFFF2, 2}));
  EXPECT_EQ(GetOutOfMemoryRecord()->Cause, nullptr);
}

TEST(Error, ExtraFieldAnswersOnlyItsOwnNameAndType) {
  // Attaching a cause to a shared head clones it, so the fields are read from a copy.
  const Error originals[] = {MakeTraceLevelError(7, u"odd", Site),
                             MakeErrorWithField<"string">(7, u"odd", "narrow", Site),
                             MakeErrorWithField<"symbol">(7, u"odd", u"wide", Site)};
  const char* names[] = {"TraceLevel,$module", "string,$module", "symbol,$module"};
  for (std::size_t i = 0; i < 3; ++i) {
    const Error error = WithCause(originals[i], MakeError(1));
    const ErrorRecord* record = error.GetRecord();
    const ErrorRecordKind& kind = *record->Kind;
    EXPECT_EQ(error.GetMessage(), u"odd");
    EXPECT_STREQ(kind.GetFieldNames(record), names[i]);
    EXPECT_EQ(kind.GetNumberField(record, "TraceLevel"), i == 0 ? 1U : 0U);
    EXPECT_STREQ(kind.GetAnsiField(record, "string"), i == 1 ? "narrow" : nullptr);
    EXPECT_EQ(Utf8FromString(kind.GetWideField(record, "symbol")), i == 2 ? "wide" : "");
    EXPECT_EQ(kind.GetAnsiField(record, "symbol"), nullptr);
    EXPECT_STREQ(kind.GetAnsiField(record, "$module"), GetModuleIdentifier());
  }
}

TEST(Error, IsSharedBetweenThreads) {
  const Error shared = WithCause(MakeError(1), MakeError(2));
  const auto use = [&] {
    for (int i = 0; i < 5000; ++i) {
      ASSERT_EQ(CodesOf(WithCause(shared, shared)), (Codes{1, 1, 2}));
    }
  };
  std::jthread other(use);
  use();
  other.join();
  EXPECT_EQ(shared.GetRecord()->ReferenceCount, 1U);
}

} // namespace
} // namespace Common
