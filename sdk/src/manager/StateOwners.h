#pragma once

// The two functions that reach into the process-wide state of the SDK's classes, declared
// once for those classes' friend declarations: the manager's release at shutdown (defined
// with the manager's state) and the reset to a fresh process that tests and tools call
// (defined in the testing library).
namespace Mivo::manager {
void release();
}

namespace Mivo::testing {
void resetProcessState();
}
