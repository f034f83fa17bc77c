#include "YXFrame/SceneDB/YXSceneGraph/YXSceneDBAnim/AnimNames.h"

#include "YXFrame/Dranny/Base/JBHash.h"

#include <cstring>

namespace nYXSceneDBAnim {

uint32_t HashNameNoCase(const char* name)
{
    if (!name || name[0] == '\0') {
        return 0;
    }
    return JBHashStringCRC32(name, true);
}

cJBString MirrorName(const char* name)
{
    if (!name || std::strlen(name) < 2 || name[1] != '_' || (name[0] != 'l' && name[0] != 'r')) {
        return cJBString(name ? name : "");
    }
    cJBString mirrored(name[0] == 'l' ? "r" : "l");
    mirrored.Append(name + 1);
    return mirrored;
}

} // namespace nYXSceneDBAnim
