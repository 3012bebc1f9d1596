#pragma once

#include <memory>
#include <utility>

#include "enterprise/common/runtime/component_registry.h"
#include "enterprise/file_manager/vfs_registry.h"
#include "enterprise/managers/gtob/providers/common/root_key_provider.h"

namespace Agent {

/// The root of the agent's item tree, under which the plug-in shows its own.
inline Gtob::Gxt::ItemKey MakeAgentRootKey() { return {Gtob::Gxt::ItemID(u"agent"), "agent::root"}; }

/// The two components that the plug-in needs: the root key, and one file system.
class Components final : public Core::ComponentRegistry {
public:
  explicit Components(std::shared_ptr<FileManagement::Vfs> vfs) : FileSystems(std::move(vfs)) {}

  Core::Component* GetComponent(Core::ComponentId id) override {
    switch (id) {
    case RootComponent::ComponentId: return &Root;
    case FileSystemsComponent::ComponentId: return &FileSystems;
    default: return nullptr;
    }
  }

private:
  template <typename Interface>
  struct Offering : Core::Component, Common::DynamicCasterImpl, Interface {
    Offering() { RegisterInterface<Interface>(*this); }
  };

  struct RootComponent final : Offering<Gtob::Gct::RootKeyProviderComponent> {
    Gtob::Gxt::ItemKey GetRootKey() const override { return MakeAgentRootKey(); }
  };

  struct FileSystemsComponent final : Offering<FileManagement::Addon::VfsAccessor> {
    explicit FileSystemsComponent(std::shared_ptr<FileManagement::Vfs> vfs) : Vfs(std::move(vfs)) {}
    void RegisterVfses(FileManagement::Addon::VfsRegistry& registry) override { registry.RegisterVfs(Vfs); }

    const std::shared_ptr<FileManagement::Vfs> Vfs;
  };

  RootComponent Root;
  FileSystemsComponent FileSystems;
};

} // namespace Agent
