#include "platform/PlatformGL.h"

#include "platform/PlatformGLInternal.h"

#include <map>
#include <mutex>
#include <string>

namespace nPlatform {

// Declared for the tests in platform/tests/PlatformGLTestHooks.h.
typedef void (*GLCallObserver)(const char* name, void* context);

namespace {

struct GLCallState {
    GLEntryPoints calls;
    std::once_flag loaded;
    GLCallObserver observer = nullptr;
    void* observerContext = nullptr;
    // Strings a test gives glGetString instead of GL's.
    std::mutex stringsLock;
    std::map<GLenum, std::string> strings;
};

GLCallState& CallState()
{
    static GLCallState* const state = new GLCallState();
    return *state;
}

template <typename Pointer>
void Resolve(Pointer* pointer, void* (*lookup)(const char*), const char* name)
{
    *pointer = reinterpret_cast<Pointer>(lookup(name));
}

} // namespace

const GLEntryPoints& GLCalls()
{
    return CallState().calls;
}

void LoadGLCalls(void* (*lookup)(const char* name))
{
    GLCallState& state = CallState();
    std::call_once(state.loaded, [&state, lookup] {
        GLEntryPoints& calls = state.calls;
#define QM_GL_RESOLVE(result, name, parameters, arguments) Resolve(&calls.name, lookup, #name);
        QM_GL_PLAIN_CALLS(QM_GL_RESOLVE)
#undef QM_GL_RESOLVE
        Resolve(&calls.glGetString, lookup, "glGetString");
        Resolve(&calls.glDrawBuffer, lookup, "glDrawBuffer");
        Resolve(&calls.glReadBuffer, lookup, "glReadBuffer");
        Resolve(&calls.glPushAttrib, lookup, "glPushAttrib");
        Resolve(&calls.glPopAttrib, lookup, "glPopAttrib");
        Resolve(&calls.glGetIntegerv, lookup, "glGetIntegerv");
        Resolve(&calls.glPixelStorei, lookup, "glPixelStorei");
        Resolve(&calls.glTexParameteri, lookup, "glTexParameteri");
        Resolve(&calls.glHint, lookup, "glHint");
        Resolve(&calls.glGenFramebuffers, lookup, "glGenFramebuffers");
        Resolve(&calls.glDeleteFramebuffers, lookup, "glDeleteFramebuffers");
        Resolve(&calls.glBindFramebuffer, lookup, "glBindFramebuffer");
        Resolve(&calls.glFramebufferRenderbuffer, lookup, "glFramebufferRenderbuffer");
        Resolve(&calls.glGenRenderbuffers, lookup, "glGenRenderbuffers");
        Resolve(&calls.glDeleteRenderbuffers, lookup, "glDeleteRenderbuffers");
        Resolve(&calls.glBindRenderbuffer, lookup, "glBindRenderbuffer");
        Resolve(&calls.glRenderbufferStorage, lookup, "glRenderbufferStorage");
        Resolve(&calls.glCheckFramebufferStatus, lookup, "glCheckFramebufferStatus");
        Resolve(&calls.glBlitFramebuffer, lookup, "glBlitFramebuffer");
    });
}

void NoteGLCall(const char* name)
{
    const GLCallState& state = CallState();
    if (state.observer)
        state.observer(name, state.observerContext);
}

void SetGLCallObserverForTesting(GLCallObserver observer, void* context)
{
    GLCallState& state = CallState();
    state.observer = observer;
    state.observerContext = context;
}

void SetGLStringForTesting(GLenum name, const char* text)
{
    GLCallState& state = CallState();
    const std::lock_guard<std::mutex> hold(state.stringsLock);
    if (text)
        state.strings[name] = text;
    else
        state.strings.erase(name);
}

namespace {

// A test's string for name, or null.
const GLubyte* StringForTesting(GLenum name)
{
    GLCallState& state = CallState();
    const std::lock_guard<std::mutex> hold(state.stringsLock);
    const auto found = state.strings.find(name);
    return found == state.strings.end() ? nullptr : reinterpret_cast<const GLubyte*>(found->second.c_str());
}

} // namespace

} // namespace nPlatform

