/*
 * Sets up the shader text asset, giving both its own strings kMemString.
 */
#include "Runtime/Mono/CGProgram.h"

ORVAN_IMPLEMENT_CLASS(CGProgram, nullptr, nullptr, nullptr)

CGProgram::CGProgram(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_FirstString(kMemString)
    , m_SecondString(kMemString)
{
}
