#include "Runtime/Objects/NamedObject.h"

#include <cstring>

ORVAN_IMPLEMENT_ABSTRACT_CLASS(EditorExtension, nullptr, nullptr, nullptr)
ORVAN_IMPLEMENT_ABSTRACT_CLASS(NamedObject, nullptr, nullptr, nullptr)

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.ConstantStringAssign(name, GetMemoryLabel());
}
