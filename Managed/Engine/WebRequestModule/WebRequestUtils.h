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
};

}  // namespace Managed::OrvanEngineInternal
