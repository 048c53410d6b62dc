/*
 * Keeps the single service table, whose entries start out null, and a shortcut to its
 * property-sheet entry.
 */
#include "Runtime/GfxDevice/GfxDeviceServices.h"

#include "Runtime/GfxDevice/PropertySheetServices.h"

GfxDeviceServices& GetGfxDeviceServices()
{
    static GfxDeviceServices s_Services;
    return s_Services;
}

PropertySheetServices* GetPropertySheetServices() { return GetGfxDeviceServices().propertySheets; }
