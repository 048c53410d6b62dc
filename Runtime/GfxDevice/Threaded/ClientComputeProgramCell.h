#pragma once
// The handle the device client gives out for a compute program: a cell that the worker fills in
// with the real program once it has made it.
class ComputeProgram;

struct ClientComputeProgramCell
{
    ComputeProgram* real = nullptr;
};

inline ClientComputeProgramCell* ComputeCellOf(ComputeProgram* handle) { return reinterpret_cast<ClientComputeProgramCell*>(handle); }
inline ComputeProgram* ComputeHandleOf(ClientComputeProgramCell* cell) { return reinterpret_cast<ComputeProgram*>(cell); }
