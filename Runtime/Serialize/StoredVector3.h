#pragma once
// A Vector3f as a stored record, "Vector3f" with "x", "y", "z": it passes through every transfer
// as a structure with its own field visits.
#include "Runtime/Math/Vector3.h"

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
