#pragma once

#include <cstdint>

#include "core/common/non_copyable.h"
#include "enterprise/managers/gtob/gxt/item_key.h"

namespace Gtob::Gct {

/// The agent's component that knows the root of its item tree.
class RootKeyProviderComponent : public Common::NonCopyable {
public:
  static constexpr std::uint32_t ComponentId = 317;

  virtual Gxt::ItemKey GetRootKey() const = 0;
};

} // namespace Gtob::Gct
