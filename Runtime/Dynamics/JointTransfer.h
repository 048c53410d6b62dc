#pragma once
// The joint's stored fields, written around a concrete joint's own: the connected body, the anchor and
// its auto-configure switch first; the break limits, switches and mass scales last.
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"

template<class TTransfer>
void Orvan::Joint::TransferJointHead(TTransfer& transfer)
{
    TransferPPtr(transfer, m_ConnectedBody, "m_ConnectedBody", "PPtr<Rigidbody>");
    TransferVector3f(transfer, m_Anchor, "m_Anchor");
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    TransferVector3f(transfer, m_ConnectedAnchor, "m_ConnectedAnchor", kHiddenInInspectorMeta);
}

template<class TTransfer>
void Orvan::Joint::TransferJointTail(TTransfer& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Transfer(m_EnablePreprocessing, "m_EnablePreprocessing");
    transfer.Align();
    transfer.Transfer(m_MassScale, "m_MassScale", kHiddenInInspectorMeta);
    transfer.Transfer(m_ConnectedMassScale, "m_ConnectedMassScale", kHiddenInInspectorMeta);
}
