#pragma once
// The contact store's record of one collider pair and its up to 32 contact entries: the data a
// script's collision object is built from.
#include <cstdint>

#include <box2d/b2_math.h>

class Behaviour;
namespace Orvan
{
class Component;
}

namespace orvan::physics2d
{
class Contact;
class Fixture;
}

struct ContactEntry2D
{
    bool enabled = true;
    orvan::physics2d::Contact* contact = nullptr;
    orvan::physics2d::Fixture* fixtureA = nullptr;
    orvan::physics2d::Fixture* fixtureB = nullptr;
    int32_t childIndexA = 0;
    int32_t childIndexB = 0;
    int32_t stamp = 0;
    int32_t pointCount = 0;
    // From collider B toward collider A.
    b2Vec2 normal{0.0f, 0.0f};
    b2Vec2 points[2] = {};
    // Per point: the velocity of fixture B's body minus that of fixture A's body.
    b2Vec2 relativeVelocities[2] = {};
    float separations[2] = {};
    float normalImpulses[2] = {};
    float tangentImpulses[2] = {};
};

// The pair's colliders are behaviours and its rigid bodies components (null for the ground body).
struct ContactPair2D
{
    enum State : int32_t
    {
        kEntered = 1,
        kExited = 2,
        kEnteredAndExited = 3,
        kStaying = 4,
    };
    static constexpr int kMaxEntries = 32;

    ContactEntry2D entries[kMaxEntries];
    int32_t contactCount = 0;
    int32_t state = 0;
    int32_t liveContacts = 0;
    Behaviour* colliderA = nullptr;
    Behaviour* colliderB = nullptr;
    Orvan::Component* rigidbodyA = nullptr;
    Orvan::Component* rigidbodyB = nullptr;
    // The collider a collision message is being delivered for.
    Behaviour* receiver = nullptr;
    Behaviour* keyA = nullptr;
    Behaviour* keyB = nullptr;
    bool enabled = true;
    bool isTrigger = false;
    bool keptMark = false;
    bool swapped = false;
};
