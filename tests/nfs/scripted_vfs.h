#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/variant.hpp>

#include "enterprise/file_manager/vfs.h"

namespace Testing {

struct Node {
  /// Its path is this node's, a slash and `name`.
  Node& Add(const Common::String& name, std::uint32_t kind = FileManagement::VfsEntryKind::File);

  Common::String Path;
  Common::String Name;
  std::uint32_t Kind = FileManagement::VfsEntryKind::Root;
  FileManagement::VfsPropertyMap Properties;
  const Node* Parent = nullptr;
  std::vector<std::unique_ptr<Node>> Children; ///< A null child is listed as an empty entry.
};

/// A file system in memory that can fail at any call. One request at a time.
class ScriptedVfs final : public FileManagement::Vfs {
public:
  static constexpr std::uint32_t NotFound = 404;
  /// Put on top by DecorateError, with the human-readable path as its message.
  static constexpr std::uint32_t Decorated = 0xDEC0;
  /// Thrown by DecorateError, with the given error as its cause, while ThrowsWhileDecorating is set.
  static constexpr std::uint32_t Undecorated = 0xDEC1;

  ScriptedVfs() { Root.Path = u"pelk:/nfs"; }

  Common::Error Connect(const std::shared_ptr<FileManagement::Addon::CredentialsProvider>& credentials,
                        std::shared_ptr<FileManagement::VfsConnection>& connection) override;
  std::uint32_t GetKind() const override { return Kind; }

  Node Root;
  std::uint32_t Kind = FileManagement::VfsKind::Fallback;
  bool AcceptsPaths = true;
  bool ThrowsWhileDecorating = false;
  /// Asked before each call, by the operation's name; a failure becomes that call's. Calls on the
  /// connection and the file system count as calls on the root.
  std::function<Common::Error(const std::string& operation, const Node& node)> Fault = [](auto&&...) {
    return Common::Success;
  };
  /// Asked after Fault, in the same way: true makes a call that succeeds hand over nothing.
  std::function<bool(const std::string& operation, const Node& node)> HandsNothing = [](auto&&...) { return false; };
  std::shared_ptr<FileManagement::Addon::CredentialsProvider> LastCredentials;
};

} // namespace Testing
