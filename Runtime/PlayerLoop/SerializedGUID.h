#pragma once
// A GUID as the player data stores it: four 32-bit words "data[0]" to "data[3]".
#include <cstdint>

struct SerializedGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "GUID"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    bool operator==(const SerializedGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }
};
