#include "enterprise/common/async/error.h"

#include <new>

namespace Async {
namespace {

constexpr Common::SourceFile File{"enterprise/common/async/error", 0x67DF8F2F6F6163E6};

} // namespace

namespace ErrorKinds {

constinit const ErrorKind NoResult{Code::NoResult, AsyncInitialResultText};
constinit const ErrorKind Cancelled{Code::Cancelled, AsyncCancelledText};
constinit const ErrorKind Reserved{Code::Reserved};
constinit const ErrorKind Finished{Code::Finished};
constinit const ErrorKind StopSequence{Code::StopSequence};
constinit const ErrorKind StopCycle{Code::StopCycle};

} // namespace ErrorKinds

struct ErrorKind::Holder {
  Common::Error Value;
};

ErrorKind::~ErrorKind() { delete Shared.exchange(nullptr); }

Common::Error ErrorKind::Get() const noexcept {
  const Holder* published = Shared;
  if (published) {
    return published->Value;
  }
  constexpr Common::ErrorSite Site = File.Site("Get", 41);
  const Common::Error made = Text ? Common::Error(KindCode, *Text, Site) : Common::Error(KindCode, Site);
  const Holder* candidate = made.Is(KindCode) ? new (std::nothrow) Holder{made} : nullptr;
  if (!candidate) {
    return Common::Error(Common::GetOutOfMemoryRecord());
  }
  if (Shared.compare_exchange_strong(published, candidate)) {
    return candidate->Value;
  }
  delete candidate;
  return published->Value;
}

Common::Error MakeCancelledError(const Common::ErrorSite& site) noexcept {
  return {Code::Cancelled, AsyncCancelledText, site};
}

bool IsCancelled(const Common::Error& error) noexcept { return Common::HasCode(error, Code::Cancelled); }

Common::Error MakeDescriptionError(const Description& description) noexcept {
  return {Code::Described, description.Text, description.Site};
}

} // namespace Async
