#include "core/common/safe_close.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace Common {
namespace {

SafeCloseMode GetMode() noexcept {
  static const SafeCloseMode mode = ParseSafeCloseMode(std::getenv("QUENDAL_SAFE_CLOSE"));
  return mode;
}

[[maybe_unused]] const SafeCloseMode ModeAtLoad = GetMode();

void ReactToFailure() {
  switch (GetMode()) {
  case SafeCloseMode::Ignore: break;
  case SafeCloseMode::Abort: std::abort();
  case SafeCloseMode::Trap: std::raise(SIGTRAP); break;
  }
}

template <typename Function>
Function* FindInSystemLibrary(const char* name) {
  if (void* library = dlopen("libc.so.6", RTLD_NOW)) {
    void* address = dlsym(library, name);
    // The module itself keeps the C library loaded.
    dlclose(library);
    if (address) {
      return reinterpret_cast<Function*>(address);
    }
  }
  ReactToFailure();
  std::abort();
}

} // namespace

SafeCloseMode ParseSafeCloseMode(const char* setting) noexcept {
  if (setting && std::strstr(setting, "break")) {
    return SafeCloseMode::Trap;
  }
  return !setting || std::strstr(setting, "abort") ? SafeCloseMode::Abort : SafeCloseMode::Ignore;
}

int SafeClose(int descriptor) noexcept {
  static auto* const systemClose = FindInSystemLibrary<int(int)>("close");
  const int result = systemClose(descriptor);
  if (result != 0 && errno == EBADF) {
    ReactToFailure();
  }
  return result;
}

int SafeFclose(std::FILE* stream) noexcept {
  static auto* const systemFclose = FindInSystemLibrary<int(std::FILE*)>("fclose");
  const int result = systemFclose(stream);
  if (result != 0) {
    ReactToFailure();
  }
  return result;
}

} // namespace Common
