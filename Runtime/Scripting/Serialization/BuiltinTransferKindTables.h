#pragma once
// The table builders of the binary read, binary write and type-tree kinds, and the row classes they share.
#include <utility>

#include "Runtime/Scripting/Serialization/BuiltinTypeRows.h"
#include "Runtime/Scripting/Serialization/TransferCommands.h"

void InitStreamReadKindTable(TransferKindTable& table);
void InitStreamWriteKindTable(TransferKindTable& table);
void InitTypeTreeKindTable(TransferKindTable& table);
void InitReferenceRemapKindTable(TransferKindTable& table);
void InitConvertingReadKindTable(TransferKindTable& table);

// The managed class of a row, or null when this build does not have it.
ScriptingClassPtr GetBuiltinRowClass(int row);

// The functions one kind gives a row.
struct RowFunctions
{
    TransferCommandFunction single;
    TransferCommandFunction array;
    TransferCommandFunction fixedBuffer;
};

// Clears the table and appends every row with the functions makeRow<Row>() gives it.
template<class TMakeRow>
void FillBuiltinRows(TransferKindTable& table, TMakeRow makeRow);

void ClearTransferKindTable(TransferKindTable& table);
void AppendBuiltinTypeEntry(TransferKindTable& table, const BuiltinTypeEntry& entry);

template<class TMakeRow>
void FillBuiltinRows(TransferKindTable& table, TMakeRow makeRow)
{
    ClearTransferKindTable(table);
    [&]<int... Rows>(std::integer_sequence<int, Rows...>) {
        (([&] {
            const BuiltinTypeRow& info = GetBuiltinTypeRow(Rows);
            const RowFunctions functions = makeRow.template operator()<Rows>();
            BuiltinTypeEntry entry;
            entry.Class = GetBuiltinRowClass(Rows);
            entry.SingleFunction = functions.single;
            entry.ArrayElementFunction = functions.array;
            entry.FixedBufferFunction = info.fixedBuffer ? functions.fixedBuffer : nullptr;
            entry.MetaFlags = info.metaFlags;
            entry.HasReferences = info.hasReferences;
            AppendBuiltinTypeEntry(table, entry);
        }()), ...);
    }(std::make_integer_sequence<int, kBuiltinTypeRowCount>());
}
