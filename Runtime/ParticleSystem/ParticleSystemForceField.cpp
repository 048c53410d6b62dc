/*
 * Keeps a force field's settings in a counted record and the component's entry in the force-field
 * registry. Reset, reading and remapping get an exclusive record from EditParams and leave the
 * settings alone if there is none, while writing and the type tree use the current record as it
 * is. One template carries the settings for the write, read, type-tree and converting passes, so
 * these agree on names and order. m_Registered tracks the registry entry, which lets the leave
 * step run again, as when clean-up is followed by the destructor.
 */
#include "Runtime/ParticleSystem/ParticleSystemForceField.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystemEvents.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(ParticleSystemForceField, nullptr, nullptr, nullptr)

namespace force_field_component_detail
{
// Indexed like ForceFieldParams::Curves, so a name and its curve must share a position. The first
// seven are transferred before the drag flags and the texture reference, the others after them.
constexpr const char* kCurveNames[ForceFieldParams::kCurveCount] = {"directionX", "directionY", "directionZ", "gravity", "rotationSpeed",
    "rotationAttraction", "drag", "vectorFieldSpeed", "vectorFieldAttraction"};

// The converting read has its own routine for bools. The other passes align after the value, so
// reading skips the same padding that writing added and the next field is found where it was put.
template<class TTransfer>
void TransferForceFieldBool(bool& value, const char* name, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else
    {
        transfer.Transfer(value, name);
        transfer.Align();
    }
}
}

ParticleSystemForceField::ParticleSystemForceField(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Params(ForceFieldParamsCreate(label))
{
}

ParticleSystemForceField::~ParticleSystemForceField()
{
    // Deleted without the clean-up step: the registry must not keep the pointer.
    LeaveUpdateLists();
    ForceFieldParamsRelease(m_Params);
    m_Params = nullptr;
}

void ParticleSystemForceField::Reset()
{
    Behaviour::Reset();
    // The base part is already reset here; without an exclusive record the field's own settings
    // keep their values.
    ForceFieldParams* params = EditParams();
    if (params == nullptr)
        return;
    params->shape = kForceFieldShapeSphere;
    params->startRange = 0.0f;
    params->endRange = 1.0f;
    params->length = 1.0f;
    params->gravityFocus = 0.0f;
    params->rotationRandomness[0] = params->rotationRandomness[1] = 0.0f;
    for (int i = 0; i < ForceFieldParams::kCurveCount; ++i)
        MinMaxCurveReset(*params->Curves(i), kMinMaxStateConstant, 0.0f);
    params->dragBySize = params->dragByVelocity = false;
    params->vectorField = 0;
}

void ParticleSystemForceField::CleanupBeforeDestroy()
{
    // Leaves the registry before the base class cleans up; the destructor's own call then finds
    // m_Registered false and does nothing.
    LeaveUpdateLists();
    Behaviour::CleanupBeforeDestroy();
}

void ParticleSystemForceField::EnterUpdateLists()
{
    dynamic_array<ParticleSystemForceField*>* registry = GetForceFieldRegistry();
    // The flag prevents a second entry, which would stay behind on leaving because only the first
    // match is removed.
    if (registry == nullptr || m_Registered)
        return;
    registry->push_back(this);
    m_Registered = true;
}

void ParticleSystemForceField::LeaveUpdateLists()
{
    dynamic_array<ParticleSystemForceField*>* registry = GetForceFieldRegistry();
    if (!m_Registered)
        return;
    // Cleared before the registry is checked, so a field whose registry is gone no longer counts
    // as registered and can enter again later.
    m_Registered = false;
    if (registry == nullptr)
        return;
    // Kept in order: gathering walks the registry in the order fields were enabled.
    auto found = std::find(registry->begin(), registry->end(), this);
    if (found == registry->end())
        return;
    // Later entries shift down by one and the leftover last one is dropped: removing A from A, B,
    // C gives B, C, C and then B, C.
    std::copy(found + 1, registry->end(), found);
    registry->pop_back();
}

// Callers must write through the returned pointer. One obtained earlier may still point to the
// shared record, which m_Params no longer names after a copy.
ForceFieldParams* ParticleSystemForceField::EditParams()
{
    ForceFieldParams* exclusive = ForceFieldParamsMakeUnique(m_Params);
    if (exclusive == nullptr)
    {
        ErrorStringObject("The force field's settings could not be copied for a change; they stay as they were.", GetInstanceID());
        return nullptr;
    }
    m_Params = exclusive;
    return m_Params;
}

template<class TTransfer>
void ParticleSystemForceField::TransferFields(TTransfer& transfer)
{
    using namespace force_field_component_detail;
    constexpr bool kReads = std::is_same_v<TTransfer, StreamReadTransfer> || std::is_same_v<TTransfer, ConvertingReadTransfer>;
    // Reading changes the record: it is made exclusive first.
    ForceFieldParams* params = kReads ? EditParams() : m_Params;
    if (params == nullptr)
        return;
    transfer.Transfer(params->shape, "shape");
    transfer.Transfer(params->startRange, "startRange");
    transfer.Transfer(params->endRange, "endRange");
    transfer.Transfer(params->length, "length");
    transfer.Transfer(params->gravityFocus, "gravityFocus");
    // The record stores two floats but they are serialized as one Vector2f, so values that were
    // read reach the record only through the copy back below.
    Vector2f randomness(params->rotationRandomness[0], params->rotationRandomness[1]);
    TransferVector2f(transfer, randomness, "rotationRandomness");
    params->rotationRandomness[0] = randomness.x;
    params->rotationRandomness[1] = randomness.y;
    for (int i = 0; i < 7; ++i)
    {
        TransferModuleCurve(*params->Curves(i), kCurveNames[i], transfer);
        // Refreshed after each curve's transfer, because a read may just have replaced the
        // contents the bit describes.
        MinMaxCurveRefreshPolynomialBit(*params->Curves(i));
    }
    TransferForceFieldBool(params->dragBySize, "dragBySize", transfer);
    TransferForceFieldBool(params->dragByVelocity, "dragByVelocity", transfer);
    TransferPPtr(transfer, params->vectorField, "vectorField", "PPtr<Texture3D>");
    // Moving these curves into the first loop would change the order of the serialized fields.
    for (int i = 7; i < ForceFieldParams::kCurveCount; ++i)
    {
        TransferModuleCurve(*params->Curves(i), kCurveNames[i], transfer);
        MinMaxCurveRefreshPolynomialBit(*params->Curves(i));
    }
}

void ParticleSystemForceField::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void ParticleSystemForceField::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void ParticleSystemForceField::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ParticleSystemForceField::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void ParticleSystemForceField::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    // Remapping may rewrite the reference in place, so it too needs an exclusive record; without
    // one the reference stays as it was.
    if (ForceFieldParams* params = EditParams())
        transfer.TransferReference(params->vectorField, 0);
}
