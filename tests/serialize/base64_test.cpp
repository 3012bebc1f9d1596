#include "enterprise/serialize/base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace Serialization {
namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(Base64, AgreesWithOpenSslAndReadsBack) {
  Bytes bytes;
  for (int size = 0; size <= 256; ++size) {
    Bytes expected(2 * bytes.size() + 4);
    const int length = EVP_EncodeBlock(expected.data(), bytes.data(), size);
    const std::string text = EncodeBase64(bytes);
    ASSERT_EQ(text, std::string(expected.begin(), expected.begin() + length));
    ASSERT_EQ(DecodeBase64(text), bytes);
    bytes.push_back(static_cast<std::uint8_t>(size));
  }
}

TEST(Base64, IgnoresWhitespaceAndUnusedBits) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" \t\r\n", ""}, {" YW\tJj\r\nZ A= =\n", "abcd"}, {"YWI =", "ab"}, {"Yf==", "a"}, {"YWL=", "ab"},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(DecodeBase64(text), Bytes(bytes.begin(), bytes.end())) << text;
  }
}

TEST(Base64, RejectsAnythingElse) {
  const std::string_view wrongPadding[] = {"Y",  "YQ",   "YWI",   "YQ=",   "YQ===", "YWI==",    "=",
                                           "Y=", "Y===", "YWJj=", "YQ=Q=", "YQ=Q",  "YQ==YQ==", "YWJj===="};
  for (const std::string_view text : wrongPadding) {
    EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
  }
  for (const char foreign : "-_.\v\f\0\x80\xC1"sv) {
    EXPECT_EQ(DecodeBase64(std::string("YWJ") + foreign), std::nullopt) << int{foreign};
    EXPECT_EQ(DecodeBase64(std::string("YWJj") + foreign), std::nullopt) << int{foreign};
  }
}

} // namespace
} // namespace Serialization
