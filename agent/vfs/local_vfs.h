#pragma once

#include <memory>
#include <string>

#include "enterprise/file_manager/vfs.h"

namespace Agent {

/// Serves a folder that is laid out as HOST/SHARE/..., so that no server is needed. No path leads
/// outside the folder.
std::shared_ptr<FileManagement::Vfs> MakeLocalVfs(std::string folder);

} // namespace Agent
