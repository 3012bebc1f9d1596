#include "enterprise/serialize/obscurer.h"

#include <latch>
#include <thread>

#include <gmock/gmock.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include "enterprise/serialize/base64.h"
#include "tests/support/errors.h"
#include "tests/support/fresh_process.h"

namespace Serialization {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Common::String;

constexpr char KeyVariable[] = "QUENDAL_OBSCURER_KEY";

// The key, vector and prefix are repeated in this file on purpose: changing one would lose stored secrets.
Bytes EncryptWithOpenSsl(const char* key, Bytes bytes) {
  BF_KEY schedule;
  BF_set_key(&schedule, 17, reinterpret_cast<const unsigned char*>(key));
  unsigned char initializationVector[] = "q4Nv8Lx2";
  int index = 0;
  BF_cfb64_encrypt(bytes.data(), bytes.data(), std::ssize(bytes), &schedule, initializationVector, &index, BF_ENCRYPT);
  return bytes;
}

Bytes BytesOf(const String& text) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
  return {first, first + 2 * text.size()};
}

String Base64Of(const Bytes& bytes) { return Common::WidenNarrowText(EncodeBase64(bytes)); }

void ExpectAgreementWithOpenSsl(const char* key) {
  const auto obscurer = CreateObscurer();
  for (const std::size_t size : {0U, 1U, 7U, 8U, 9U, 15U, 16U, 17U, 4099U}) {
    Bytes plain(size);
    std::ranges::generate(plain, [next = 0]() mutable { return static_cast<std::uint8_t>(next += 37); });
    const Bytes expected = EncryptWithOpenSsl(key, plain);
    EXPECT_EQ(obscurer->ObscureBytes(plain), expected) << size;
    EXPECT_EQ(obscurer->UnobscureBytes(expected), plain) << size;
  }
  const String texts[] = {u"", u"a", u"ab", u"p\u00E4ss \u20AC \U0001F511", {u'a', u'\0', 0xD800}};
  for (const String& text : texts) {
    const String expected = Base64Of(EncryptWithOpenSsl(key, BytesOf(u"5Kd09Tz3Wb7" + text)));
    EXPECT_EQ(obscurer->ObscureText(text), expected);
    EXPECT_EQ(obscurer->UnobscureText(expected), text);
  }
}

/// The variable is read at load, so what a test sets counts only in the processes that it starts.
class ObscurerKey : public testing::Test {
  void TearDown() override { unsetenv(KeyVariable); }
};

TEST_F(ObscurerKey, UnsetMeansTheDefault) {
  unsetenv(KeyVariable);
  EXPECT_IN_FRESH_PROCESS({ ExpectAgreementWithOpenSsl("7C41E9B05D2A86F3"); });
}

TEST_F(ObscurerKey, IsReadOnceAtLoad) {
  setenv(KeyVariable, "azAZ09someOwnKey", 1);
  EXPECT_IN_FRESH_PROCESS({
    setenv(KeyVariable, "0000tooLate00000", 1);
    ExpectAgreementWithOpenSsl("azAZ09someOwnKey");
  });
}

TEST_F(ObscurerKey, InvalidValueFailsEveryOperationAndIsNotShown) {
  for (const char* key : {"", "hidden789012345", "hidden78901234567", "hidden789012345-", "hidden78901234\xC3\xA4"}) {
    SCOPED_TRACE(key);
    setenv(KeyVariable, key, 1);
    EXPECT_IN_FRESH_PROCESS({
      const auto obscurer = CreateObscurer();
      for (const Common::Error& error : {Testing::Thrown([&] { return obscurer->ObscureText(u"a"); }),
                                         Testing::Thrown([&] { return obscurer->UnobscureText(u"?"); }),
                                         Testing::Thrown([&] { return obscurer->ObscureBytes({1}); }),
                                         Testing::Thrown([&] { return obscurer->UnobscureBytes({}); })}) {
        EXPECT_THAT(Testing::MessageOf(error), testing::HasSubstr(KeyVariable));
        EXPECT_THAT(Testing::MessageOf(error), testing::Not(testing::HasSubstr("hidden")));
      }
    });
  }
}

// The cipher is set up on first use, which these threads share.
TEST(Obscurer, ThreadsAgreeFromTheFirstUseOn) {
  EXPECT_IN_FRESH_PROCESS({
    const auto obscurer = CreateObscurer();
    const String expected = Base64Of(EncryptWithOpenSsl("7C41E9B05D2A86F3", BytesOf(u"5Kd09Tz3Wb7secret")));
    std::latch start(8);
    std::vector<String> results(8);
    {
      std::vector<std::jthread> threads;
      for (String& result : results) {
        threads.emplace_back([&] {
          start.arrive_and_wait();
          result = obscurer->ObscureText(u"secret");
        });
      }
    }
    EXPECT_THAT(results, testing::Each(expected));
  });
}

TEST(Obscurer, ReadsWhatPeersMayWriteAndNothingInvalid) {
  const auto obscurer = CreateObscurer();
  const auto obscure = [&](const Bytes& plain) { return Base64Of(obscurer->ObscureBytes(plain)); };
  const String valid = obscurer->ObscureText(u"sesame!!");
  ASSERT_EQ(valid.back(), u'=');
  const auto withFirst = [&](int unit) { return static_cast<char16_t>(unit) + valid.substr(1); };

  const std::tuple<const char*, String, String> cases[] = {
      {"whitespace", u" " + valid.substr(0, 9) + u"\r\n\t" + valid.substr(9) + u"\n", u"sesame!!"},
      {"a high byte", withFirst(valid[0] + 0x100), u"sesame!!"},
      {"another prefix", obscure(BytesOf(u"OtherPrefixa")), u"a"},
      {"empty", u"", u""},
      {"only whitespace", u" \n", u""},
      {"not ASCII", withFirst(valid[0] + 0x80), u""},
      {"no padding", valid.substr(0, valid.size() - 1), u""},
      {"text after the padding", valid + u"AAAA", u""},
      {"an odd length", obscure(Bytes(25, 'a')), u""},
      {"shorter than the prefix", obscure(Bytes(20, 'a')), u""},
  };
  for (const auto& [what, obscured, text] : cases) {
    EXPECT_EQ(obscurer->UnobscureText(obscured), text) << what;
  }
}

} // namespace
} // namespace Serialization
