#pragma once
// CGProgram: a text asset of shader program source that the player only ever reads. It keeps two
// texts of its own beside the text asset's, neither stored; the player never fills them.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/TextAsset.h"

class CGProgram : public TextAsset
{
    ORVAN_DECLARE_OBJECT_CLASS(CGProgram)
public:
    CGProgram(MemLabelId label, ObjectCreationMode mode);

    // The second of the two texts: empty unless set.
    virtual const core::string& GetSecondString() const { return m_SecondString; }

private:
    core::string m_FirstString;
    core::string m_SecondString;
};
