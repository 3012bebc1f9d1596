/*
 * Checks the base of objects that wrap a branch of a unit tree: what it keeps alive, which part it
 * reports as missing and how it behaves without an error handler. Each test fills a context,
 * builds the object from it and compares results or failures as text. The last test covers the
 * registry that finds creators by class name.
 */
#include <gmock/gmock.h>

#include "enterprise/common/por/class_registry.h"
#include "enterprise/common/por/plain_object.h"
#include "tests/por/unit_text.h"

namespace Por {
namespace {

using namespace Testing;
using Util::UnitBuilderHandle;

TEST(PlainObject, ClonesItsBranchAndKeepsTheRootAlive) {
  const BaseObject object = [] {
    ObjectContext context(Parse("[{a=1}<t=2>]"), Factory(), nullptr);
    // Points into the tree owned by the context, which is gone when the lambda returns. The object
    // must hold the root itself, or its branch would dangle.
    context.Branch = &GetElement(GetValue<ArrayTag>(*context.Root), 0);
    return BaseObject(context);
  }();
  const auto clone = object.Clone();
  // Changes the original after cloning, to show that the clone shares nothing with it.
  GetValue<CompositeTag>(object.Branch()).Remove("a");
  EXPECT_EQ(Show(*clone), "{a=1}<t=2>");
}

TEST(PlainObject, NamesThePartThatIsMissing) {
  ObjectContext context(nullptr, Factory(), nullptr);
  BaseObject object(context);
  EXPECT_EQ(Failure([&] { object.Clone(); }), "fa0001 plain_object:Branch:252");
  context.Factory = nullptr;
  // Root and factory are both missing now, and the factory is the one reported.
  EXPECT_EQ(Failure([&] { BaseObject(context).Clone(); }), "fa0001 plain_object:Factory:245");
  EXPECT_EQ(Failure([&] { object.DefaultValue(); }), "fa0001 plain_object:DefaultValue:330");

  // The getter captures nothing and returns a reference, so the unit has to be static.
  static const auto unit = Factory().CreateNil();
  object.SetDefaultValueGetter([]() -> const View::Unit& { return *unit; });
  EXPECT_EQ(&object.DefaultValue(), unit.get());
}

TEST(PlainObject, WithoutAHandlerProblemsAreThrown) {
  ObjectContext context(nullptr, Factory(), nullptr);
  context.Handler = nullptr;
  // The temporary object dies at the end of this statement, so the handler it falls back to must
  // not be part of it.
  ErrorHandler& handler = BaseObject(context).GetErrorHandler();
  EXPECT_EQ(Failure([&] { handler.PropertyNotFound("p"); }), "fa000d plain_object:PropertyNotFound:52");

  // None has no type name and appears in the message as its number, 17.
  const Common::Error mismatch = Thrown([&] { handler.PropertyTypeMismatch("p", ValueType::Guid, ValueType::None); });
  EXPECT_EQ(Describe(mismatch), "fa000a types_mismatch:MakePropertyTypeMismatchError:69");
  EXPECT_EQ(MessageOf(mismatch), "The property 'p' must be of type 'guid', but is of type '17'.");

  const Common::Error processing = Thrown([&] { handler.PropertyProcessingError("p", MakeError(5)); });
  EXPECT_EQ(Describe(processing), "fa0001 plain_object:PropertyProcessingError:62");
  // The outer code comes first, then that of the error passed in as the cause.
  EXPECT_EQ(CodesOf(processing), (Codes{0xFA0001, 5}));
}

TEST(ClassRegistry, KeepsTheLastCreatorOfAName) {
  const ClassCreator second = [](UnitBuilderHandle builder) { return builder.End(); };
  RegisterClassCreator(u"Sample", [](UnitBuilderHandle builder) { return builder; });
  // Registering a name again replaces its creator without an error.
  RegisterClassCreator(u"Sample", second);
  EXPECT_EQ(FindClassCreator(u"Sample"), second);
  EXPECT_EQ(FindClassCreator(u"Other"), nullptr);
}

} // namespace
} // namespace Por
