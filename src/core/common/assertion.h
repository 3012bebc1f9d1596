#pragma once

#include <cstdint>

#include "core/common/error_site.h"

// A failed check is reported and, by default, the code goes on. QUENDAL_SAFE_ASSERT chooses what
// happens and QUENDAL_SAFE_ASSERT_LOGFILE where the log goes; both are read at the first failure.

namespace Common {

/// Reports a failed check, on any thread. Returns 0 if handling is switched off or the debugger was
/// entered, otherwise 1.
int AssertionFailed(const char* condition, const char* file, int line) noexcept;

/// Reports `condition` unless it `holds`. Returns `holds`, since the caller must cope with going on.
inline bool Verify(bool holds, const char* condition, const SourceFile& file, int line) noexcept {
  if (!holds) {
    AssertionFailed(condition, file.GetPath(), line);
  }
  return holds;
}

using AssertEventSinkFunction = void (*)(std::int32_t level, std::uint32_t facility, std::uint32_t code,
                                         const char* text);

/// Installs the receiver of reports and their stacks; null removes it. What it throws is dropped.
void SetAssertEventSink(AssertEventSinkFunction sink) noexcept;

namespace AssertMode {

inline constexpr std::uint64_t Break = 0x01;  ///< Stop in an attached debugger.
inline constexpr std::uint64_t Debug = 0x02;  ///< Has no output here, but lets the stack be walked.
inline constexpr std::uint64_t Log = 0x04;    ///< Write to the log target.
inline constexpr std::uint64_t Event = 0x08;  ///< Call the event sink.
inline constexpr std::uint64_t MsgBox = 0x10; ///< Like Break, for checks that name a condition.
inline constexpr std::uint64_t Abort = 0x20;
inline constexpr std::uint64_t Stack = 0x40; ///< Add the call stack to the outputs.

inline constexpr std::uint64_t Default = Debug | Log | Event | Stack;
inline constexpr std::uint64_t Off = ~std::uint64_t{0};

/// The mode that a value of QUENDAL_SAFE_ASSERT selects: a hexadecimal number other than 0, or the
/// bits' names in lower case between blanks. Null or empty gives Default, anything else Off.
std::uint64_t Parse(const char* setting) noexcept;

} // namespace AssertMode
} // namespace Common
