#pragma once

#include <functional>
#include <memory>

#include "agent/vfs/storage.h"
#include "enterprise/file_manager/vfs.h"

namespace Agent {

/// A virtual file system over a kind of storage. `makeStorage` is called for each request, on any thread.
std::shared_ptr<FileManagement::Vfs> MakeStorageVfs(std::function<std::shared_ptr<Storage>()> makeStorage);

} // namespace Agent
