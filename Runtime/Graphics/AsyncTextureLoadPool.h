#pragma once
// The pool of load records: 32 made at start-up so that loads allocate nothing; more are made when
// all are in use and kept afterwards. Any thread may take and give back records.
#include <cstddef>

struct AsyncTextureLoadRecord;

// A record with empty strings, cleared image sets, job kind 0 and no owner.
AsyncTextureLoadRecord* AcquireAsyncTextureLoadRecord();
void ReleaseAsyncTextureLoadRecord(AsyncTextureLoadRecord* record);
// Records owned by the pool, free or in use.
size_t GetAsyncTextureLoadRecordCount();
