#include "Tests/Game/Player/Mechanics/BlitRecorder.h"

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace MechanicsTests {
namespace {
void RecordPlainBlit(ScriptingObjectRef source, ScriptingObjectRef destination)
{
    RecordedBlits().push_back({source, destination, nullptr, -1});
}

void RecordMaterialBlit(ScriptingObjectRef source, ScriptingObjectRef destination, ScriptingObjectRef material, int32_t pass, bool)
{
    RecordedBlits().push_back({source, destination, material, pass});
}

void RecordTargetsBound(ScriptingObjectRef, const void*, int32_t, int32_t, int32_t)
{
    // The pass value -2 sets this entry apart from a plain copy, which also has a null material
    // but carries -1.
    RecordedBlits().push_back({nullptr, nullptr, nullptr, RecordedBlit::kTargetsBound});
}
}  // namespace

std::vector<RecordedBlit>& RecordedBlits()
{
    // Created on first use and kept for the whole process, so entries stay until a caller clears
    // them.
    static std::vector<RecordedBlit> blits;
    return blits;
}

void RegisterBlitRecorder()
{
    RegisterInternalCall("OrvanEngine.Graphics::Blit2", &RecordPlainBlit);
    RegisterInternalCall("OrvanEngine.Graphics::Internal_BlitMaterial", &RecordMaterialBlit);
    RegisterInternalCall("OrvanEngine.Graphics::Internal_SetMRTSimple_Injected", &RecordTargetsBound);
}

}  // namespace MechanicsTests
