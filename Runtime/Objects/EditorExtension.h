#pragma once
// The base between Object and game objects, components and named assets; adds nothing here.
#include "Runtime/Objects/Object.h"

class EditorExtension : public Object
{
    ORVAN_DECLARE_OBJECT_CLASS(EditorExtension)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
};
