#pragma once

#include <mivo/adnetworks/AdNetworkClients.h>

// The stand-ins implement the SDK's client interfaces and run on the platform layer: inside
// the sandbox's namespaces the names of both read unqualified (the interfaces' own namespaces are named
// one by one where a namespace of the same name is the sandbox's: topon, admob, video), as in the code they stand in
// for. Every header of the sandbox includes this one.
namespace Mivo::platform::host {}
namespace Mivo::platform::http {}
namespace Mivo::adnetworks::topon {}
namespace Mivo::adnetworks::admob {}
namespace Mivo::adnetworks::video {}

namespace Mivo::sandbox {
using namespace Mivo::platform;
}
namespace Mivo::sandbox::adnetworks {
using Mivo::adnetworks::AdNetworkClients;
using Mivo::adnetworks::wireAdNetworks;
using Mivo::adnetworks::wiredAdNetworks;
}
namespace Mivo::sandbox::adnetworks::topon {
using namespace Mivo::adnetworks::topon;
}
namespace Mivo::sandbox::adnetworks::admob {
using namespace Mivo::adnetworks::admob;
}
namespace Mivo::sandbox::adnetworks::video {
using namespace Mivo::adnetworks::video;
}
namespace Mivo::sandbox::host {
using namespace Mivo::platform::host;
}
namespace Mivo::sandbox::http {
using namespace Mivo::platform::http;
}
