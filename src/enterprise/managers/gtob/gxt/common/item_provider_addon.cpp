#include "enterprise/managers/gtob/gxt/common/item_provider_addon.h"

#include <exception>
#include <new>

namespace Gtob::Gxt {
namespace {

constexpr Common::SourceFile File{"enterprise/managers/gtob/gxt/common/item_provider_addon", 0x575A120DC3CE4638};

enum class Code : std::uint32_t { OutOfMemory = 0x40006, StandardException = 0x14B0001 };

} // namespace

Common::Error ItemProviderAddOnBase::GetProvider(Core::ComponentRegistry* components, ItemProvider*& provider) {
  try {
    if (!Provider) {
      Provider = CreateItemProvider(components);
    }
    provider = Provider.get();
    return Common::Success;
  } catch (const Common::Error& error) {
    return error;
  } catch (const std::bad_alloc& exception) {
    constexpr Common::ErrorSite site = File.Site("GetProvider", 39);
    return Common::WithCause({Code::OutOfMemory, ProviderOutOfMemoryText, site},
                             {Code::StandardException, exception.what(), site});
  } catch (const std::exception& exception) {
    return {Code::StandardException, exception.what(), File.Site("GetProvider", 43)};
  }
}

void ItemProviderAddOnBase::ReleaseProvider() { Provider.reset(); }

} // namespace Gtob::Gxt
