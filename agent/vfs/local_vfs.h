#pragma once

#include <memory>
#include <string>

#include "agent/vfs/storage_vfs.h"
#include "enterprise/file_manager/vfs.h"

namespace Agent {

/// Serves a folder that is laid out as HOST/SHARE/..., so that no server is needed. No path leads
/// outside the folder. `omissions` as for MakeStorageVfs.
std::shared_ptr<FileManagement::Vfs> MakeLocalVfs(std::string folder, std::shared_ptr<Omissions> omissions = nullptr);

} // namespace Agent
