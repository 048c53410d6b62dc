#pragma once
// Contact and trigger reports: the filter shader every scene's pairs go through, the bookkeeping of
// overlapping trigger pairs, and the dispatch after a step that turns the buffered reports into
// the trigger and collision messages.
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"

class Collider;
class Rigidbody;
struct PhysicsScene;

// Suppresses pairs that do not detect collisions, two meshes, layers that ignore each other and
// colliders that ignore each other; otherwise the report bits of word 0, touch reports for triggers
// or solving for solids, and continuous detection when one shape sweeps against the other's kind.
uint16_t PhysicsFilterShader(uint32_t attributes0, physkit::FilterData data0, uint32_t attributes1, physkit::FilterData data1,
    uint32_t& pairFlags, const void* constantBlock, uint32_t constantBlockSize);

// The collider was disabled or goes away: its pairs are marked removed (no exit message).
void RemoveColliderPairs(PhysicsScene& scene, Collider& collider);
void RemoveBodyPairs(PhysicsScene& scene, Rigidbody& body);
// The collider's (or the body's colliders') GameObject started handling "OnTriggerStay".
void PromoteColliderPairs(PhysicsScene& scene, Collider& collider);
void PromoteBodyPairs(PhysicsScene& scene, Rigidbody& body);
// A destroyed collider's key lists go in every scene.
void ForgetColliderPairs(const Collider& collider);

// Triggers (enter and exit, then stay), collisions, then the purge.
void DispatchPhysicsReports(PhysicsScene& scene);
