#include "core/common/localized_text.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "agent/runtime/language.h"
#include "agent/runtime/text_bundle.h"
#include "core/common/error.h"
#include "core/common/message_template.h"
#include "tests/support/fresh_process.h"

namespace Common {
namespace {

/// A bundle that words ComponentNotFoundText only.
struct TinyBundle {
  TextBundleHeader Header{sizeof(TinyBundle), TextBundleStamp};
  std::byte OtherSlots[ComponentNotFoundText - sizeof(TextBundleHeader)]{};
  std::uint32_t Distance = sizeof Distance;
  char16_t Text[6] = u"autre";
};

TEST(MessageTemplate, FillsPlaceholders) {
  const struct {
    const char16_t* Template;
    std::vector<String> Arguments;
    const char16_t* Filled;
  } cases[] = {
      {u"a{0}b{1}c{0}", {u"x", u"y"}, u"axbycx"},
      {u"a{0}b{1}c{0}", {u"x"}, u"axb{1}c{0}"},
      {u"{0}{1}", {u"{1}", u"y"}, u"{1}y"},
      {u"{}{x}{12a}{{0}}{0", {u"x"}, u"{}{x}{12a}{x}{0"},
      {u"{001}", {u"x", u"y"}, u"y"},
      {u"{4294967296}{0}", {u"x"}, u"{4294967296}{0}"},
      {u"{18446744073709551616}{0}", {u"x"}, u"{18446744073709551616}{0}"},
      {u"{0}", {}, u"{0}"},
  };
  for (const auto& [messageTemplate, arguments, filled] : cases) {
    EXPECT_EQ(FormatMessageTemplate(messageTemplate, arguments), filled);
  }
  EXPECT_EQ(FormatMessage(u"{0} {1} {2}", u"wide", "\xC3\xA9", -3), u"wide \u00E9 -3");
  EXPECT_EQ(FormatMessageWithArg(u"<{0}>", "\xC3\xA9"), u"<\u00E9>");
}

TEST(LocalizedText, WorksWithoutABundleUntilOneIsAnnounced) {
  EXPECT_IN_FRESH_PROCESS({
    Agent::WithholdLanguage();
    errno = EDOM;
    EXPECT_EQ(GetLocalizedText(AsyncCancelledText), nullptr);
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(Error(1, AsyncCancelledText, {}).GetMessage(), u"");
    EXPECT_EQ(FormatMessage(ComponentNotFoundText, "name"), u"");
    EXPECT_THROW(RequireLocalizedText(AsyncCancelledText), std::logic_error);

    Agent::ChangeLanguage(Agent::GetEnglishTextBundle());
    EXPECT_EQ(RequireLocalizedText(AsyncCancelledText), u"The operation was cancelled.");
  });
}

TEST(LocalizedText, FollowsTheLanguageFromAnotherThread) {
  EXPECT_IN_FRESH_PROCESS({
    static constexpr TinyBundle Other;
    const Error earlier(1, ComponentNotFoundText, {});
    const String english = earlier.GetMessage();

    std::jthread agent([] { Agent::ChangeLanguage(&Other); });
    const String meanwhile = GetLocalizedText(ComponentNotFoundText);
    agent.join();

    EXPECT_TRUE(meanwhile == english || meanwhile == u"autre");
    EXPECT_EQ(GetLocalizedText(ComponentNotFoundText), Other.Text);
    EXPECT_EQ(earlier.GetMessage(), english);
  });
}

TEST(LocalizedText, MissingOrForeignBundleStopsTheProcess) {
  static constexpr TinyBundle Foreign{.Header{sizeof(TinyBundle), 11981}};
  GetLocalizedText(ComponentNotFoundText);
  EXPECT_EXIT(Agent::ChangeLanguage(&Foreign), testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT(Agent::ChangeLanguage(nullptr), testing::KilledBySignal(SIGABRT), "");
}

} // namespace
} // namespace Common
