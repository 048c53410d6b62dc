// The avatar asset: its stored form is the name, then the description's bytes as one typeless block.
#include "Runtime/Animation/Avatar.h"

#include <cstring>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"

// Keeps the stored bytes as the source of truth and the constant as something derived from them.
// Setting data and both reading transfers follow one path: users are told first, the bytes are
// replaced, then RebuildConstant unpacks them into a description and builds the constant over it.
// The constant points into that description, so the two are created, kept and freed together. The
// writing transfer stores only the bytes.
ORVAN_IMPLEMENT_CLASS(Avatar, nullptr, nullptr, nullptr)

namespace avatar_asset_detail
{
constexpr const char* kAvatarDataField = "m_AvatarData";
}

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_AvatarData(kMemAnimation)
{
}

Avatar::~Avatar()
{
    ReleaseConstant();
}

void Avatar::CleanupBeforeDestroy()
{
    // The users drop what they bound through the constant before it goes.
    NotifyUsers();
    m_Users.Clear();
    ReleaseConstant();
    NamedObject::CleanupBeforeDestroy();
}

// The constant goes first because it points into the description's arrays. Both members end up
// null, so the destructor can run this again after CleanupBeforeDestroy.
void Avatar::ReleaseConstant()
{
    stridel::FreeAvatarConstant(m_Constant, m_Heap);
    m_Constant = nullptr;
    m_Description.reset();
}

void Avatar::RebuildConstant()
{
    ReleaseConstant();
    if (m_AvatarData.empty())
        return;
    // The description is on the heap, so moving the pointer into m_Description leaves its address,
    // and the constant's pointers into it, unchanged. If unpacking or building fails, the local is
    // dropped and the avatar has neither.
    auto description = std::make_unique<AvatarDescription>();
    if (!UnpackAvatarDescription(m_AvatarData.data(), m_AvatarData.size(), *description))
        return;
    m_Constant = BuildAvatarConstantFromDescription(*description, m_Heap);
    if (m_Constant != nullptr)
        m_Description = std::move(description);
}

void Avatar::NotifyUsers()
{
    m_Users.ForEachUserFromLast([](Object* user) {
        if (user == nullptr)
            return;
        MessageData data;
        SendMessageToObject(*user, kOnDidModifyAvatar, data);
    });
}

bool Avatar::SetAvatarData(const uint8_t* bytes, size_t size)
{
    // The users let go of the old constant before it is freed.
    NotifyUsers();
    // The old array is cleared before bytes is read, so bytes must not point into it. Refused
    // bytes stay stored and are written out again by TransferWrite; size 0 leaves no data and
    // returns false.
    m_AvatarData.clear();
    if (size != 0)
    {
        m_AvatarData.resize_uninitialized(size);
        std::memcpy(m_AvatarData.data(), bytes, size);
    }
    RebuildConstant();
    return m_Constant != nullptr;
}

void Avatar::TransferWrite(StreamWriteTransfer& transfer)
{
    using namespace avatar_asset_detail;
    NamedObject::TransferWrite(transfer);
    int32_t count = static_cast<int32_t>(m_AvatarData.size());
    TransferTypeless(transfer, kAvatarDataField, count);
    TransferTypelessData(transfer, count, m_AvatarData.data());
}

void Avatar::TransferRead(StreamReadTransfer& transfer)
{
    using namespace avatar_asset_detail;
    NamedObject::TransferRead(transfer);
    int32_t count = 0;
    TransferTypeless(transfer, kAvatarDataField, count);
    // A failure this early returns before the users are told, so the old bytes and constant stay
    // in use.
    if (transfer.HadError())
        return;
    NotifyUsers();
    m_AvatarData.resize_uninitialized(static_cast<size_t>(count));
    TransferTypelessData(transfer, count, m_AvatarData.data());
    if (transfer.HadError())
    {
        // The array may be only partly filled here, so it is emptied and the old constant, which
        // no longer matches it, is freed too.
        m_AvatarData.clear();
        ReleaseConstant();
        return;
    }
    RebuildConstant();
}

void Avatar::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    using namespace avatar_asset_detail;
    NamedObject::TransferTypeTree(transfer);
    int32_t count = 0;
    TransferTypeless(transfer, kAvatarDataField, count);
    // Only the layout is being described, so no bytes are passed.
    TransferTypelessData(transfer, 0, nullptr);
}

void Avatar::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    using namespace avatar_asset_detail;
    NamedObject::TransferConvertingRead(transfer);
    int32_t count = 0;
    TransferTypeless(transfer, kAvatarDataField, count);
    // As in TransferRead, the users are told while the old constant still exists, and the rebuild
    // waits until the new bytes are in place.
    NotifyUsers();
    m_AvatarData.resize_uninitialized(static_cast<size_t>(count));
    TransferTypelessData(transfer, count, m_AvatarData.data());
    RebuildConstant();
}

stridel::AvatarConstant* AvatarGetConstant(const Avatar* avatar)
{
    return avatar != nullptr ? avatar->GetConstant() : nullptr;
}

bool AvatarIsHuman(const Avatar* avatar)
{
    return stridel::AvatarIsHuman(AvatarGetConstant(avatar));
}
