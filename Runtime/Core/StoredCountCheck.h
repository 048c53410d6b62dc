#pragma once
// Binary readers take lengths and counts from the stream itself, so a damaged file could ask for
// any size. A count is accepted only when the elements it announces can still be in the stream.
#include <cstddef>
#include <cstdint>

// True when count is not negative and count × minimumElementBytes fits in bytesLeft.
bool StoredCountFits(int64_t count, size_t minimumElementBytes, size_t bytesLeft);

// Checks a count just read from transfer's stream against the bytes left in it. A count that
// cannot fit means the data is damaged: the transfer's reader is marked failed (it logs the
// corruption message naming the file and gives zeros from then on) and false is returned.
template<class TTransfer>
bool CheckStoredCount(TTransfer& transfer, int64_t count, size_t minimumElementBytes)
{
    if (StoredCountFits(count, minimumElementBytes, transfer.BytesLeft()))
        return true;
    transfer.MarkFailed();
    return false;
}
