#pragma once

namespace sdltest {
// Allocations through operator new since the program started.
long allocationCount();
} // namespace sdltest
