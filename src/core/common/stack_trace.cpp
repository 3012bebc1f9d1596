#include "core/common/stack_trace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <execinfo.h>

namespace Common {
namespace {

constexpr std::size_t MostFrames = 256;
constexpr std::size_t LineSize = 4096;

struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

int Length(std::string_view text) { return static_cast<int>(text.size()); }

} // namespace

void FormatStackFrame(std::span<char> line, std::string_view frame) noexcept {
  // module(symbol+offset) rest
  constexpr std::size_t None = std::string_view::npos;
  const std::size_t open = frame.rfind('(');
  const std::size_t close = frame.rfind(')');
  if (open == None || close == None || close < open) {
    std::snprintf(line.data(), line.size(), "%-40.*s", Length(frame), frame.data());
    return;
  }
  const std::string_view module = frame.substr(0, open);
  const std::string_view inside = frame.substr(open + 1, close - open - 1);
  const std::string_view rest = frame.substr(close + 1);
  const std::size_t plus = inside.rfind('+');
  const std::string_view offset = plus != None ? inside.substr(plus + 1) : "";

  std::array<char, LineSize> symbol{};
  inside.substr(0, plus).copy(symbol.data(), symbol.size() - 1);
  const std::unique_ptr<char, FreeMemory> demangled(abi::__cxa_demangle(symbol.data(), nullptr, nullptr, nullptr));

  std::snprintf(line.data(), line.size(), "%-30.*s ( %-40s  %c %-6.*s) %.*s", Length(module), module.data(),
                demangled ? demangled.get() : symbol.data(), plus != None ? '+' : ' ', Length(offset), offset.data(),
                Length(rest), rest.data());
}

[[gnu::noinline]] bool FormatStackTrace(const StackWalk& walk) {
  std::array<void*, MostFrames> addresses{};
  const int count = backtrace(addresses.data(), static_cast<int>(std::min<std::size_t>(walk.MaxFrames, MostFrames)));
  const std::unique_ptr<char*[], FreeMemory> frames(count > 0 ? backtrace_symbols(addresses.data(), count) : nullptr);
  if (!frames) {
    return false;
  }
  std::array<char, LineSize> line{};
  for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(count); ++index) {
    FormatStackFrame(line, frames[index]);
    if (!walk.Callback(index, line.data(), walk.Context)) {
      return false;
    }
  }
  return true;
}

} // namespace Common
