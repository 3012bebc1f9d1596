#include "core/common/error.h"

// The key function: it makes this library the home of the class's virtual table and type record.
void Common::Error::DummyVirtualMethod() {}
