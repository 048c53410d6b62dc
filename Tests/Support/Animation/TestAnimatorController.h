#pragma once
// A named object of the RuntimeAnimatorController kind, for an Animator to be given a controller.
#include <cstdint>

#include "Runtime/Objects/NamedObject.h"

inline constexpr int32_t kTestAnimatorControllerID = 900602;

class TestAnimatorController : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(TestAnimatorController)
public:
    TestAnimatorController(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
