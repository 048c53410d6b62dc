#pragma once
// Vectors as stored records: "Vector2f" with "x", "y" and "Vector3f" with "x", "y", "z". They
// pass through every transfer as structures with their own field visits.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

struct StoredVector2
{
    Vector2f value{0, 0};

    static const char* GetTypeString() { return "Vector2f"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

struct StoredVector3
{
    Vector3f value{0, 0, 0};

    static const char* GetTypeString() { return "Vector3f"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
    }
};
