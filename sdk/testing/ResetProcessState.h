#pragma once

// For tests and tools only, not part of the SDK's surface: puts the SDK's
// process-wide state back to what a fresh process starts with.
namespace Mivo::testing {
void resetProcessState();
}
