#pragma once
// The clip constant's stored form as a type tree, and the converting read of stored data whose type tree differs
// (older versions, other layouts): fields are found by name, absent ones keep their defaults, and the
// conversions of versions 1 and 2 of the constant and version 1 of its pose apply. The result goes into the
// clip's chained allocator after the reservation, and is checked like a binary read.
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;

namespace stridel
{
void TransferClipMuscleConstantTypeTree(TypeTreeBuilderTransfer& transfer);
ClipMuscleConstant* TransferClipMuscleConstantConvertingRead(ConvertingReadTransfer& transfer, uint32_t muscleClipSize,
    memory::ChainedAllocator& alloc, int32_t clipInstanceID = 0);
}
