#pragma once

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

} // namespace Por
