#pragma once

/// Marks a name that the agent defines and this library imports.
#define AGENT_API [[gnu::visibility("default")]]
