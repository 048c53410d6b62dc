#pragma once
// Turning a redirect's Location into the next URL. The managed scripting classes provide the
// resolver once they are loaded; until then the native one below serves.
#include "Runtime/Core/CoreString.h"

// False (with the failure's text) when the resolution failed; the request then continues with an
// empty URL, which its transport refuses.
using WebRequestRedirectResolver = bool (*)(const core::string& currentUrl, const core::string& location,
    core::string& resolved, core::string& failure);

void SetWebRequestRedirectResolver(WebRequestRedirectResolver resolver);
WebRequestRedirectResolver GetWebRequestRedirectResolver();

// RFC 3986 reference resolution for the common forms: an absolute URL is taken as it is; "//host"
// keeps the scheme; "/path" keeps scheme and authority; anything else replaces the last path
// segment (a query or fragment alone keeps the path).
bool ResolveRedirectLocation(const core::string& currentUrl, const core::string& location, core::string& resolved,
    core::string& failure);
