#pragma once

#include <string>
#include <string_view>

#include "agent/runtime/tracer.h"
#include "core/common/error.h"
#include "enterprise/managers/gtob/gxt/item.h"

namespace Agent {

/// An item type without its namespaces: root, host, share, dir or file.
std::string_view GetShortType(std::string_view type);

/// Type, size, time and display name, separated by tabs.
std::string FormatItemLine(const Gtob::Gxt::Item& item);

/// To stdout.
void PrintLine(std::string_view line);

/// To stderr, after what stdout holds so far. An error takes a line for each record of its chain.
void PrintNotice(std::string_view text);
void PrintError(const Common::Error& error);
void PrintTraceRecord(const TraceRecord& record);

} // namespace Agent
