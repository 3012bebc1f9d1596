#include "core/common/process.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/common/safe_close.h"

namespace Common {

bool IsDebuggerAttached() noexcept {
  constexpr std::string_view Label = "TracerPid:";
  constexpr std::size_t MostBytes = 1024;

  const int descriptor = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  std::array<char, MostBytes + 1> status{};
  const ssize_t size = read(descriptor, status.data(), MostBytes);
  SafeClose(descriptor);
  const char* line = size > 0 ? std::strstr(status.data(), Label.data()) : nullptr;
  return line && std::strtol(line + Label.size(), nullptr, 10) != 0;
}

std::string GetModulePath() {
  Dl_info module{};
  const bool found = dladdr(reinterpret_cast<const void*>(&GetModulePath), &module) != 0 && module.dli_fname;
  std::error_code ignored; // Both calls give an empty path when they fail.
  if (!found || !std::strchr(module.dli_fname, '/')) {
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
  }
  return std::filesystem::absolute(module.dli_fname, ignored).lexically_normal();
}

} // namespace Common
