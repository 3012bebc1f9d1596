#pragma once

#include "enterprise/common/async/operation_description.h"

namespace Async {

/// An operation description whose errors share one code and one site, and whose messages are given.
class TextDescription final : public OperationDescription {
public:
  /// The texts are not copied, and each may be null. The exception's own text fills the {0} of
  /// `stdExceptionTemplate`.
  TextDescription(Common::ErrorCode code, Common::ErrorMessage errorText, Common::ErrorMessage stdExceptionTemplate,
                  Common::ErrorMessage unknownExceptionText, const Common::ErrorSite& site) noexcept
      : Site(site), Code(code), ErrorText(errorText), StdExceptionTemplate(stdExceptionTemplate),
        UnknownExceptionText(unknownExceptionText) {}

  /// Only this one has a cause: the caught error.
  Common::Error DescribeException(const Common::Error& caught) const override;
  Common::Error DescribeStdException(const std::exception& caught) const override;
  Common::Error DescribeUnknownException() const override;

private:
  const Common::ErrorSite Site;
  const Common::ErrorCode Code;
  const Common::ErrorMessage ErrorText;
  const Common::ErrorMessage StdExceptionTemplate;
  const Common::ErrorMessage UnknownExceptionText;
};

} // namespace Async
