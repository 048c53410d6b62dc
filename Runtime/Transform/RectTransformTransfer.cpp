// The stored fields of a RectTransform, after the Transform's: "m_AnchorMin", "m_AnchorMax",
// "m_AnchoredPosition", "m_SizeDelta", "m_Pivot", each a Vector2f of floats "x" and "y". Every
// read marks the rectangle for recomputation.
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace UI
{
namespace
{
// One field list serves writing, both kinds of read and the type tree, so the names and their
// order agree in all four. Adding, renaming or moving a field here changes the stored layout for
// all of them at once.
template<class TTransfer>
void TransferRectFields(TTransfer& transfer, Vector2f& anchorMin, Vector2f& anchorMax, Vector2f& anchoredPosition,
    Vector2f& sizeDelta, Vector2f& pivot)
{
    TransferVector2f(transfer, anchorMin, "m_AnchorMin");
    TransferVector2f(transfer, anchorMax, "m_AnchorMax");
    TransferVector2f(transfer, anchoredPosition, "m_AnchoredPosition");
    TransferVector2f(transfer, sizeDelta, "m_SizeDelta");
    TransferVector2f(transfer, pivot, "m_Pivot");
}
}

void RectTransform::TransferWrite(StreamWriteTransfer& transfer)
{
    // The base fields come first here and in the other three methods; a stream written in this
    // order must be read back in the same order.
    Transform::TransferWrite(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
}

void RectTransform::TransferRead(StreamReadTransfer& transfer)
{
    Transform::TransferRead(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
    m_RectDirty = 1;
    NoteTransformPlacementChanged();
}

void RectTransform::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Transform::TransferTypeTree(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
}

void RectTransform::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Transform::TransferConvertingRead(transfer);
    TransferRectFields(transfer, m_AnchorMin, m_AnchorMax, m_AnchoredPosition, m_SizeDelta, m_Pivot);
    // As in TransferRead, this comes after the fields are filled in. The write and type tree
    // methods leave the mark alone, since they load no new values.
    m_RectDirty = 1;
    NoteTransformPlacementChanged();
}
}
