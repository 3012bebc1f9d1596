/*
 * Loads a plug-in library, finds its LoadAddons entry, and unloads it after the asynchronous
 * service has been drained.
 */
#include "agent/browse/plugin.h"

#include <stdexcept>

#include <dlfcn.h>

#include "agent/runtime/async_service.h"

namespace Agent {

Plugin::Plugin(const std::string& path)
    : Library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)),
      Entry(Library ? reinterpret_cast<decltype(+Entry)>(dlsym(Library, "LoadAddons")) : nullptr) {
  if (!Entry) {
    // Fetched before dlclose, which could replace the message.
    const std::string reason = dlerror();
    if (Library) {
      dlclose(Library);
    }
    throw std::runtime_error("Cannot load the plug-in: " + reason);
  }
}

Plugin::~Plugin() {
  DrainAsyncService();
  dlclose(Library);
}

} // namespace Agent
