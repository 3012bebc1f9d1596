#pragma once

#include <string>

namespace Common {

/// Whether a tracer is attached to the process. False if that cannot be found out.
bool IsDebuggerAttached() noexcept;

/// The absolute path of this module, without "." and "..". Empty if it cannot be found.
std::string GetModulePath();

} // namespace Common
