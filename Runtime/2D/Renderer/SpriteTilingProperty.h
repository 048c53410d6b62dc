#pragma once
// How a sprite renderer draws its sprite when sliced or tiled, as colliders that follow the
// drawing keep it. Draw mode 0 is the simple, untiled mode.
#include <cmath>
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

struct SpriteTilingProperty
{
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f pivot{0.0f, 0.0f};
    Vector2f oldSize{0.0f, 0.0f};
    Vector2f newSize{0.0f, 0.0f};
    float adaptiveTilingThreshold = 0.0f;
    int32_t drawMode = 0;
    bool adaptiveTiling = false;

    // Equal when every member is, except the threshold, which may differ by up to 0.000001.
    bool operator==(const SpriteTilingProperty& other) const
    {
        return border.x == other.border.x && border.y == other.border.y && border.z == other.border.z &&
               border.w == other.border.w && pivot == other.pivot && oldSize == other.oldSize && newSize == other.newSize &&
               std::fabs(adaptiveTilingThreshold - other.adaptiveTilingThreshold) <= 0.000001f && drawMode == other.drawMode &&
               adaptiveTiling == other.adaptiveTiling;
    }

    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferVector4f(transfer, border, "border");
        TransferVector2f(transfer, pivot, "pivot");
        TransferVector2f(transfer, oldSize, "oldSize");
        TransferVector2f(transfer, newSize, "newSize");
        transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
        transfer.Transfer(drawMode, "drawMode");
        transfer.Transfer(adaptiveTiling, "adaptiveTiling");
        transfer.Align();
    }
};
