/*
 * Hands out Por's default unit factory until WithholdUnitFactory is called; from then on the
 * caller's pointer is left as it was.
 */
#include "agent/runtime/unit_factory.h"

#include <atomic>

#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/view_unit_factory.h"

namespace {

constinit std::atomic<bool> Withheld = false;

} // namespace

void Agent::WithholdUnitFactory() { Withheld = true; }

void GetPorViewUnitFactory(Por::Construction::UnitFactory** factory) {
  if (!Withheld) {
    *factory = &Por::DefaultUnitFactory();
  }
}
