#pragma once

#include <stdexcept>

#include "core/common/agent_api.h"

namespace Por::Construction {
class UnitFactory;
} // namespace Por::Construction

/// Stores the agent's factory in `*factory`, or leaves that alone if the agent has none.
extern "C" AGENT_API void GetPorViewUnitFactory(Por::Construction::UnitFactory** factory);

namespace Por {

/// The agent's factory, which the agent owns. Null if it has none.
inline Construction::UnitFactory* GetViewUnitFactory() {
  Construction::UnitFactory* factory = nullptr;
  GetPorViewUnitFactory(&factory);
  return factory;
}

/// The same, but throws std::logic_error if the agent has none.
inline Construction::UnitFactory& RequireViewUnitFactory() {
  Construction::UnitFactory* factory = GetViewUnitFactory();
  return factory ? *factory : throw std::logic_error("The agent has no unit factory");
}

} // namespace Por
