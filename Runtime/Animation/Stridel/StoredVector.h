#pragma once
// A stored float3 or float4 ("x", "y", "z" and "w"), read field by field by name in a converting read.
namespace stridel
{
template<int Components>
struct StoredVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    static const char* GetTypeString() { return Components == 3 ? "float3" : "float4"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        if constexpr (Components == 4)
            transfer.Transfer(w, "w");
    }
};
}
