#include "core/common/assertion.h"
#include "core/common/mutex.h"
#include "enterprise/core/addons/loader_provider.h"

namespace Core {
namespace {

constexpr Common::SourceFile File{"enterprise/core/addons/impl/loader_provider_client"};

enum class Code : std::uint32_t { NullLoader = 0xC10001 };

class NullAddonLoader final : public AddonsLoader {
public:
  Common::Error LoadModule(const Common::String&) override {
    return {Code::NullLoader, "Null AddonLoader is being used.", File.Site("LoadModule", 35)};
  }

  void Reserved1() override {}
};

class NullAddonLoaderProvider final : public AddonLoaderProvider {
public:
  std::shared_ptr<AddonsLoader> GetLoader() override { return std::make_shared<NullAddonLoader>(); }
};

struct AddonLoaderProviderClient {
  Common::RecursiveMutex Guard;
  AddonLoaderProvider* Provider = nullptr;
};

constinit NullAddonLoaderProvider DefaultProvider;
constinit AddonLoaderProviderClient Client;

} // namespace

void SetAddonLoaderProvider(AddonLoaderProvider* provider) {
  const Common::ScopedLock lock(Client.Guard);
  Common::Verify(!Client.Provider || Client.Provider == provider,
                 R"(!"AddonLoaderProviderClient: global instance is being set more than once.")", File, 79);
  Client.Provider = provider;
}

AddonLoaderProvider& GetAddonLoaderProvider() {
  const Common::ScopedLock lock(Client.Guard);
  return Client.Provider ? *Client.Provider : DefaultProvider;
}

} // namespace Core