// ---- The calls ---------------------------------------------------------------------

#define QM_GL_DEFINE_CALL(result, name, parameters, arguments)                                                    \
    result name parameters                                                                                        \
    {                                                                                                             \
        nPlatform::NoteGLCall(#name);                                                                             \
        const auto entry = nPlatform::GLCalls().name;                                                             \
        /* A call before any context does nothing and answers zero. */                                            \
        if (!entry)                                                                                               \
            return static_cast<result>(0);                                                                        \
        return entry arguments;                                                                                   \
    }

QM_GL_PLAIN_CALLS(QM_GL_DEFINE_CALL)
#undef QM_GL_DEFINE_CALL

const GLubyte* glGetString(GLenum name)
{
    nPlatform::NoteGLCall("glGetString");
    if (const GLubyte* text = nPlatform::StringForTesting(name))
        return text;
    const auto entry = nPlatform::GLCalls().glGetString;
    return entry ? entry(name) : nullptr;
}

void glDrawBuffer(GLenum buffer)
{
    nPlatform::NoteGLCall("glDrawBuffer");
    if (nPlatform::SelectContextDrawBuffer(buffer))
        return;
    if (const auto entry = nPlatform::GLCalls().glDrawBuffer)
        entry(buffer);
}

void glReadBuffer(GLenum buffer)
{
    nPlatform::NoteGLCall("glReadBuffer");
    if (nPlatform::SelectContextReadBuffer(buffer))
        return;
    if (const auto entry = nPlatform::GLCalls().glReadBuffer)
        entry(buffer);
}

void glPushAttrib(GLbitfield mask)
{
    nPlatform::NoteGLCall("glPushAttrib");
    if (const auto entry = nPlatform::GLCalls().glPushAttrib)
        entry(mask);
    nPlatform::PushContextBuffers(mask);
}

void glPopAttrib()
{
    nPlatform::NoteGLCall("glPopAttrib");
    if (const auto entry = nPlatform::GLCalls().glPopAttrib)
        entry();
    nPlatform::PopContextBuffers();
}

void glGetIntegerv(GLenum name, GLint* values)
{
    nPlatform::NoteGLCall("glGetIntegerv");
    if (nPlatform::AnswerContextBufferQuery(name, values))
        return;
    if (const auto entry = nPlatform::GLCalls().glGetIntegerv)
        entry(name, values);
    else
        *values = 0;
}

void glPixelStorei(GLenum name, GLint value)
{
    nPlatform::NoteGLCall("glPixelStorei");
    if (name == GL_UNPACK_CLIENT_STORAGE_APPLE)
        return;
    if (const auto entry = nPlatform::GLCalls().glPixelStorei)
        entry(name, value);
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    nPlatform::NoteGLCall("glTexParameteri");
    if (name == GL_TEXTURE_STORAGE_HINT_APPLE)
        return;
    if (const auto entry = nPlatform::GLCalls().glTexParameteri)
        entry(target, name, value);
}

void glHint(GLenum target, GLenum mode)
{
    nPlatform::NoteGLCall("glHint");
    if (target == GL_TRANSFORM_HINT_APPLE)
        return;
    if (const auto entry = nPlatform::GLCalls().glHint)
        entry(target, mode);
}

void glBufferParameteriAPPLE(GLenum /*target*/, GLenum /*name*/, GLint /*value*/)
{
    nPlatform::NoteGLCall("glBufferParameteriAPPLE");
}

void glFlushMappedBufferRangeAPPLE(GLenum /*target*/, GLintptr /*offset*/, GLsizeiptr /*size*/)
{
    nPlatform::NoteGLCall("glFlushMappedBufferRangeAPPLE");
}
