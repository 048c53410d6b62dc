#pragma once
// The name of a stored object inside the persistent manager: the index of its file in the manager
// and its local ID in that file.
#include <cstdint>

struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1; // -1: none
    int64_t localIdentifierInFile = 0;

    friend bool operator<(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        return a.serializedFileIndex != b.serializedFileIndex ? a.serializedFileIndex < b.serializedFileIndex
                                                              : a.localIdentifierInFile < b.localIdentifierInFile;
    }
    friend bool operator==(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
};
