// The animation module's Animator component as scripts drive it: parameters set and triggers fired by name.
#pragma once
#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine {

class Animator final : public Behaviour {
    ZORBEL_CLASS(Animator, Behaviour)
    void SetBool(Ref<System::String> name, bool value) { SetBoolString(name, value); }
    void SetTrigger(Ref<System::String> name) { SetTriggerString(name); }
    void ResetTrigger(Ref<System::String> name) { ResetTriggerString(name); }
    void StopPlayback();
    bool get_hasBoundPlayables();

    void SetBoolString(Ref<System::String> name, bool value);
    void SetTriggerString(Ref<System::String> name);
    void ResetTriggerString(Ref<System::String> name);
};

}  // namespace Managed::OrvanEngine
