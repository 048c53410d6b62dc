#include "Classes/ShellURLOpening.h"

#include "Host/UIKit/URLOpening.h"

void ShellOpenURL(const char* url)
{
    host::uikit::OpenURL(url != nullptr ? url : "");
}
