#include "Runtime/Serialize/GenerateTypeTree.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    const TypeDescriptor* type = object.GetTypeDescriptor();
    // Script components would also describe their managed instance; none exist in this layer yet.
    TypeTreeBuilderTransfer builder(tree, options, &object, static_cast<size_t>(type->size));
    builder.BeginField("Base", type->className, nullptr, kNoTransferFlags);
    object.TransferTypeTree(builder);
    builder.EndField();
}
