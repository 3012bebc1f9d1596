#include "enterprise/file_manager/addons_helper/vfs_registry_helper.h"

#include <span>
#include <utility>

#include "core/common/message_template.h"

namespace FileManagement::Addon {
namespace {

constexpr Common::SourceFile File{"enterprise/file_manager/addons_helper/impl/vfs_registry_helper", 0xF90D7680F0714E73};

enum class Code : std::uint32_t { NoFileSystem = 0x92001E };

class CredentialsProviderImpl final : public CredentialsProvider {
public:
  explicit CredentialsProviderImpl(Credentials credentials) : Stored(std::move(credentials)) {}

  Credentials GetCredentials() const override { return Stored; }

private:
  const Credentials Stored;
};

/// Empty if the file system refuses, which only means that another one must serve.
std::shared_ptr<VfsConnection> TryConnect(Vfs& vfs, const Credentials& credentials) {
  std::shared_ptr<VfsConnection> connection;
  return vfs.Connect(MakeCredentialsProvider(credentials), connection).Succeeded() ? connection : nullptr;
}

std::shared_ptr<VfsConnection> FindAcceptingConnection(std::span<const std::shared_ptr<Vfs>> candidates,
                                                       const Common::String& path, const Credentials& credentials) {
  for (const auto& vfs : candidates) {
    if (auto connection = TryConnect(*vfs, credentials); connection && connection->Accepts(path)) {
      return connection;
    }
  }
  return nullptr;
}

} // namespace

std::shared_ptr<CredentialsProvider> MakeCredentialsProvider(const Credentials& credentials) {
  return std::make_shared<CredentialsProviderImpl>(credentials);
}

void VfsRegistryHelper::RegisterVfs(const std::shared_ptr<Vfs>& vfs) {
  switch (vfs->GetKind()) {
  case VfsKind::Secondary: Secondaries.push_back(vfs); break;
  case VfsKind::Fallback: Fallbacks.push_back(vfs); break;
  default: Others.push_back(vfs); break;
  }
}

std::shared_ptr<VfsFileSystem> VfsRegistryHelper::GetFileSystem(const Common::String& path,
                                                                const Credentials& credentials) const {
  std::shared_ptr<VfsFileSystem> fileSystem;
  Common::ThrowIfFailed(GetVfs(path, credentials)->OpenFileSystem(fileSystem));
  return RequireHanded(std::move(fileSystem), path);
}

std::shared_ptr<VfsConnection> VfsRegistryHelper::GetVfs(const Common::String& path,
                                                         const Credentials& credentials) const {
  for (const VfsList* candidates : {&Others, &Secondaries, &Fallbacks}) {
    if (auto connection = FindAcceptingConnection(*candidates, path, credentials)) {
      return connection;
    }
  }
  if (auto connection = Fallbacks.empty() ? nullptr : TryConnect(*Fallbacks.front(), credentials)) {
    return connection;
  }
  throw Common::Error(Code::NoFileSystem, Common::FormatMessage(NoFileSystemText, path), File.Site("GetVfs", 121));
}

} // namespace FileManagement::Addon

namespace FileManagement {

void ThrowNothingHanded(const Common::String& path) {
  throw Common::Error(Addon::Code::NoFileSystem, Common::FormatMessage(NoFileSystemText, path),
                      Addon::File.Site("ThrowNothingHanded", 140));
}

} // namespace FileManagement
