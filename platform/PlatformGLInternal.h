#pragma once

// What the GL call table (PlatformGL.cpp) and the contexts (PlatformAGL.cpp)
// share, and the renderer a test puts in place of the machine's. Only the
// tests set renderers (through platform/tests/PlatformGLTestHooks.h), so the
// layers above never see these types.

#include "platform/PlatformGL.h"

#include <cstdint>
#include <vector>

namespace nPlatform {

// One renderer of a display, as renderer queries and pixel format choice
// see it. The default is the one renderer every display has: accelerated,
// an id that names no particular maker's hardware, 256 MB of video and
// texture memory, depth buffers of 32, 24 and 16 bits, two auxiliary
// buffers, no multisampling.
struct RendererForTesting {
    GLint rendererID = 0x00030000;
    bool accelerated = true;
    GLint videoMemory = 256 * 1024 * 1024;
    GLint textureMemory = 256 * 1024 * 1024;
    std::vector<GLint> depthSizes{32, 24, 16};
    GLint maxAuxBuffers = 2;
    GLint maxSamples = 0;
};

// The GL entry points the platform calls itself, beside those of the plain
// calls: null until a context has been made.
struct GLEntryPoints {
#define QM_GL_ENTRY_POINT(result, name, parameters, arguments) result(*name) parameters = nullptr;
    QM_GL_PLAIN_CALLS(QM_GL_ENTRY_POINT)
#undef QM_GL_ENTRY_POINT
    const GLubyte* (*glGetString)(GLenum) = nullptr;
    void (*glDrawBuffer)(GLenum) = nullptr;
    void (*glReadBuffer)(GLenum) = nullptr;
    void (*glPushAttrib)(GLbitfield) = nullptr;
    void (*glPopAttrib)() = nullptr;
    void (*glGetIntegerv)(GLenum, GLint*) = nullptr;
    void (*glPixelStorei)(GLenum, GLint) = nullptr;
    void (*glTexParameteri)(GLenum, GLenum, GLint) = nullptr;
    void (*glHint)(GLenum, GLenum) = nullptr;
    void (*glGenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*glDeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*glBindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*glFramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    void (*glGenRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*glDeleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*glBindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*glRenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    GLenum (*glCheckFramebufferStatus)(GLenum) = nullptr;
    void (*glBlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;
};

// The process's entry points; the pointers do not depend on the context.
const GLEntryPoints& GLCalls();
// Fills the table from the backend's lookup, once; later calls do nothing.
void LoadGLCalls(void* (*lookup)(const char* name));

// Tells a test's observer of one call (see PlatformGLTestHooks.h).
void NoteGLCall(const char* name);

// The current context's side of the buffer calls. Each answers false when
// no context of ours is current or the buffer is not one of its buffers, and
// the caller then hands the call to GL unchanged.
bool SelectContextDrawBuffer(GLenum buffer);
bool SelectContextReadBuffer(GLenum buffer);
// Remembers the selection with the attribute stack, and puts it back.
void PushContextBuffers(GLbitfield mask);
void PopContextBuffers();
// GL_DRAW_BUFFER, GL_READ_BUFFER and GL_AUX_BUFFERS of the current context.
bool AnswerContextBufferQuery(GLenum name, GLint* value);

} // namespace nPlatform
