#pragma once
// A text or a block of bytes from the player data, read by scripts. Also the base of script assets, which keep
// their script text in the same field.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(TextAsset)
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode);

    const core::string& GetScriptText() const { return m_Script; }
    void SetScriptText(const core::string& text);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The meta flags of the stored "m_Script" field.
    static constexpr uint32_t kScriptFieldFlags = 0x4000001;

protected:
    // The length, not a terminator, bounds the bytes: any byte value round-trips.
    core::string m_Script;
};
