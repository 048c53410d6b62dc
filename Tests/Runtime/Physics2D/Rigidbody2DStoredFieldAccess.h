#pragma once
// Sets a rigid body's stored fields the way a load does, without the setters' checks, for tests.
#include <cstdint>

#include "Runtime/Physics2D/Rigidbody2D.h"

struct Rigidbody2DStoredFieldAccess
{
    static void Set(Rigidbody2D& body, int32_t type, int32_t sleeping, int32_t interpolation, int32_t detection, float mass)
    {
        body.m_BodyType = type;
        body.m_SleepingMode = sleeping;
        body.m_Interpolate = interpolation;
        body.m_CollisionDetection = detection;
        body.m_Mass = mass;
    }
    // No setter exists: the flag comes with the stored form.
    static void SetUseFullKinematicContacts(Rigidbody2D& body, bool on) { body.m_UseFullKinematicContacts = on; }
};
