#pragma once

#include <mivo/Export.h>
#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/Span.h>

namespace Mivo::desktop {

using platform::AppConfig;
using platform::EmbeddedResource;
using platform::Services;

// The platform services of a desktop run, from the app's settings:
//   data_dir   the persistent data folder (default: $XDG_DATA_HOME or ~/.local/share, then "thirstytree")
//   asset_dir  the read-only asset folder (default: "assets" beside the executable)
// The settings store lives in data_dir/settings.db; the host is the recorder, writing
// every host call to data_dir/host_calls.jsonl. Members it leaves empty get the
// stand-ins when wired.
MIVO_EXPORT Services desktopServices(AppConfig config, Mivo::platform::Span<const EmbeddedResource> resources);

}  // namespace Mivo::desktop
