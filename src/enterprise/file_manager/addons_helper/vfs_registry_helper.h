#pragma once

#include <memory>
#include <vector>

#include "enterprise/file_manager/credentials.h"
#include "enterprise/file_manager/vfs_registry.h"

namespace FileManagement::Addon {

/// A provider that answers with copies of `credentials`.
std::shared_ptr<CredentialsProvider> MakeCredentialsProvider(const Credentials& credentials);

/// Finds the file system that serves a path. It has no lock: register first, then search from any
/// number of threads.
class VfsRegistryHelper final : public VfsRegistry {
public:
  void RegisterVfs(const std::shared_ptr<Vfs>& vfs) override;

  /// Opens the first file system, by kind and then in order of registration, that connects and accepts
  /// `path`; failing that, the first fallback. Throws 0x92001E if there is none or the opening hands none
  /// over, or the error of opening.
  std::shared_ptr<VfsFileSystem> GetFileSystem(const Common::String& path, const Credentials& credentials) const;

private:
  using VfsList = std::vector<std::shared_ptr<Vfs>>;

  std::shared_ptr<VfsConnection> GetVfs(const Common::String& path, const Credentials& credentials) const;

  VfsList Others;
  VfsList Secondaries;
  VfsList Fallbacks;
};

} // namespace FileManagement::Addon
