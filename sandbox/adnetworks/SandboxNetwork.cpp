#include <mivo/sandbox/adnetworks/SandboxNetwork.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// Nothing is delivered once the network object is gone, whoever still holds its core.
SandboxNetwork::~SandboxNetwork() { m_core->scheduler().shutdown(); }

}  // namespace Mivo::sandbox::adnetworks
