// Where a redirect leads: the engine asks this managed helper to resolve a "Location" against the
// request's current URL.
#pragma once
#include "Managed/Engine/WebRequestModule/Networking.h"

namespace Managed::OrvanEngineInternal {

using zorbel::Ref;

class WebRequestUtils final : public System::Object {
    ZORBEL_CLASS(WebRequestUtils, System::Object)
    // An absolute location as it is; any other resolved against the current URL (dot segments removed).
    // A current URL that is not absolute raises ArgumentException.
    static Ref<System::String> RedirectTo(Ref<System::String> baseUri, Ref<System::String> location);
    // What a script's URL means: "/path" against the base URL, a bare host name or address with the base's
    // scheme, an absolute URL as it is, anything else resolved against the base; local files as "file://" and
    // an absolute path. Empty stays empty.
    static Ref<System::String> MakeInitialUrl(Ref<System::String> targetUrl, Ref<System::String> localUrl);
};

}  // namespace Managed::OrvanEngineInternal
