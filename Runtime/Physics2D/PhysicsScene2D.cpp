/*
 * Keeps rigid bodies in lists by transform depth and marks the interpolation order stale whenever
 * a list changes; a removed body's pose slot is nulled, not erased, so the indices held by other
 * poses stay valid.
 */
#include "Runtime/Physics2D/PhysicsScene2D.h"

#include <algorithm>

#include "Runtime/Physics2D/Rigidbody2D.h"

PhysicsScene2D::PhysicsScene2D(MemLabelId label_, int32_t handle_)
    : label(label_)
    , handle(handle_)
    , breakableJoints(label_)
    , effectors(label_)
    , interpolatedBodies(label_)
{
    // Array members are default-constructed without the label, so each is swapped with one that
    // carries it.
    for (dynamic_array<Rigidbody2D*>& list : depthLists)
    {
        dynamic_array<Rigidbody2D*> labelled(label_);
        list.swap(labelled);
    }
}

void PhysicsScene2D::AddToDepthList(Rigidbody2D* body, int depth)
{
    // Depth 70 lands in list 63. Removal clamps alike and must be given the depth used here.
    depthLists[std::clamp(depth, 0, kDepthListCount - 1)].push_back(body);
    orderChanged = true;
}

void PhysicsScene2D::RemoveFromDepthList(Rigidbody2D* body, int depth)
{
    dynamic_array<Rigidbody2D*>& list = depthLists[std::clamp(depth, 0, kDepthListCount - 1)];
    const auto found = std::find(list.begin(), list.end(), body);
    if (found != list.end())
    {
        // Front to back is the write-back order, so the others keep theirs.
        std::move(found + 1, list.end(), found);
        list.pop_back();
    }
    Rigidbody2DPose& pose = body->GetPose();
    // Cleared only while the slot still holds this pose, so a stale index cannot wipe another
    // body's entry.
    if (pose.index >= 0 && static_cast<size_t>(pose.index) < interpolatedBodies.size() && interpolatedBodies[pose.index] == &pose)
        interpolatedBodies[pose.index] = nullptr;
    pose.index = -1;
    orderChanged = true;
}
