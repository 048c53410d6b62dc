#include "Classes/ShellURLOpening.h"

#include "Host/Foundation/Url.h"
#include "Host/UIKit/URLOpening.h"

void ShellOpenURL(const char* url)
{
    // Text the platform's URL parser refuses gives no URL, and opening no URL does nothing.
    const std::optional<host::foundation::Url> parsed = host::foundation::Url::Parse(url != nullptr ? url : "");
    if (parsed)
        host::uikit::OpenURL(parsed->absoluteString);
}
