/*
 * Registers three shader property names from the constructor of a static object and returns the
 * resulting handles by value. The accessors do no lookup of their own.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleSheetPropertyNames.h"

namespace particle_sheet_property_names_detail
{
// Static storage, so a request made before the name registry starts is resolved when it starts.
FastPropertyName s_SheetMainTex;
FastPropertyName s_SheetAlphaTex;
FastPropertyName s_SheetEnableExternalAlpha;

struct SheetPropertyNameRegistration
{
    SheetPropertyNameRegistration()
    {
        s_SheetMainTex.index = -1;
        s_SheetAlphaTex.index = -1;
        s_SheetEnableExternalAlpha.index = -1;
        InitFastPropertyName(s_SheetMainTex, "_MainTex");
        InitFastPropertyName(s_SheetAlphaTex, "_AlphaTex");
        InitFastPropertyName(s_SheetEnableExternalAlpha, "_EnableExternalAlpha");
    }
};
// Must stay below the three names: statics of one source file are constructed in the order of
// their definitions, so the names exist before this constructor writes to them.
const SheetPropertyNameRegistration s_SheetPropertyNameRegistration;
}

FastPropertyName ParticleSheetMainTexName()
{
    return particle_sheet_property_names_detail::s_SheetMainTex;
}

FastPropertyName ParticleSheetAlphaTexName()
{
    return particle_sheet_property_names_detail::s_SheetAlphaTex;
}

FastPropertyName ParticleSheetEnableExternalAlphaName()
{
    return particle_sheet_property_names_detail::s_SheetEnableExternalAlpha;
}
