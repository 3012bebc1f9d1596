#pragma once

#include <memory>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit_factory.h"
#include "enterprise/serialize/category_holder.h"

namespace Por {

/// Hears of the problems that a plain object has with its properties.
class ErrorHandler : Common::NonCopyable {
public:
  virtual void PropertyNotFound(const NameKey& name) = 0;
  virtual void PropertyTypeMismatch(const NameKey& name, ValueType expected, ValueType actual) = 0;
  virtual void PropertyProcessingError(const NameKey& name, const Common::Error& error) = 0;
};

/// Gives the default unit of a class, which lives as long as the module.
using DefaultValueGetter = const View::Unit& (*)();

/// What a plain object is made of. Objects built from one context share its root; the rest is not owned,
/// and must outlive them.
struct ObjectContext {
  /// A null `handler` stands for one that throws each problem as a Common::Error.
  ObjectContext(Construction::UnitPtr root, Construction::UnitFactory& factory, ErrorHandler* handler);

  std::shared_ptr<Construction::Unit> Root;
  Construction::Unit* Branch; ///< The object's own data, inside the root. At first the root itself.
  Construction::UnitFactory* Factory;
  ErrorHandler* Handler;
  DefaultValueGetter Getter = nullptr;
};

/// An object whose data lives in a unit.
class PlainObject : Common::NonCopyable {};

/// Where a part that an operation needs is missing, it throws Code::GeneralFailure.
class BaseObject : public PlainObject, public ::Serialization::CategoryHolder {
public:
  explicit BaseObject(ObjectContext context);

  /// A deep copy of the branch.
  virtual Construction::UnitPtr Clone() const;

  /// The default unit of the object's class.
  virtual const View::Unit& DefaultValue() const;

  void SetDefaultValueGetter(DefaultValueGetter getter) { Context.Getter = getter; }

  Construction::UnitFactory& Factory() const;
  Construction::Unit& Branch() const;
  ErrorHandler& GetErrorHandler() const { return *Context.Handler; }

private:
  ObjectContext Context;
};

} // namespace Por
