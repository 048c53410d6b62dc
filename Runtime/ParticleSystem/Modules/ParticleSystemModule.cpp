#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

void ResetModuleCurves(std::initializer_list<MinMaxCurve*> curves, float value)
{
    for (MinMaxCurve* curve : curves)
        MinMaxCurveReset(*curve, kMinMaxStateConstant, value);
}

void ResetModuleGradients(std::initializer_list<MinMaxGradient*> gradients)
{
    for (MinMaxGradient* gradient : gradients)
        MinMaxGradientReset(*gradient, kMinMaxGradientColor);
}

void ReportUnsupportedModule(const char* moduleName)
{
    WarningString(FormatString("The particle %s is enabled but not supported yet; it has no effect.", moduleName).c_str());
}
