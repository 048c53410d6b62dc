#pragma once
// The stored form of a controller constant ("m_Controller" of an animator controller): every record's fields in
// declaration order, counts as 32-bit integers, an OffsetPtr's target in place of the pointer, pads at the
// records' align points. Reads go into the controller's chained allocator after one reservation of the stored
// "m_ControllerSize", so a correct size gives one block holding the whole constant.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;

namespace stridel
{
// A null root, and null records where the stream has one, are first allocated with their defaults from alloc
// (and stay there); a root that cannot be allocated is written as a default record.
void TransferControllerConstantBinaryWrite(ControllerConstant*& root, StreamWriteTransfer& transfer, RuntimeBaseAllocator& alloc);

// Reserves controllerSize bytes (nothing for 0) when there is no root yet, allocates the root, then reads the
// constant (an existing root is read in place). Null, with the error logged, when the size or a count cannot
// fit in the stream or an allocation fails. The caller checks what it read (CheckControllerConstant) once it
// knows its clip count, before anything evaluates it.
ControllerConstant* TransferControllerConstantBinaryRead(ControllerConstant* root, StreamReadTransfer& transfer, uint32_t controllerSize,
    memory::ChainedAllocator& alloc);

// The nodes below the current "m_Controller" field.
void TransferControllerConstantTypeTree(TypeTreeBuilderTransfer& transfer);

// Reads the current "m_Controller" field by names, converting older layouts; reserves as the binary read.
// Null (error logged) on the same faults; checked by the caller as the binary read.
ControllerConstant* TransferControllerConstantConvertingRead(ControllerConstant* root, ConvertingReadTransfer& transfer,
    uint32_t controllerSize, memory::ChainedAllocator& alloc);

// The bytes one block must hold for the constant as a binary read lays it out: what a controller built in
// memory stores as its "m_ControllerSize".
size_t MeasureControllerConstant(ControllerConstant& root);

// Largest "m_ControllerSize" a stream with bytesLeft bytes can describe: no record of the block takes more than
// eight times its stream bytes, plus the root's own.
size_t LargestControllerSize(size_t bytesLeft);
}
