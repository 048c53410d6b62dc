#pragma once
// The matrices a projector's material reads per receiver: world positions into the projector's
// texture space ("orvan_Projector"), the distance along its axis over the far plane
// ("orvan_ProjectorDistance") and the place between its clip planes ("orvan_ProjectorClip"),
// plus the view-projection its receivers are culled with.
#include "Runtime/Math/Matrix4x4.h"

struct ProjectorLens
{
    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
};

struct ProjectorMatrices
{
    Matrix4x4f texture;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f viewProjection;
};

// worldToProjector: the projector transform's world-to-local matrix without scale.
ProjectorMatrices ComputeProjectorMatrices(const ProjectorLens& lens, const Matrix4x4f& worldToProjector);
