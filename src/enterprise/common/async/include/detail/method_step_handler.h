/*
 * Lets a member function with one of three signatures serve as a step. The constructors store each
 * method in the slot for its signature; Step picks the call and the meaning of its outcome from
 * the filled slot, and AcceptsFailure reads the same slots. They are const, so the two answers
 * cannot drift apart.
 */
#pragma once

#include "core/common/assertion.h"
#include "enterprise/common/async/error.h"
#include "enterprise/common/async/step_handler.h"

namespace Async::Detail {

/// A step that calls a member function. It accepts failures if the function takes the previous result.
template <typename Owner>
class ObjectMethodHandler final : public StepHandler {
public:
  using WithResult = Common::Error (Owner::*)(const Common::Error&);
  using Plain = Common::Error (Owner::*)();
  using Void = void (Owner::*)();

  /// `object` is not owned. With no method or several, the step fails with Code::NoResult.
  ObjectMethodHandler(Owner* object, WithResult resultMethod, Plain plainMethod = nullptr, Void voidMethod = nullptr)
      : ResultMethod(resultMethod), PlainMethod(plainMethod), VoidMethod(voidMethod), Object(object) {}
  ObjectMethodHandler(Owner* object, Plain method) : ObjectMethodHandler(object, nullptr, method) {}
  ObjectMethodHandler(Owner* object, Void method) : ObjectMethodHandler(object, nullptr, nullptr, method) {}

  Common::Error Step(const Common::Error& previous) override {
    if (!Object) {
      constexpr Common::SourceFile File{"enterprise/common/async/include/detail/method_step_handler"};
      Common::Verify(previous.Failed(), R"(result != Common::Success && "Logic broken")", File, 65);
      Common::AssertionFailed(
          R"(!"Don't think about rollback in the middle of action. Initialize it from the begining.")", File.GetPath(),
          67);
      return previous;
    }
    // Each comparison counts as 0 or 1: a plain method alone gives 0 + 1 + 0 = 1 and passes, none
    // gives 0, two give 2. Past this check, PlainMethod must be set if the other two are null.
    if ((ResultMethod != nullptr) + (PlainMethod != nullptr) + (VoidMethod != nullptr) != 1) {
      return ErrorKinds::NoResult.Get();
    }
    // A void method can't report a failure by value, so its normal return counts as success.
    if (VoidMethod) {
      (Object->*VoidMethod)();
      return Common::Success;
    }
    return ResultMethod ? (Object->*ResultMethod)(previous) : (Object->*PlainMethod)();
  }

  bool AcceptsFailure() const override { return ResultMethod != nullptr; }

private:
  const WithResult ResultMethod;
  const Plain PlainMethod;
  const Void VoidMethod;
  Owner* const Object;
};

} // namespace Async::Detail
