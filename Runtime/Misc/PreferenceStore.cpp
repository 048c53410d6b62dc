/*
 * Holds one process-wide table of preference functions, replaced whole by assignment.
 */
#include "Runtime/Misc/PreferenceStore.h"

namespace
{
PreferenceStore gStore;
}

const PreferenceStore& GetPreferenceStore()
{
    return gStore;
}

void SetPreferenceStore(const PreferenceStore& store)
{
    gStore = store;
}
