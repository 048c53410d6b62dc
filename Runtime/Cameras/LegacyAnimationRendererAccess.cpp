// The renderer facts legacy animation reads: material slots and visibility.
#include "Runtime/Animation/LegacyRendererAccess.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
// Every query takes a plain Object and casts it to Renderer first, so an object of another type
// answers with zero slots, a null material or not visible instead of failing.
class RendererAccessForLegacyAnimation final : public ILegacyRendererAccess
{
public:
    int32_t GetMaterialCount(Object& renderer) const override
    {
        Renderer* r = dynamic_object_cast<Renderer>(&renderer);
        return r != nullptr ? r->GetMaterialCount() : 0;
    }
    Material* GetInstantiatedMaterial(Object& renderer, int32_t index) const override
    {
        Renderer* r = dynamic_object_cast<Renderer>(&renderer);
        return r != nullptr ? r->GetInstantiatedMaterial(index) : nullptr;
    }
    bool IsVisible(Object& renderer) const override
    {
        Renderer* r = dynamic_object_cast<Renderer>(&renderer);
        return r != nullptr && r->IsVisible();
    }
};

// Has static lifetime because the installed pointer refers to it until the removal step runs.
RendererAccessForLegacyAnimation s_LegacyRendererAccess;

void InstallLegacyRendererAccess(void*)
{
    SetLegacyRendererAccess(&s_LegacyRendererAccess);
}

// Clears the pointer only while it still names this object, so an implementation installed later
// by other code stays in place.
void RemoveLegacyRendererAccess(void*)
{
    if (GetLegacyRendererAccess() == &s_LegacyRendererAccess)
        SetLegacyRendererAccess(nullptr);
}

RuntimeInitRegistration s_LegacyRendererAccessRegistration(&InstallLegacyRendererAccess, &RemoveLegacyRendererAccess, kRuntimeInitOrderDefault);
}
