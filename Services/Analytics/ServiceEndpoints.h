#pragma once
// The engine setting that points the cloud services elsewhere than the serialized settings say:
// "service-endpoints" (boot.config or the command line) is a base URL whose scheme, host and port
// replace those of every service URL; "service-config-url", "service-event-url",
// "service-event-old-url" and "service-crash-url" replace one URL each. Unset, the URLs stay as
// serialized.
#include "Runtime/Core/CoreString.h"

namespace OrvanEngine::Analytics
{
enum ServiceEndpoint
{
    kServiceEndpointConfig,
    kServiceEndpointEvent,
    kServiceEndpointEventOld,
    kServiceEndpointCrash,
};

core::string ApplyServiceEndpoint(ServiceEndpoint endpoint, const core::string& serialized);
// `url` with the scheme, host and port of `base` (its path, query and fragment kept); `url`
// unchanged when either is not an absolute URL or `url` is empty.
core::string ReplaceUrlOrigin(const core::string& url, const core::string& base);
}
