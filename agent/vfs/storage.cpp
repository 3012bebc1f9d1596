/*
 * Builds the errors that storages throw; an errno value is first turned into its message.
 */
#include "agent/vfs/storage.h"

#include <system_error>

#include "agent/vfs/names.h"

namespace Agent {
namespace {

constexpr Common::SourceFile File{"agent/vfs/storage"};

} // namespace

// The site is the same for every caller, so only code and reason differ.
Common::Error MakeVfsError(VfsCode code, std::string_view reason) {
  return {code, TextFromBytes(reason), File.Site("MakeVfsError", 1)};
}

Common::Error MakeSystemError(int number) {
  return MakeVfsError(VfsCode::System, std::generic_category().message(number));
}

} // namespace Agent
