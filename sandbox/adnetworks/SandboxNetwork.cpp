#include "sandbox/adnetworks/SandboxNetwork.h"

namespace platform::adnetworks {

// Nothing is delivered once the network object is gone, whoever still holds its core.
SandboxNetwork::~SandboxNetwork() { m_core->scheduler().shutdown(); }

}  // namespace platform::adnetworks
