#pragma once

#include <cstdint>

#include "core/common/error.h"
#include "core/common/non_copyable.h"

namespace Common {

/// Higher is more important.
namespace TraceLevel {

inline constexpr std::int32_t Detail = 1;     ///< Failures of forked work and of single-item checks.
inline constexpr std::int32_t Diagnostic = 2; ///< Stack logging.
inline constexpr std::int32_t Failure = 4;    ///< Failed jobs, and failures during clean-up.

} // namespace TraceLevel

/// A sink of trace records, called on any thread. `source` identifies the originator and may be null.
class TraceLogic : public NonCopyable {
public:
  virtual void Trace(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text) = 0;
  virtual void TraceFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                         const char16_t* text) = 0;
  virtual void TraceEx(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text,
                       std::uint64_t extra64, std::uint32_t extra32) = 0;
  virtual void TraceExFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                           const char16_t* text, std::uint64_t extra64, std::uint32_t extra32) = 0;
  virtual void TraceError(std::int32_t level, const Error& error) = 0;
  virtual void TraceErrorFrom(const void* source, std::int32_t level, const Error& error) = 0;
  /// Whether the sink also wants records below the module's minimum level.
  virtual bool IsUnfiltered() const = 0;
};

/// The sinks are not owned, and their set is not locked: change it only while nothing else traces,
/// that is at start-up and at unload. A sink is in the set at most once.
void RegisterTraceLogic(TraceLogic* sink);
void UnregisterTraceLogic(TraceLogic* sink) noexcept;

/// The minimum is 2 when the module loads. Any thread.
void SetMinimumTraceLevel(std::int32_t level) noexcept;

/// Each hands a record to the sinks that want it; without a sink it goes nowhere. Any thread.
void TraceEventFrom(const void* source, std::int32_t level, std::uint32_t facility, std::uint32_t code,
                    const char16_t* text);
void TraceEvent(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char16_t* text);
void TraceErrorEvent(std::int32_t level, const Error& error);

/// Turns assertion reports into trace records. Installed when the module loads.
void AssertEventSink(std::int32_t level, std::uint32_t facility, std::uint32_t code, const char* text);

} // namespace Common
