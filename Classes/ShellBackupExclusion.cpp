#include "Classes/ShellBackupExclusion.h"

#include "Host/Foundation/ExtendedAttributes.h"

namespace
{
constexpr const char* kBackupAttribute = "com.apple.MobileBackup";
}

bool ShellSetExcludeFromBackup(const char* path, bool exclude)
{
    if (!path)
        return false;
    const int result = exclude ? host::foundation::SetExtendedAttribute(path, kBackupAttribute, {1})
                               : host::foundation::RemoveExtendedAttribute(path, kBackupAttribute);
    return result == 0;
}
