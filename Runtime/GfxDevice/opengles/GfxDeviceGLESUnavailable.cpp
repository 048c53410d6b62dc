// Device slots whose GL side (property sheets) this device does not offer yet. Each says so in the log rather than pretending the work was done.
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void ReportUnavailable(const char* operation)
{
    ErrorString(FormatString("OpenGL ES device: %s is not available", operation).c_str());
}
}

void GfxDeviceGLES::ApplyPropertySheet(const ShaderPropertySheet*) { ReportUnavailable("ApplyPropertySheet"); }
