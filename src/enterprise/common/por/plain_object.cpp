#include "enterprise/common/por/plain_object.h"

#include "core/common/message_template.h"
#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/errors.h"

namespace Por {
namespace {

constexpr Common::SourceFile File{"enterprise/common/por/plain_object"};

class ThrowingErrorHandler final : public ErrorHandler {
public:
  void PropertyNotFound(const NameKey& name) override {
    throw Common::Error(Code::PropertyNotFound, Common::FormatMessage(PropertyNotFoundText, name.GetText()),
                        File.Site("PropertyNotFound", 52));
  }

  void PropertyTypeMismatch(const NameKey& name, ValueType expected, ValueType actual) override {
    throw MakePropertyTypeMismatchError(name, expected, actual);
  }

  void PropertyProcessingError(const NameKey& name, const Common::Error& error) override {
    const Common::String message = Common::FormatMessage(PropertyProcessingErrorText, name.GetText());
    throw Common::WithCause({Code::GeneralFailure, message, File.Site("PropertyProcessingError", 62)}, error);
  }
};

ErrorHandler* OrThrowingHandler(ErrorHandler* handler) {
  static ThrowingErrorHandler throwing;
  return handler ? handler : &throwing;
}

template <typename Part>
Part& Require(Part* part, const Common::ErrorSite& site) {
  if (!part) {
    throw Common::MakeTraceLevelError(Code::GeneralFailure, MissingObjectPartText, site);
  }
  return *part;
}

} // namespace

ObjectContext::ObjectContext(Construction::UnitPtr root, Construction::UnitFactory& factory, ErrorHandler* handler)
    : Root(std::move(root)), Branch(Root.get()), Factory(&factory), Handler(OrThrowingHandler(handler)) {}

BaseObject::BaseObject(ObjectContext context) : Context(std::move(context)) {
  Context.Handler = OrThrowingHandler(Context.Handler);
}

Construction::UnitPtr BaseObject::Clone() const {
  Construction::UnitFactory& factory = Factory();
  return Util::CopyUnit(Branch(), factory);
}

const View::Unit& BaseObject::DefaultValue() const {
  if (!Context.Getter) {
    throw Common::Error(Code::GeneralFailure, GeneralFailureText, File.Site("DefaultValue", 330));
  }
  return Context.Getter();
}

Construction::UnitFactory& BaseObject::Factory() const { return Require(Context.Factory, File.Site("Factory", 245)); }

Construction::Unit& BaseObject::Branch() const { return Require(Context.Branch, File.Site("Branch", 252)); }

} // namespace Por
