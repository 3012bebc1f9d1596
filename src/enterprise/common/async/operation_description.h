#pragma once

#include <cstdint>
#include <exception>

#include "core/common/error.h"
#include "core/common/non_copyable.h"
#include "enterprise/common/async/action.h"

namespace Async {

/// Names one boundary of asynchronous work, and makes the errors that stand for what is thrown there.
class OperationDescription : public Common::NonCopyable {
public:
  virtual Common::Error DescribeException(const Common::Error& caught) const = 0;
  virtual Common::Error DescribeStdException(const std::exception& caught) const = 0;
  virtual Common::Error DescribeUnknownException() const = 0;
};

/// Answers even when the inner description throws an error or runs out of memory: with the caught
/// error itself if there is one, otherwise with the out-of-memory error.
class SafeOperationDescription final : public OperationDescription {
public:
  explicit SafeOperationDescription(const OperationDescription& inner) noexcept : Inner(inner) {}

  Common::Error DescribeException(const Common::Error& caught) const override;
  Common::Error DescribeStdException(const std::exception& caught) const override;
  Common::Error DescribeUnknownException() const override;

private:
  const OperationDescription& Inner;
};

/// Puts the name of an operation into the facility's messages for caught exceptions.
class NamedOperationDescription : public OperationDescription {
public:
  /// The site of each answer.
  struct Lines {
    std::uint32_t Error;
    std::uint32_t StdException;
    std::uint32_t UnknownException;
  };

  /// `name` and `file` are not copied.
  NamedOperationDescription(Common::ErrorMessage name, const Common::SourceFile& file, Lines lines) noexcept
      : Name(name.Text ? name.Text : u""), File(file), SiteLines(lines) {}

  Common::Error DescribeException(const Common::Error& caught) const final;
  Common::Error DescribeStdException(const std::exception& caught) const final;
  Common::Error DescribeUnknownException() const final;

private:
  /// A plain error, unless overridden.
  virtual Common::Error MakeError(Common::ErrorCode code, const Common::String& message,
                                  const Common::ErrorSite& site) const;

  const char16_t* const Name;
  const Common::SourceFile& File;
  const Lines SiteLines;
};

/// Inside a catch block: describes the Common::Error being handled. Any other exception passes on.
Common::Error DescribeCaughtError(const OperationDescription& description);

/// Inside a catch block: describes whatever is being handled, for places where no caller is left who
/// could take the exception.
Common::Error DescribeCaughtException(const OperationDescription& description);

/// The result of `operation`, or the description of the Common::Error that it throws. Any other exception
/// passes on.
template <typename Operation>
Common::Error SafeCall(Operation&& operation, const OperationDescription& description) {
  try {
    return operation();
  } catch (const Common::Error&) {
    return DescribeCaughtError(description);
  }
}

template <typename Operation>
void SafeCallAndComplete(Operation&& operation, const OperationDescription& description, ActionHandler& handler) {
  handler.Completed(SafeCall(operation, description));
}

/// Inside a catch block: traces what is being handled, for clean-up that has to go on regardless.
void TraceCaughtException(std::int32_t level) noexcept;

} // namespace Async
