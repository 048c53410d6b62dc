// The 3D physics module's managed joints: the Joint base and the SpringJoint, each member a forward to the engine.
#pragma once
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

namespace Managed::OrvanEngine {

class Joint : public Component {
    ZORBEL_CLASS(Joint, Component)
    // The connected body, or null for the world.
    Ref<Rigidbody> get_connectedBody();
    void set_connectedBody(Ref<Rigidbody> value);
    void set_anchor(Vector3 value);
};

class SpringJoint final : public Joint {
    ZORBEL_CLASS(SpringJoint, Joint)
    void set_spring(float value);
    void set_damper(float value);
    void set_maxDistance(float value);
};

}  // namespace Managed::OrvanEngine
