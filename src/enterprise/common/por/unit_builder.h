#pragma once

#include <memory>
#include <utility>

#include "core/common/non_copyable.h"
#include "enterprise/common/por/unit_factory.h"

namespace Por::Util {

/// Receives a tree as a stream of events, on one thread at a time:
///
///     root     = unit End
///     unit     = value-event (element | property | trait)*
///     element  = unit End
///     property = BeginProperty unit End
///     trait    = BeginTrait unit End
///
/// After an event has thrown, the builder is fit only to be destroyed.
class UnitBuilder : Common::NonCopyable {
public:
  virtual void Nil() = 0;

  /// Boolean, Byte and so on to String and Error.
#define POR_EVENT(Name, Type) virtual void Name(Datum<Type> datum) = 0;
  POR_DATA_TYPES(POR_EVENT)
#undef POR_EVENT

  virtual void Array() = 0;
  virtual void Composite() = 0;

  virtual void BeginProperty(const NameKey& name) = 0;
  virtual void BeginTrait(const NameKey& name) = 0;
  virtual void End() = 0;

  /// The root that was ended last, once. Null if there is none.
  virtual Construction::UnitPtr TakeResult() = 0;
};

/// Sends events to a builder in a chain of calls. Copies share the builder.
class UnitBuilderHandle {
public:
  /// `builder` is not null, and `factory` outlives it.
  UnitBuilderHandle(std::shared_ptr<UnitBuilder> builder, Construction::UnitFactory& factory)
      : Builder(std::move(builder)), Factory(&factory) {}

  Construction::UnitFactory& GetFactory() const { return *Factory; }

  UnitBuilderHandle String(const Common::String& text) const { return Send(&UnitBuilder::String, text); }
  UnitBuilderHandle Composite() const { return Send(&UnitBuilder::Composite); }
  UnitBuilderHandle BeginTrait(const NameKey& name) const { return Send(&UnitBuilder::BeginTrait, name); }
  UnitBuilderHandle End() const { return Send(&UnitBuilder::End); }

  Construction::UnitPtr TakeResult() const { return Builder->TakeResult(); }

private:
  template <typename Event, typename... Arguments>
  UnitBuilderHandle Send(Event event, const Arguments&... arguments) const {
    (*Builder.*event)(arguments...);
    return *this;
  }

  std::shared_ptr<UnitBuilder> Builder;
  Construction::UnitFactory* Factory;
};

} // namespace Por::Util
