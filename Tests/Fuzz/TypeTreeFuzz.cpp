// Stored type trees. Input: one byte choosing the file version (which picks the blob or the
// recursive form and its fields) and the byte order, then the stored tree.
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/Transfer/ReadTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Fuzz/FuzzEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orvan::fuzz::StartEngineOnce();
    if (size < 1)
        return 0;
    static const int kVersions[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    const int version = kVersions[(data[0] & 0x7F) % (sizeof(kVersions) / sizeof(kVersions[0]))];
    const bool swap = (data[0] & 0x80) != 0;

    orvan::fuzz::QuietLog quiet;
    TypeTree tree;
    const uint8_t* cursor = data + 1;
    if (ReadTypeTree(tree, cursor, data + size, version, swap))
    {
        // A tree that was accepted must be safe to walk, name and compare.
        size_t nameBytes = 0;
        for (size_t i = 0; i < tree.NodeCount(); ++i)
        {
            TypeTreeIterator node(&tree, i);
            nameBytes += std::strlen(node.Type()) + std::strlen(node.Name());
            for (TypeTreeIterator child = node.FirstChild(); child; child = child.NextSibling())
                nameBytes += std::strlen(child.Name());
        }
        (void)nameBytes;
        TypeTreesEqual(tree, tree);
    }
    return 0;
}
