#pragma once
// Inside the client device's own operations: runs the call on the real device and returns when the
// client is not recording (direct mode, or the device lent out), or when it runs single-threaded.
#define ORVAN_CLIENT_DIRECT(call)   \
    do                              \
    {                               \
        if (!IsSerializing())       \
        {                           \
            GetRealDevice()->call;  \
            return;                 \
        }                           \
    } while (false)

#define ORVAN_CLIENT_DIRECT_UNLESS_THREADED(call) \
    do                                            \
    {                                             \
        if (!IsThreaded())                        \
        {                                         \
            GetRealDevice()->call;                \
            return;                               \
        }                                         \
    } while (false)

// The same for operations that are recorded when either a worker thread exists or the client
// records (a display list in inline mode).
#define ORVAN_CLIENT_DIRECT_UNLESS_QUEUED(call)        \
    do                                                \
    {                                                 \
        if (!IsThreaded() && !IsSerializing())        \
        {                                             \
            GetRealDevice()->call;                    \
            return;                                   \
        }                                             \
    } while (false)
