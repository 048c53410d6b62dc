// Particle systems for the particle-script tests: emitting nothing by themselves, with their simulation space and
// scaling mode set natively, particles placed one by one, and read back.
#pragma once
#include <string>

#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {

// Sets up particle scenes whose contents a test fully decides. MakeSystem builds a system with an
// emission rate of zero, EmitAt adds motionless particles at chosen points, and Read copies the
// live ones into a managed array. ExpectNear then compares positions one component at a time, so a
// failure shows which axis is off.
inline void ExpectNear(Managed::OrvanEngine::Vector3 a, Managed::OrvanEngine::Vector3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class ParticleScriptTest : public MechanicsPlayerTest {
protected:
    using System = Managed::OrvanEngine::ParticleSystem;
    using Particles = Managed::System::Array<System::Particle>;

    zorbel::Ref<System> MakeSystem(const char* name, int32_t space = 1, int32_t mode = 1, int32_t max = 100) {
        zorbel::Ref<System> system = Make(name)->AddComponent<System>();
        system->get_emission().set_rateOverTime(System::MinMaxCurve::op_Implicit(0.0f));
        system->get_main().set_maxParticles(max);
        SetSpace(system, space, mode);
        return system;
    }
    // The pointer is dereferenced as it comes, so the system must still have its native object.
    static ::ParticleSystem& Native(zorbel::Ref<System> system) {
        return *static_cast<::ParticleSystem*>(GetCachedPtr(system.Object()));
    }
    static void SetSpace(zorbel::Ref<System> system, int32_t space, int32_t mode = 1, int32_t customID = 0) {
        // Written straight into the runtime state, past the managed setters. A call that omits
        // customID also resets an earlier one to 0.
        Native(system).readOnlyState->moveWithTransform = space;
        Native(system).readOnlyState->scalingMode = mode;
        Native(system).readOnlyState->moveWithCustomTransform = customID;
    }
    static void EmitAt(zorbel::Ref<System> system, Managed::OrvanEngine::Vector3 at, float size = 1.0f,
                       Managed::OrvanEngine::Color32 colour = {255, 255, 255, 255}) {
        // With no velocity and a lifetime of 100 seconds, a particle outlasts a short run of
        // frames.
        system->Emit(at, Managed::OrvanEngine::Vector3{0.0f, 0.0f, 0.0f}, size, 100.0f, colour);
    }
    static zorbel::Ref<Particles> Read(zorbel::Ref<System> system) {
        // Sized from the count at this moment; with no particles the array has length 0.
        zorbel::Ref<Particles> particles = Particles::New(system->get_particleCount());
        system->GetParticles(particles);
        return particles;
    }
};

}  // namespace MechanicsTests
