#include "core/common/assertion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/common/non_copyable.h"
#include "core/common/process.h"
#include "core/common/safe_close.h"
#include "core/common/stack_trace.h"

namespace Common {
namespace {

constexpr std::int32_t EventLevel = 5;
constexpr std::uint32_t EventFacility = 0;
constexpr std::uint32_t EventCode = 27;

constexpr std::size_t ReportSize = 540;
constexpr std::size_t LongestWordForm = 127;

/// The frames of FormatStackTrace and of HandleAssertion tell the reader nothing.
constexpr std::uint32_t OwnFrames = 2;

constexpr std::array<std::pair<std::string_view, std::uint64_t>, 7> ModeWords{{
    {"break", AssertMode::Break},
    {"debug", AssertMode::Debug},
    {"log", AssertMode::Log},
    {"event", AssertMode::Event},
    {"msgbox", AssertMode::MsgBox},
    {"abort", AssertMode::Abort},
    {"stack", AssertMode::Stack},
}};

constinit std::atomic<AssertEventSinkFunction> EventSink = nullptr;

/// Null stands for stderr, which is also where a check goes that fails after the log file is closed.
constinit std::atomic<std::FILE*> LogTarget = nullptr;

class LogFileCloser : NonCopyable {
public:
  ~LogFileCloser() override { SafeFclose(LogTarget.exchange(nullptr)); }
};

void SelectLogTarget(std::string_view name) {
  if (name == "stdout") {
    LogTarget = stdout;
  } else if (name != "stderr") {
    // The agent's children must not inherit the file.
    if (std::FILE* file = std::fopen(name.data(), "ae")) {
      LogTarget = file;
      static const LogFileCloser atUnload;
    }
  }
}

std::uint64_t ReadAssertSettings() {
  const char* setting = std::getenv("QUENDAL_SAFE_ASSERT");
  const std::uint64_t mode = AssertMode::Parse(setting);
  const char* target = std::getenv("QUENDAL_SAFE_ASSERT_LOGFILE");
  if (setting && *setting != '\0' && mode != AssertMode::Off && (mode & AssertMode::Log) != 0 && target) {
    SelectLogTarget(target);
  }
  return mode;
}

/// The outputs that the mode selects for one failed check.
class Outputs {
public:
  explicit Outputs(std::uint64_t mode)
      : Logs((mode & AssertMode::Log) != 0), Sink((mode & AssertMode::Event) != 0 ? EventSink.load() : nullptr) {}

  void Report(const char* report) const {
    WriteLine(report);
    SendEvent(report);
  }

  static bool AddFrame(std::uint32_t index, const char* line, void* context) {
    if (index >= OwnFrames) {
      auto& self = *static_cast<Outputs*>(context);
      self.WriteLine(line);
      self.Collect(line);
    }
    return true;
  }

  void SendStack() const { SendEvent(Stack.c_str()); }

private:
  void WriteLine(const char* line) const {
    if (Logs) {
      std::FILE* target = LogTarget.load();
      target = target ? target : stderr;
      std::fprintf(target, "%s\n", line);
      // An abort may follow, and would lose what is buffered.
      std::fflush(target);
    }
  }

  void Collect(const char* line) {
    try {
      if (Sink) {
        Stack.append(Stack.empty() ? "" : "\n").append(line);
      }
    } catch (const std::bad_alloc&) {
      // The event goes out with the frames that there was memory for.
    }
  }

  void SendEvent(const char* text) const {
    try {
      if (Sink) {
        Sink(EventLevel, EventFacility, EventCode, text);
      }
    } catch (...) {
      // Checks fail in destructors too, and there is nowhere left to report to.
    }
  }

  bool Logs;
  AssertEventSinkFunction Sink;
  std::string Stack;
};

[[gnu::noinline]] int HandleAssertion(const char* condition, const char* report) {
  static const std::uint64_t mode = ReadAssertSettings();
  if (mode == AssertMode::Off) {
    return 0;
  }
  const auto has = [](std::uint64_t bits) { return (mode & bits) != 0; };

  Outputs outputs(mode);
  if (report) {
    outputs.Report(report);
  }
  if (has(AssertMode::Stack) && has(AssertMode::Debug | AssertMode::Log | AssertMode::Event)) {
    FormatStackTrace({.Callback = &Outputs::AddFrame, .Context = &outputs});
    outputs.SendStack();
  }
  if (((has(AssertMode::MsgBox) && condition) || has(AssertMode::Break)) && IsDebuggerAttached()) {
    std::raise(SIGTRAP);
    return 0;
  }
  if (has(AssertMode::Abort)) {
    std::abort();
  }
  return 1;
}

/// 0 if `setting` is not a hexadecimal number.
std::uint64_t ParseHexadecimalMode(std::string_view setting) {
  if (setting.find("0x") != std::string_view::npos || setting.find("0X") != std::string_view::npos) {
    setting.remove_prefix(2);
  }
  char* end = nullptr;
  const std::uint64_t mode = std::strtoull(setting.data(), &end, 16);
  return *end == '\0' ? mode : 0;
}

std::uint64_t ParseModeWords(std::string_view words) {
  std::uint64_t mode = 0;
  while (!words.empty()) {
    const std::string_view word = words.substr(0, words.find(' '));
    if (!word.empty()) {
      const auto* known = std::ranges::find_if(ModeWords, [&](const auto& entry) { return entry.first == word; });
      mode |= known != ModeWords.end() ? known->second : AssertMode::Off;
    }
    words.remove_prefix(std::min(word.size() + 1, words.size()));
  }
  return mode;
}

} // namespace

int AssertionFailed(const char* condition, const char* file, int line) noexcept {
  std::array<char, ReportSize> report{};
  const int length = std::snprintf(report.data(), report.size(), "Assertion failed: %s, file %s, line %d",
                                   condition ? condition : "", file ? file : "", line);
  return HandleAssertion(condition, length >= 0 ? report.data() : nullptr);
}

void SetAssertEventSink(AssertEventSinkFunction sink) noexcept { EventSink = sink; }

std::uint64_t AssertMode::Parse(const char* setting) noexcept {
  if (!setting || *setting == '\0') {
    return Default;
  }
  const std::uint64_t mode = ParseHexadecimalMode(setting);
  return mode != 0 ? mode : ParseModeWords(std::string_view(setting).substr(0, LongestWordForm));
}

} // namespace Common
