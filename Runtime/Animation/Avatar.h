#pragma once
// The avatar asset: the stored description of a skeleton (and, for a humanoid, of its body bones) and the avatar
// constant built from it, which Animators evaluate with. A description that does not read leaves the avatar
// without a constant; Animators then evaluate as without an avatar.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Animation/AvatarDescription.h"
#include "Runtime/Animation/ControllerDependencies.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"

class Avatar : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Avatar)
public:
    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    void CleanupBeforeDestroy() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Takes the bytes as the avatar's description and rebuilds the constant from them; the Animators that use
    // the avatar hear "OnDidModifyAvatar". False (and no constant) when the bytes are refused.
    bool SetAvatarData(const uint8_t* bytes, size_t size);
    const dynamic_array<uint8_t>& GetAvatarData() const { return m_AvatarData; }
    stridel::AvatarConstant* GetConstant() const { return m_Constant; }
    // The Animators that evaluate with this avatar link here.
    ControllerUserList& GetUsers() { return m_Users; }

private:
    void RebuildConstant();
    void ReleaseConstant();
    void NotifyUsers();

    dynamic_array<uint8_t> m_AvatarData;
    std::unique_ptr<AvatarDescription> m_Description;
    stridel::AvatarConstant* m_Constant = nullptr;
    stridel::memory::HeapAllocator m_Heap{kMemAnimation};
    ControllerUserList m_Users{this};
};

// The avatar's constant, null for no avatar or one without a constant.
stridel::AvatarConstant* AvatarGetConstant(const Avatar* avatar);
// An avatar with a constant whose human description has a skeleton with nodes.
bool AvatarIsHuman(const Avatar* avatar);
