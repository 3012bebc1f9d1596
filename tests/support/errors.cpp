#include "tests/support/errors.h"

void Common::PrintTo(const Error& error, std::ostream* out) {
  if (!error.GetRecord()) {
    *out << "success";
  }
  for (Error link = error; link.GetRecord(); link = link.GetCause()) {
    *out << "[0x" << std::hex << link.GetCode() << std::dec << " " << Testing::SiteOf(link) << " "
         << Testing::MessageOf(link) << "]";
  }
}

namespace Testing {

Common::Error MakeError(std::uint32_t code) {
  constexpr Common::SourceFile File{"tests/support/errors"};
  return {code, "a test's failure", File.Site("MakeError", 1)};
}

Codes CodesOf(const Common::Error& error) {
  Codes codes;
  for (const Common::ErrorRecord* record = error.GetRecord(); record; record = record->Cause) {
    codes.push_back(record->Code);
  }
  return codes;
}

std::string SiteOf(const Common::Error& error) {
  const Common::ErrorRecord* record = error.GetRecord();
  if (!record) {
    return {};
  }
  const auto text = [](const char* part) { return std::string(part ? part : ""); };
  return text(record->File) + ":" + text(record->Function) + ":" + std::to_string(record->Line);
}

std::string MessageOf(const Common::Error& error) { return Common::Utf8FromString(error.GetMessage()); }

} // namespace Testing
