#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "agent/runtime/tracer.h"
#include "agent/vfs/storage_vfs.h"
#include "core/common/error.h"
#include "enterprise/managers/gtob/gxt/item.h"

namespace Agent {

/// An item type without its namespaces: root, host, share, dir or file.
std::string_view GetShortType(std::string_view type);

/// ISO 8601, in UTC, as gmtime_r and strftime's "%FT%TZ" give it. A time beyond their calendar, whose
/// year less 1900 is no int, stays a number; as there, the year is written as an int.
void AppendTime(std::string& text, std::time_t time);

/// Type, size, time and display name, separated by tabs, at the end of `text`. A size or time that the item's
/// entry left out, by `omissions`, is written "-".
void AppendItemLine(std::string& text, const Gtob::Gxt::Item& item, const Omissions& omissions);

/// To stdout, with the line's end.
void PrintLine(std::string_view line);
/// The same for a line that ends with '\n' already.
void PrintEndedLine(std::string_view line);

/// To stderr, after what stdout holds so far. An error takes a line for each record of its chain.
void PrintNotice(std::string_view text);
void PrintError(const Common::Error& error);
void PrintTraceRecord(const TraceRecord& record);

} // namespace Agent
