#pragma once
// What character controllers report to: whether two controllers collide (the layer matrix and the ignored pairs of
// their first shapes), and every hit of a move, kept for the scripts of the moving controller's GameObject. No
// component drives controllers here, so both stand ready and stay idle in the player.
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

namespace Orvan
{
class Component;
}

class ControllerFilterCallback final : public physkit::ControllerFilterCallback
{
public:
    bool filter(const physkit::Controller& a, const physkit::Controller& b) override;
};

struct ControllerColliderHitRecord
{
    // The collider owning the shape hit, or the component behind the other controller.
    Orvan::Component* component;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class ControllerHitReport final : public physkit::UserControllerHitReport
{
public:
    ~ControllerHitReport() override = default;
    void onShapeHit(const physkit::ControllerShapeHit& hit) override;
    void onControllerHit(const physkit::ControllersHit& hit) override;
    void onObstacleHit(const physkit::ControllerObstacleHit&) override {}

    // Only grows: emptying it belongs to whatever delivers the hits.
    const dynamic_array<ControllerColliderHitRecord>& GetHits() const { return m_Hits; }

private:
    void Record(const physkit::ControllerHit& hit, Orvan::Component* component);
    dynamic_array<ControllerColliderHitRecord> m_Hits{kMemPhysics};
};

// The module's two instances, alive for the whole program.
ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
