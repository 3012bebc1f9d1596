#include "core/common/uri/uri.h"

#include <gtest/gtest.h>

#include "core/common/uri/uri_parser.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

/// The scheme, then each part that is there.
std::string Show(const UriParts& parts) {
  std::string shown = Utf8FromString(parts.Scheme);
  const auto add = [&](const std::string& name, const std::string& value) {
    shown += value.empty() ? "" : " " + name + "<" + value + ">";
  };
  add("user", Utf8FromString(parts.User));
  add("host", Utf8FromString(parts.Host));
  add("port", parts.Port == -1 ? "" : std::to_string(parts.Port));
  add("path", Utf8FromString(parts.Path));
  add("query", Utf8FromString(parts.Query));
  add("fragment", Utf8FromString(parts.Fragment));
  return shown;
}

using Cases = std::initializer_list<std::pair<std::u16string_view, std::string_view>>;

void ExpectParts(Cases cases) {
  for (const auto& [text, parts] : cases) {
    SCOPED_TRACE(Utf8FromString(text));
    EXPECT_NO_THROW(EXPECT_EQ(Show(ParseUri(text)), parts));
  }
}

/// Each text is refused at `line`, with the field "string" as given.
void ExpectBadSyntax(std::uint32_t line, TextKey message, Cases cases) {
  for (const auto& [text, details] : cases) {
    SCOPED_TRACE(Utf8FromString(text));
    const Error error = Thrown([text = text] { return Uri(text); });
    ASSERT_EQ(CodesOf(error), Codes{0x260002});
    EXPECT_EQ(SiteOf(error), "core/common/uri/uri:ParseUri:" + std::to_string(line));
    EXPECT_EQ(error.GetMessage(), GetLocalizedText(message));
    EXPECT_EQ(Utf8FromString(error.GetRecord()->Kind->GetWideField(error.GetRecord(), "string")), details);
  }
}

TEST(Uri, GivesSchemeAndQuery) {
  const Uri uri(u"PELK:/nfs/1?host%3a/export/caf%C3%A9#f");
  EXPECT_EQ(uri.GetScheme(), u"pelk");
  EXPECT_EQ(uri.GetQuery(), u"host:/export/caf\u00E9");
}

TEST(Uri, TextWithoutSchemeIsALocalPath) {
  ExpectParts({
      {u"/", "file path</>"},
      {u"/a b/x:y?%41#^\u00E9", "file path</a b/x:y?%41#^\u00E9>"},
      {u"C:\\dir\\f.txt", "file path<C:\\dir\\f.txt>"},
      {u"a", "file path<a>"},
      {u"a:", "file path<a:>"},
      {u"ab", "file path<ab>"},
      {u"abc", "file path<abc>"},
      {u"1a:x", "file path<1a:x>"},
      {u"my_scheme:x", "file path<my_scheme:x>"},
      {u"a\u0141:x", "file path<a\u0141:x>"},
      {u"ab\0:x"sv, "file path<ab>"},
      {u"//server/share/dir", "file host<server> path</share/dir>"},
      {u"\\\\server\\share", "file host<server> path<\\share>"},
      {u"//user@server:1/x", "file host<user@server> port<1> path</x>"},
      {u"/\\server:1/x", "file host<server:1> path</x>"},
  });
}

TEST(Uri, FileSharingSchemesNeedNoEncoding) {
  ExpectParts({
      {u"FTP://User@Host:21/p q?x#y", "ftp user<User> host<host> port<21> path</p q> query<x#y>"},
      {u"smb://h/a^b%41", "smb host<h> path</a^bA>"},
      {u"nFs:[x]", "nfs path<[x]>"},
      {u"nfs4:x#y", "nfs4 path<x> fragment<y>"},
  });
}

TEST(Uri, SplitsPathQueryAndFragment) {
  ExpectParts({
      {u"sch:", "sch"},
      {u"A1+c-d.E:X", "a1+c-d.e path<X>"},
      {u"sch:a b//:@|!$&'()*+,;=~_\u00E9", "sch path<a b//:@|!$&'()*+,;=~_\u00E9>"},
      {u"sch:/", "sch path</>"},
      {u"sch:p?q?r/\\#f?/", "sch path<p> query<q?r/\\> fragment<f?/>"},
      {u"sch://h?q", "sch host<h> query<q>"},
      {u"sch:#%66", "sch fragment<f>"},
      {u"sch://h/a%2fb%2541", "sch host<h> path</a/b%41>"},
      {u"sch:a%00b?q", "sch path<a> query<q>"},
  });
}

