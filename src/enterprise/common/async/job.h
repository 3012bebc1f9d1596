#pragma once

#include <cstdint>

#include "core/common/error_site.h"
#include "core/common/non_copyable.h"
#include "core/common/text.h"

namespace Async {

/// What something says about itself, and where it says so.
struct Description {
  Common::ErrorSite Site;
  Common::String Text;
};

class DescriptiveEntity : public Common::NonCopyable {
public:
  virtual Description Describe() const = 0;
};

/// The handle of a running operation. It stays usable after the completion.
class Job : public DescriptiveEntity {
public:
  virtual std::uint64_t GetId() const = 0;

  /// Asks the operation to end early. Any thread, any time, any number of times.
  ///
  /// The request races the completion: the handler is still completed exactly once, possibly inside
  /// this call, with an error that IsCancelled or with the operation's own result.
  virtual void Cancel() = 0;
};

} // namespace Async
