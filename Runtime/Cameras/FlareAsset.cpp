/*
 * Serialises the lens-flare asset and publishes its description to the flare manager.
 * TransferFields is shared by the write, both reads and the type tree, so field order and names
 * are defined once. Both read paths end in AfterRead, which enforces the element limit before a
 * description can be handed over. The destructor withdraws the description under the ID kept at
 * wake-up.
 */
#include "Runtime/Cameras/FlareAsset.h"

#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(Flare, nullptr, nullptr, nullptr)

template<class TTransfer>
void FlareElement::Transfer(TTransfer& transfer)
{
    // This order is the stored layout, so moving a field changes the format of every saved
    // element.
    transfer.Transfer(imageIndex, "m_ImageIndex");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(size, "m_Size");
    TransferColorRGBA(transfer, color, "m_Color");
    transfer.Transfer(useLightColor, "m_UseLightColor");
    transfer.Transfer(rotate, "m_Rotate");
    transfer.Transfer(zoom, "m_Zoom");
    transfer.Transfer(fade, "m_Fade");
    transfer.Align();
}

Flare::Flare(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Flare::~Flare()
{
    // An ID of 0 means the asset never woke and registered nothing. The pointer getter is used
    // because GetFlareManager would create a new manager during shutdown.
    if (FlareManager* manager = m_RegisteredID != 0 ? GetFlareManagerPtr() : nullptr)
        manager->RemoveFlareAsset(m_RegisteredID);
}

template<class TTransfer>
void Flare::TransferFields(TTransfer& transfer)
{
    TransferPPtr(transfer, m_FlareTexture, "m_FlareTexture", "PPtr<Texture>");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    // The fog flag is a single byte, so the data needs padding to reach the next multiple of 4.
    transfer.Align();
}

void Flare::TransferWrite(StreamWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void Flare::TransferRead(StreamReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
    AfterRead();
}

void Flare::TransferRemap(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferRemap(transfer);
    // The texture is the sole object reference among these fields, so the rest need no remapping.
    TransferPPtr(transfer, m_FlareTexture, "m_FlareTexture", "PPtr<Texture>");
}

void Flare::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Flare::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    NamedObject::TransferConvertingRead(transfer);
    TransferFields(transfer);
    AfterRead();
}

// More elements than 16-bit indices can reach make no drawable flare: the asset keeps none.
void Flare::AfterRead()
{
    // 16384 elements times 4 vertices is 65536, exactly the range of a 16-bit index, so 16384
    // passes and 16385 is refused.
    if (m_Elements.size() <= kMaxElements)
        return;
    ErrorStringObject(FormatString("Flare '%s' stores %zu elements, more than the %zu a flare can draw: it draws none.", GetName(), m_Elements.size(),
                          kMaxElements)
                          .c_str(),
        GetInstanceID());
    m_Elements.clear();
}

void Flare::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    m_RegisteredID = GetInstanceID();
    // The manager keeps its own copy, so later field changes reach it when the asset next wakes.
    GetFlareManager().SetFlareAsset(m_RegisteredID, GetDescription());
}

FlareDescription Flare::GetDescription() const
{
    FlareDescription description;
    description.texture = m_FlareTexture;
    description.textureLayout = m_TextureLayout;
    description.useFog = m_UseFog;
    description.elements.assign(m_Elements.begin(), m_Elements.end());
    return description;
}
