// The stored form: four floats after the (empty) base, in this order, without padding.
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// Each name is used twice: by TransferSettings and by the converting read. Renaming one also
// changes the type tree, and the converting read then asks stored data for the new name.
constexpr const char* kFixedTimestepName = "Fixed Timestep";
constexpr const char* kMaximumTimestepName = "Maximum Allowed Timestep";
constexpr const char* kTimeScaleName = "m_TimeScale";
constexpr const char* kMaximumParticleTimestepName = "Maximum Particle Timestep";

// Write, plain read and type tree share this one sequence, so they cannot drift apart. Counted
// from the end of the base data, the values lie at byte offsets 0, 4, 8 and 12; swapping two calls
// would swap the values of data already stored.
template<class TTransfer, class TTime>
void TransferSettings(TTransfer& transfer, TTime& fixedTimestep, TTime& maximumTimestep, TTime& timeScale, TTime& particleTimestep)
{
    transfer.Transfer(fixedTimestep, kFixedTimestepName);
    transfer.Transfer(maximumTimestep, kMaximumTimestepName);
    transfer.Transfer(timeScale, kTimeScaleName);
    transfer.Transfer(particleTimestep, kMaximumParticleTimestepName);
}
}

void TimeManager::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    // Of m_FixedTime only deltaTime is transferred; its other state is not part of the stored
    // form.
    TransferSettings(transfer, m_FixedTime.deltaTime, m_MaximumTimestep, m_TimeScale, m_MaximumParticleTimestep);
}

void TimeManager::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferSettings(transfer, m_FixedTime.deltaTime, m_MaximumTimestep, m_TimeScale, m_MaximumParticleTimestep);
}

void TimeManager::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferSettings(transfer, m_FixedTime.deltaTime, m_MaximumTimestep, m_TimeScale, m_MaximumParticleTimestep);
}

void TimeManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    // This path does not use TransferSettings, because each value is requested by name and stored
    // type instead of being taken from a fixed position.
    GlobalGameManager::TransferConvertingRead(transfer);
    // A field the stored data lacks keeps its value.
    transfer_detail::ReadStoredValue(transfer, kFixedTimestepName, "float", m_FixedTime.deltaTime);
    transfer_detail::ReadStoredValue(transfer, kMaximumTimestepName, "float", m_MaximumTimestep);
    transfer_detail::ReadStoredValue(transfer, kTimeScaleName, "float", m_TimeScale);
    transfer_detail::ReadStoredValue(transfer, kMaximumParticleTimestepName, "float", m_MaximumParticleTimestep);
}