TEST(Uri, SplitsTheAuthority) {
  ExpectParts({
      {u"sch://HOST/Dir", "sch host<host> path</Dir>"},
      {u"sch://X%41/", "sch host<xA> path</>"},
      {u"sch://U%41@h", "sch user<UA> host<h>"},
      {u"sch://u:p:%FF@h:8/x", "sch user<u> host<h> port<8> path</x>"},
      {u"sch://@h", "sch host<h>"},
      {u"sch:\\\\h\\p", "sch host<h> path<\\p>"},
      {u"sch:/\\h", "sch host<h>"},
      {u"sch:///x", "sch path</x>"},
      {u"sch://[]/x", "sch host<[]> path</x>"},
      {u"sch://010.1.1.255:1/", "sch host<010.1.1.255> port<1> path</>"},
      {u"sch://1.2.3.256x/", "sch host<1.2.3.256x> path</>"},
      {u"sch://1.2.3/", "sch host<1.2.3> path</>"},
      {u"sch://h:", "sch host<h> port<0>"},
      {u"sch://h:4294967376", "sch host<h> port<80>"},
      {u"sch://h:2147483648", "sch host<h> port<-2147483648>"},
      {u"sch://h:18446744073709551696", "sch host<h>"},
  });
}

TEST(Uri, LookAheadToTheEndHidesTrailingInput) {
  ExpectParts({
      {u"sch://host:80:90", "sch host<host> port<80>"},
      {u"sch://1.2.3.4x", "sch host<1.2.3.4>"},
      {u"sch://h:1%4", "sch host<h> port<1>"},
  });
}

TEST(Uri, RefusesTrailingInput) {
  ExpectBadSyntax(189, UriTrailingInputText,
                  {
                      {u"sch://h/a^b", "^"},
                      {u"sch://h/p#f#g", "#"},
                      {u"sch://1.2.3.255x/", "x"},
                      {u"sch://1.2.3.1234/", "4"},
                      {u"sch://host:80:90/", ":"},
                      {u"sch://u@host:80:90", ":"},
                      {u"sch://h:1%z", "%"},
                      {u"sch://[]\u00E9", "\u00C3"},
                      {u"nfs://[::1]/x", ":"},
                  });
}

TEST(Uri, RefusesBadSyntax) {
  ExpectBadSyntax(197, UriSyntaxErrorText,
                  {
                      {u"sch://[::1]/", "expected ']', found ':'"},
                      {u"sch://h/%zz", "expected a hexadecimal digit, found 'z'"},
                      {u"sch://h/%2", "expected a hexadecimal digit, found the end"},
                      {u"sch:?%\u00E9", "expected a hexadecimal digit, found 0xc3"},
                      {u"nfs:/100%", "expected a hexadecimal digit, found the end"},
                      {u"sch://%zz/", "expected a host name with well-formed percent sequences, found '%'"},
                  });
}

TEST(Uri, RefusesEmptyText) {
  const Error error = Thrown([] { return Uri(u""); });
  ASSERT_EQ(CodesOf(error), Codes{0x260001});
  EXPECT_EQ(SiteOf(error), "core/common/uri/uri:ParseUri:154");
  EXPECT_EQ(error.GetRecord()->LineTag, 0xEA40B4277FBFBA0EU);
}

TEST(Uri, RefusesPartsThatAreNotUtf8) {
  for (const char16_t* text :
       {u"sch://%FF@h", u"sch://%FF", u"sch://h/%FF", u"sch:?%FF", u"sch:#%FF", u"sch:%FF?%zz"}) {
    EXPECT_EQ(CodesOf(Thrown([&] { return Uri(text); })), Codes{0x260003}) << Utf8FromString(text);
  }
}

// ParseUri takes these texts for local paths, so only the parser's own callers meet them.
TEST(URIParser, SchemeIsALetterAndAtLeastOneMoreCharacter) {
  EXPECT_EQ(Show(URIParser::Parse("\u00C9A_b:x").Parts), "\u00C9a_b path<x>");
  for (const char* input : {"", "a:b", "1a:b", "ab", "ab/c:d"}) {
    EXPECT_THROW(URIParser::Parse(input), URIParser::SyntaxError) << input;
  }
}

} // namespace
} // namespace Common
