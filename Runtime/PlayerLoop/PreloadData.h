#pragma once
// The list of assets a scene needs loaded before its own objects: local ID 1 of a scene's
// shared-assets file.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"

class PreloadData : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(PreloadData)
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    bool QueryClassFlag() const override { return true; }

    dynamic_array<int32_t>& GetAssets() { return m_Assets; }
    dynamic_array<core::string>& GetDependencies() { return m_Dependencies; }

private:
    dynamic_array<int32_t> m_Assets;
    dynamic_array<core::string> m_Dependencies;
    bool m_ExplicitDataLayout = false;
};
