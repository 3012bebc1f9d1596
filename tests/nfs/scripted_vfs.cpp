#include "tests/nfs/scripted_vfs.h"

#include "tests/support/errors.h"

namespace Testing {
namespace {

using namespace FileManagement;
using Common::Error;
using Common::String;

/// Writes `out` even when the call fails, as a careless file system might.
template <typename Out, typename Value>
Error Answer(const ScriptedVfs& vfs, const char* operation, const Node& node, Out& out, Value value) {
  out = std::move(value);
  Error result = vfs.Fault(operation, node);
  if (result.Succeeded() && vfs.HandsNothing(operation, node)) {
    out = Out{};
  }
  return result;
}

std::shared_ptr<VfsEntry> MakeEntry(const ScriptedVfs& vfs, const Node* node);

class Enumerator final : public VfsEntryEnumerator {
public:
  Enumerator(const ScriptedVfs& vfs, const Node& directory) : Script(vfs), Directory(directory) {}

  bool MoveNext() override {
    ThrowIfFailed(Script.Fault("MoveNext", Directory));
    return ++Moves <= Directory.Children.size();
  }

  /// Before the first move, too, it gives the first child.
  std::shared_ptr<VfsEntry> GetCurrent() const override {
    const std::size_t index = Moves == 0 ? 0 : Moves - 1;
    return MakeEntry(Script, index < Directory.Children.size() ? Directory.Children[index].get() : nullptr);
  }

private:
  const ScriptedVfs& Script;
  const Node& Directory;
  std::size_t Moves = 0;
};

class Entry final : public VfsEntry {
public:
  Entry(const ScriptedVfs& vfs, const Node& node) : Script(vfs), Self(node) {}

  Error GetPath(String& path) const override { return Answer(Script, "GetPath", Self, path, Self.Path); }
  Error GetName(String& name) const override { return Answer(Script, "GetName", Self, name, Self.Name); }
  Error GetNativePath(String& path) const override {
    return Answer(Script, "GetNativePath", Self, path, u"native " + Self.Name);
  }
  Error GetKind(std::uint32_t& kind) const override { return Answer(Script, "GetKind", Self, kind, Self.Kind); }
  Error GetProperties(VfsPropertyMap& properties) const override {
    return Answer(Script, "GetProperties", Self, properties, Self.Properties);
  }
  Error Enumerate(std::unique_ptr<VfsEntryEnumerator>& children) const override {
    return Answer(Script, "Enumerate", Self, children, std::make_unique<Enumerator>(Script, Self));
  }
  Error GetParent(std::shared_ptr<VfsEntry>& parent) const override {
    return Answer(Script, "GetParent", Self, parent, MakeEntry(Script, Self.Parent));
  }

private:
  const ScriptedVfs& Script;
  const Node& Self;
};

std::shared_ptr<VfsEntry> MakeEntry(const ScriptedVfs& vfs, const Node* node) {
  return node ? std::make_shared<Entry>(vfs, *node) : nullptr;
}

const Node* Find(const Node* node, const String& path) {
  if (!node || node->Path == path) {
    return node;
  }
  for (const auto& child : node->Children) {
    if (const Node* found = Find(child.get(), path)) {
      return found;
    }
  }
  return nullptr;
}

class FileSystem final : public VfsFileSystem {
public:
  explicit FileSystem(const ScriptedVfs& vfs) : Script(vfs) {}

  Error Open(const String& path, std::shared_ptr<VfsEntry>& entry) override {
    const Node* node = Find(&Script.Root, path);
    return node ? Answer(Script, "Open", Script.Root, entry, MakeEntry(Script, node))
                : MakeError(ScriptedVfs::NotFound);
  }
  Error DecorateError(const Common::ErrorSite* site, const Error& error, const String& humanPath) override {
    if (Script.ThrowsWhileDecorating) {
      throw WithCause(MakeError(ScriptedVfs::Undecorated), error);
    }
    return WithCause({ScriptedVfs::Decorated, humanPath, *site}, error);
  }
  void Reserved2() override {}
  void Reserved4() override {}

private:
  const ScriptedVfs& Script;
};

class Connection final : public VfsConnection {
public:
  explicit Connection(const ScriptedVfs& vfs) : Script(vfs) {}

  Error OpenFileSystem(std::shared_ptr<VfsFileSystem>& fileSystem) override {
    return Answer(Script, "OpenFileSystem", Script.Root, fileSystem, std::make_shared<FileSystem>(Script));
  }
  bool Accepts(const String&) const override { return Script.AcceptsPaths; }
  void Reserved3() override {}

private:
  const ScriptedVfs& Script;
};

} // namespace

Node& Node::Add(const String& name, std::uint32_t kind) {
  return *Children.emplace_back(std::make_unique<Node>(Node{Path + u"/" + name, name, kind, {}, this, {}}));
}

Error ScriptedVfs::Connect(const std::shared_ptr<Addon::CredentialsProvider>& credentials,
                           std::shared_ptr<VfsConnection>& connection) {
  LastCredentials = credentials;
  return Answer(*this, "Connect", Root, connection, std::make_shared<Connection>(*this));
}

} // namespace Testing
