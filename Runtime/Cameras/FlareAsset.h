#pragma once
// The lens-flare asset a light's "m_Flare" names: its description (texture, layout, fog and the element chain) is
// handed to the flare manager when the asset wakes and withdrawn when it goes.
//
// Stored form, after the name: "m_FlareTexture" (PPtr<Texture>), "m_TextureLayout" (int), "m_Elements" (vector of
// FlareElement: "m_ImageIndex" int, "m_Position" float, "m_Size" float, "m_Color" ColorRGBA, "m_UseLightColor",
// "m_Rotate", "m_Zoom", "m_Fade" UInt8 each), "m_UseFog" (UInt8), aligned to 4.
#include <cstdint>

#include "Runtime/Cameras/Flare.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"

class Flare : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Flare)
public:
    // Each element draws a quad of four 16-bit indexed vertices: a flare holds at most this many.
    static constexpr size_t kMaxElements = 16384;

    Flare(MemLabelId label, ObjectCreationMode mode);
    ~Flare() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    FlareDescription GetDescription() const;

    int32_t m_FlareTexture = 0;
    int32_t m_TextureLayout = 0;
    dynamic_array<FlareElement> m_Elements{kMemRenderer};
    uint8_t m_UseFog = 1;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void AfterRead();

    // The ID the manager knows the description by (the registry forgets it before the destructor runs).
    int32_t m_RegisteredID = 0;
};
