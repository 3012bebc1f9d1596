#include "enterprise/common/async/text_description.h"

#include "core/common/message_template.h"

namespace Async {

Common::Error TextDescription::DescribeException(const Common::Error& caught) const {
  return Common::WithCause({Code, ErrorText, Site}, caught);
}

Common::Error TextDescription::DescribeStdException(const std::exception& caught) const {
  return {Code, Common::FormatMessage(StdExceptionTemplate.Text, caught.what()), Site};
}

Common::Error TextDescription::DescribeUnknownException() const { return {Code, UnknownExceptionText, Site}; }

} // namespace Async
