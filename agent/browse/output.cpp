/*
 * Turns items, times and errors into text and writes it to stdout or stderr. AppendItemLine builds
 * a listing line at the end of the caller's string, while notices, errors and trace records all
 * leave through PrintNotice, which flushes stdout first to keep the two streams in order. The
 * Print functions for plain text do not escape it, so callers must do so with names.
 */
#include "agent/browse/output.h"

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include "agent/browse/attributes.h"
#include "agent/vfs/names.h"

namespace Agent {
namespace {

/// A day of the proleptic Gregorian calendar.
struct Date {
  std::int64_t Year;
  unsigned Month;
  unsigned Day;
};

/// From the days since 1970-01-01. The calendar repeats every 400 years, which are 146097 days; a year
/// here starts on the 1st of March, so that the leap day comes last.
Date DateFromDays(std::int64_t days) {
  constexpr std::int64_t EraDays = 146097;
  days += 719468; // from 0000-03-01
  // Rounds down for negative days too: -1 gives (-1 - 146096) / 146097 = -1, where plain division
  // would give 0 and a negative day of the era.
  const std::int64_t era = (days >= 0 ? days : days - (EraDays - 1)) / EraDays;
  const auto dayOfEra = static_cast<unsigned>(days - era * EraDays);
  // Takes out the leap days before dividing. 1970-01-01 is day 719468 - 4 * 146097 = 135080 of its
  // era, and (135080 - 92 + 3 - 0) / 365 = 369.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  // For the same date, 135080 - (134685 + 92 - 3) = 306 days since the 1st of March.
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // From March on, each run of five months has 153 days. Day 306 gives 1532 / 153 = 10, which is
  // January.
  const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
  const unsigned month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // January and February belong to the year that began the March before, hence the added 1: 1600 +
  // 369 + 1 = 1970.
  return {era * 400 + yearOfEra + (month <= 2 ? 1 : 0), month, dayOfYear - (153 * monthFromMarch + 2) / 5 + 1};
}

void AppendNumber(std::string& text, std::integral auto number) {
  // A 64-bit integer takes at most 20 characters, so to_chars has room enough and its error code
  // needs no check.
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  text.append(digits.data(), end);
}

/// Writes the two digits of a number below 100 at `out` and returns the place after them.
char* WriteTwoDigits(char* out, unsigned number) {
  *out++ = static_cast<char>('0' + number / 10);
  *out++ = static_cast<char>('0' + number % 10);
  return out;
}

std::string FormatChain(const Common::Error& error) {
  std::string chain;
  // Ends at the first link that is no failure. A success thus gives an empty text, and a trace
  // record without an error gets nothing appended.
  for (Common::Error link = error; link.Failed(); link = link.GetCause()) {
    // Holds eight hexadecimal digits, the five characters around them and the final null.
    std::array<char, 16> code{};
    std::snprintf(code.data(), code.size(), " [0x%X]", link.GetCode());
    chain += (chain.empty() ? "" : "\n  caused by: ") + EscapeForDisplay(link.GetMessage()) + code.data();
  }
  return chain;
}

} // namespace

void AppendTime(std::string& text, std::time_t time) {
  constexpr std::int64_t DaySeconds = 86400;
  // Division truncates towards zero, so times before 1970 need a step back: -1 becomes day -1 and
  // second 86399, which is 1969-12-31T23:59:59Z.
  const std::int64_t remainder = time % DaySeconds;
  const std::int64_t days = time / DaySeconds - (remainder < 0 ? 1 : 0);
  const auto seconds = static_cast<unsigned>(remainder < 0 ? remainder + DaySeconds : remainder);
  const Date date = DateFromDays(days);
  if (date.Year - 1900 < std::numeric_limits<int>::min() || date.Year - 1900 > std::numeric_limits<int>::max()) {
    AppendNumber(text, time);
    return;
  }
  // The year as an int takes at most 11 characters and the rest 16.
  std::array<char, 32> written{}; // the year, then -MM-DDTHH:MM:SSZ
  char* out = std::to_chars(written.data(), written.data() + written.size(), static_cast<int>(date.Year)).ptr;
  *out++ = '-';
  out = WriteTwoDigits(out, date.Month);
  *out++ = '-';
  out = WriteTwoDigits(out, date.Day);
  *out++ = 'T';
  out = WriteTwoDigits(out, seconds / 3600);
  *out++ = ':';
  out = WriteTwoDigits(out, seconds / 60 % 60);
  *out++ = ':';
  out = WriteTwoDigits(out, seconds % 60);
  *out++ = 'Z';
  text.append(written.data(), out);
}

// Without a colon, rfind gives npos, and npos + 1 is 0, so the whole type is returned. The result
// is a view of the argument's characters and must not outlive them.
std::string_view GetShortType(std::string_view type) { return type.substr(type.rfind(':') + 1); }

void AppendItemLine(std::string& text, const Gtob::Gxt::Item& item, const Omissions& omissions) {
  const auto attributes = item.GetData();
  // Both looked up in one visit of the attributes, then read as GetAttribute reads them.
  const Por::View::Property* size = nullptr;
  const Por::View::Property* time = nullptr;
  if (attributes) {
    Por::WithValue<Por::CompositeTag>(*attributes, [&](const Por::View::CompositeValue& composite) {
      size = Por::FindProperty(composite, "Size");
      time = Por::FindProperty(composite, "ModificationTime");
    });
  }
  const auto sizeValue = size ? Por::GetDatum<unsigned long long>(size->GetValue()) : 0ULL;
  const auto timeValue = time ? Por::GetDatum<long long>(time->GetValue()) : 0LL;
  const Gtob::Gxt::ItemKey key = item.GetKey();
  // What an entry left out, its item holds as 0.
  const Omissions::Omitted omitted = (sizeValue == 0 || timeValue == 0) && !omissions.IsEmpty()
                                         ? omissions.Find(key.GetID().ToString())
                                         : Omissions::Omitted();
  text.append(GetShortType(key.GetType())).append(1, '\t');
  // A zero that is not recorded as omitted is printed as 0, and as a time in 1970 below.
  if (omitted.Size) {
    text += '-';
  } else {
    AppendNumber(text, sizeValue);
  }
  text += '\t';
  if (omitted.ModificationTime) {
    text += '-';
  } else {
    AppendTime(text, timeValue);
  }
  text += '\t';
  AppendEscapedForDisplay(text, item.GetDisplayName());
}

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintEndedLine(std::string_view line) { std::fwrite(line.data(), 1, line.size(), stdout); }

void PrintNotice(std::string_view text) {
  std::fflush(stdout);
  // The precision limits the read, since a string_view need not end with a null character.
  std::fprintf(stderr, "nfs-browse: %.*s\n", static_cast<int>(text.size()), text.data());
}

void PrintError(const Common::Error& error) { PrintNotice(FormatChain(error)); }

void PrintTraceRecord(const TraceRecord& record) {
  PrintNotice("trace " + std::to_string(record.Level) + ": " + Common::Utf8FromString(record.Text) +
              FormatChain(record.Error));
}

} // namespace Agent
