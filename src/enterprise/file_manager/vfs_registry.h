#pragma once

#include <cstdint>
#include <memory>

#include "core/common/non_copyable.h"
#include "enterprise/file_manager/vfs.h"

namespace FileManagement::Addon {

class VfsRegistry : public Common::NonCopyable {
public:
  /// Shares `vfs`, which is not empty.
  virtual void RegisterVfs(const std::shared_ptr<Vfs>& vfs) = 0;
};

/// The agent's component that knows its file systems.
class VfsAccessor : public Common::NonCopyable {
public:
  static constexpr std::uint32_t ComponentId = 422;

  /// Registers each of them before it returns.
  virtual void RegisterVfses(VfsRegistry& registry) = 0;
};

} // namespace FileManagement::Addon
