#include "agent/browse/output.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "agent/browse/attributes.h"
#include "agent/vfs/names.h"

namespace Agent {
namespace {

/// ISO 8601, in UTC. A time beyond the calendar stays a number.
std::string FormatTime(std::time_t time) {
  std::tm fields{};
  std::array<char, 32> text{};
  const bool written = gmtime_r(&time, &fields) && std::strftime(text.data(), text.size(), "%FT%TZ", &fields) != 0;
  return written ? text.data() : std::to_string(time);
}

std::string FormatChain(const Common::Error& error) {
  std::string chain;
  for (Common::Error link = error; link.Failed(); link = link.GetCause()) {
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), " [0x%X]", link.GetCode());
    chain += (chain.empty() ? "" : "\n  caused by: ") + EscapeForDisplay(link.GetMessage()) + code.data();
  }
  return chain;
}

} // namespace

std::string_view GetShortType(std::string_view type) { return type.substr(type.rfind(':') + 1); }

std::string FormatItemLine(const Gtob::Gxt::Item& item) {
  const auto attributes = item.GetData();
  std::string line(GetShortType(item.GetKey().GetType()));
  line.append("\t").append(std::to_string(GetAttribute<unsigned long long>(attributes.get(), "Size")));
  line.append("\t").append(FormatTime(GetAttribute<long long>(attributes.get(), "ModificationTime")));
  line.append("\t").append(EscapeForDisplay(item.GetDisplayName()));
  return line;
}

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintNotice(std::string_view text) {
  std::fflush(stdout);
  std::fprintf(stderr, "nfs-browse: %.*s\n", static_cast<int>(text.size()), text.data());
}

void PrintError(const Common::Error& error) { PrintNotice(FormatChain(error)); }

void PrintTraceRecord(const TraceRecord& record) {
  PrintNotice("trace " + std::to_string(record.Level) + ": " + Common::Utf8FromString(record.Text) +
              FormatChain(record.Error));
}

} // namespace Agent
