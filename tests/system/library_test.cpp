#include <dlfcn.h>

#include <gtest/gtest.h>

#include "enterprise/core/addons/addon.h"

namespace {

struct RefusingRegistry final : Core::AddonRegistry {
  void Register(std::unique_ptr<Core::Addon>&) override {}
};

TEST(Library, LoadsAnswersAndUnloads) {
  void* library = dlopen(PLUGIN_PATH, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* loadAddons = reinterpret_cast<void (*)(Core::AddonRegistry*)>(dlsym(library, "LoadAddons"));
  ASSERT_NE(loadAddons, nullptr);
  RefusingRegistry registry;
  loadAddons(&registry);
  EXPECT_EQ(dlclose(library), 0);
  EXPECT_EQ(dlopen(PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace
