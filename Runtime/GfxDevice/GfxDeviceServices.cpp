#include "Runtime/GfxDevice/GfxDeviceServices.h"

GfxDeviceServices& GetGfxDeviceServices()
{
    static GfxDeviceServices s_Services;
    return s_Services;
}
