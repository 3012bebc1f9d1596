/*
 * Turns exceptions caught at the boundaries of asynchronous work into error values. The free
 * functions rethrow the exception being handled to learn its type, then ask the matching method of
 * a description for the error. They go through SafeOperationDescription, which puts a ready
 * fallback in place of an answer that can't be made.
 */
#include "enterprise/common/async/operation_description.h"

#include <new>

#include "core/common/message_template.h"
#include "core/common/trace.h"
#include "enterprise/common/async/error.h"

namespace Async {
namespace {

constexpr Common::SourceFile ThisFile{"enterprise/common/async/operation_description"};

// The fallback is an argument, so it exists before `describe` runs and needs no building after a
// failure. Exceptions other than these two types pass on.
template <typename Describe>
Common::Error DescribeOr(Common::Error fallback, Describe describe) {
  try {
    return describe();
  } catch (const Common::Error&) {
    return fallback;
  } catch (const std::bad_alloc&) {
    return fallback;
  }
}

Common::Error OutOfMemory() { return Common::Error(Common::GetOutOfMemoryRecord()); }

} // namespace

Common::Error SafeOperationDescription::DescribeException(const Common::Error& caught) const {
  return DescribeOr(caught, [&] { return Inner.DescribeException(caught); });
}

Common::Error SafeOperationDescription::DescribeStdException(const std::exception& caught) const {
  return DescribeOr(OutOfMemory(), [&] { return Inner.DescribeStdException(caught); });
}

Common::Error SafeOperationDescription::DescribeUnknownException() const {
  return DescribeOr(OutOfMemory(), [&] { return Inner.DescribeUnknownException(); });
}

// The caught error stays attached as the cause, so its own code and message are not lost under the
// new one.
Common::Error NamedOperationDescription::DescribeException(const Common::Error& caught) const {
  return Common::WithCause(MakeError(Code::CaughtError, Common::FormatMessage(AsyncErrorExceptionTemplate, Name),
                                     File.Site("DescribeException", SiteLines.Error)),
                           caught);
}

Common::Error NamedOperationDescription::DescribeStdException(const std::exception& caught) const {
  return MakeError(Code::CaughtStdException, Common::FormatMessage(AsyncStdExceptionTemplate, Name, caught.what()),
                   File.Site("DescribeStdException", SiteLines.StdException));
}

Common::Error NamedOperationDescription::DescribeUnknownException() const {
  return MakeError(Code::CaughtUnknownException, Common::FormatMessage(AsyncUnknownExceptionTemplate, Name),
                   File.Site("DescribeUnknownException", SiteLines.UnknownException));
}

// Overrides change the kind of error made here, while the final Describe methods keep choosing
// code, message and site.
Common::Error NamedOperationDescription::MakeError(Common::ErrorCode code, const Common::String& message,
                                                   const Common::ErrorSite& site) const {
  return {code, message, site};
}

// The bare rethrow needs an exception in flight: outside a catch block it would end the program.
Common::Error DescribeCaughtError(const OperationDescription& description) {
  try {
    throw;
  } catch (const Common::Error& caught) {
    return SafeOperationDescription(description).DescribeException(caught);
  }
}

// A std::runtime_error, for example, is rethrown by DescribeCaughtError, matches no handler there,
// and arrives at the first handler here, which yields Code::CaughtStdException. Something like a
// thrown int falls through to the last one.
Common::Error DescribeCaughtException(const OperationDescription& description) {
  try {
    return DescribeCaughtError(description);
  } catch (const std::exception& caught) {
    return SafeOperationDescription(description).DescribeStdException(caught);
  } catch (...) {
    return SafeOperationDescription(description).DescribeUnknownException();
  }
}

// Being noexcept, this must swallow even a failure to describe or trace, or the program would
// terminate in the middle of the caller's clean-up.
void TraceCaughtException(std::int32_t level) noexcept {
  try {
    const NamedOperationDescription description(AsyncPerformOperationText, ThisFile, {20, 25, 30});
    Common::TraceErrorEvent(level, DescribeCaughtException(description));
  } catch (...) {
    // The tracer was the last one who could be told.
  }
}

} // namespace Async
