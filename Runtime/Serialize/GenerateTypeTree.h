#pragma once
// The current type tree of an object: its class's transfer run under the type-tree building kind,
// below a root "Base" whose type name is the class's registered name.
#include <cstdint>

class Object;
class TypeTree;

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options);
