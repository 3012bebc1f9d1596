#pragma once

#include "core/common/non_copyable.h"
#include "core/common/text.h"

namespace FileManagement::Addon {

struct Credentials {
  Common::String UserName;
  Common::String Password;
};

/// Called by a file system, which may keep it for as long as its connection lives.
class CredentialsProvider : public Common::NonCopyable {
public:
  virtual Credentials GetCredentials() const = 0;
};

} // namespace FileManagement::Addon
