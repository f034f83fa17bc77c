#pragma once

// The GL queries the adapter probe, the device and its diagnostics share.

#include "platform/PlatformGL.h"

#include <cstring>

// Whether an extension string names the extension (a substring test, as the
// extension switches have always been made).
inline bool HasGLExtension(const char* extensions, const char* name)
{
    return extensions && std::strstr(extensions, name) != nullptr;
}

inline GLint GLIntegerOf(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}
