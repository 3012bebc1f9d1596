#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "agent/vfs/storage.h"
#include "agent/vfs/storage_vfs.h"
#include "enterprise/file_manager/vfs.h"

namespace Agent {

/// Serves NFSv3 servers, whose shares are their exports. `hosts` are shown under the root; a path may
/// name any other. No answer is awaited for longer than `timeout`, and once a call to a host has timed out,
/// every later call to it fails at once, with that as the cause. `omissions` as for MakeStorageVfs.
std::shared_ptr<FileManagement::Vfs> MakeNfsVfs(std::vector<std::string> hosts, std::chrono::milliseconds timeout,
                                                std::shared_ptr<Omissions> omissions = nullptr);

/// Merges the elements after the host that name one of `exports`, the longest if several do.
/// Throws a Common::Error if they name none.
Location LocateInExports(std::vector<std::string> elements, const std::vector<std::string>& exports);

} // namespace Agent
