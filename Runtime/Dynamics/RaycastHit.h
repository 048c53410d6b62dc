#pragma once
// A ray's hit as scripts receive it, and how queries treat triggers.
#include <cstdint>

#include "Runtime/Math/Vector3.h"

// The record scripts receive, byte for byte.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The source triangle of a mesh hit; kNoHitFace on other shapes.
    uint32_t faceID;
    float distance;
    float uv[2];
    // The hit collider's instance ID, 0 without one.
    int32_t collider;
};
static_assert(sizeof(RaycastHit) == 44, "scripts copy the record as is");

inline constexpr uint32_t kNoHitFace = 0xFFFFFFFFu;

// 0: as the settings' queries-hit-triggers says; 1: triggers are ignored; 2: triggers are reported.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};
