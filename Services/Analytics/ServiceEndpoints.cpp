/*
 * Chooses the URL a service is reached at. ApplyServiceEndpoint tries the endpoint's own setting
 * first, then the common base, and otherwise returns the serialized URL. With a base,
 * ReplaceUrlOrigin swaps just the leading scheme and authority, whose extent OriginLength measures
 * in both texts.
 */
#include "Services/Analytics/ServiceEndpoints.h"

#include <string_view>

#include "Runtime/Core/BootConfigParameter.h"

namespace OrvanEngine::Analytics
{
namespace
{
constinit const BootConfigParameter<const char*> kServiceEndpoints("service-endpoints", "");
constinit const BootConfigParameter<const char*> kServiceConfigUrl("service-config-url", "");
constinit const BootConfigParameter<const char*> kServiceEventUrl("service-event-url", "");
constinit const BootConfigParameter<const char*> kServiceEventOldUrl("service-event-old-url", "");
constinit const BootConfigParameter<const char*> kServiceCrashUrl("service-crash-url", "");

// The length of "scheme://authority", or 0 when the text is not an absolute URL.
size_t OriginLength(std::string_view url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0)
        return 0;
    for (size_t i = 0; i < scheme; ++i)
    {
        const char c = url[i];
        const bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!schemeChar)
            return 0;
    }
    const size_t authority = scheme + 3;
    const size_t end = url.find_first_of("/?#", authority);
    const size_t length = end == std::string_view::npos ? url.size() : end;
    return length > authority ? length : 0;
}
}

core::string ReplaceUrlOrigin(const core::string& url, const core::string& base)
{
    const std::string_view urlText(url.c_str(), url.size());
    const std::string_view baseText(base.c_str(), base.size());
    const size_t urlOrigin = OriginLength(urlText);
    const size_t baseOrigin = OriginLength(baseText);
    if (urlOrigin == 0 || baseOrigin == 0)
        return url;
    core::string result(base.c_str(), baseOrigin);
    result.append(url.c_str() + urlOrigin, url.size() - urlOrigin);
    return result;
}

core::string ApplyServiceEndpoint(ServiceEndpoint endpoint, const core::string& serialized)
{
    const BootConfigParameter<const char*>* single = nullptr;
    switch (endpoint)
    {
    case kServiceEndpointConfig: single = &kServiceConfigUrl; break;
    case kServiceEndpointEvent: single = &kServiceEventUrl; break;
    case kServiceEndpointEventOld: single = &kServiceEventOldUrl; break;
    case kServiceEndpointCrash: single = &kServiceCrashUrl; break;
    }
    const char* own = single != nullptr ? single->Get() : nullptr;
    // This setting replaces the whole URL, path included, and the common base is not applied to
    // it.
    if (own != nullptr && own[0] != '\0')
        return core::string(own);
    const char* base = kServiceEndpoints.Get();
    if (base == nullptr || base[0] == '\0')
        return serialized;
    return ReplaceUrlOrigin(serialized, core::string(base));
}
}
