#include "mac/glservices/GLServices.h"

#include "platform/PlatformSystemInfo.h"

#include <cstring>
#include <mutex>

bool SetMultithreadedGL(bool /*wanted*/, bool /*preferenceDefault*/)
{
    if (nPlatform::ProcessorCount() <= 1)
        return false;
    // The engine is a property of the original platform's own context type;
    // the contexts made here (EGL or SDL) have none, so there is nothing to
    // read or switch.
    return false;
}

namespace {

bool ExtensionListed(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const size_t length = std::strlen(name);
    for (const char* found = std::strstr(extensions, name); found; found = std::strstr(found + 1, name)) {
        const bool startsWord = found == extensions || found[-1] == ' ';
        const bool endsWord = found[length] == ' ' || found[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

const GLCapabilities& GetGLCapabilities()
{
    static GLCapabilities capabilities;
    static std::once_flag computed;
    std::call_once(computed, [] {
        GLint units = 8;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        capabilities.maxTextureUnits = units;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        capabilities.vertexPrograms = ExtensionListed(extensions, "GL_ARB_vertex_program");
        capabilities.fragmentPrograms = ExtensionListed(extensions, "GL_ARB_fragment_program");
        capabilities.shaderObjects = ExtensionListed(extensions, "GL_ARB_shading_language_100") &&
                                     ExtensionListed(extensions, "GL_ARB_shader_objects") &&
                                     ExtensionListed(extensions, "GL_ARB_fragment_shader") &&
                                     ExtensionListed(extensions, "GL_ARB_vertex_shader");
    });
    return capabilities;
}

void GetDrawableSize(AGLContext context, int* width, int* height)
{
    GLint fullScreen[4] = {};
    aglGetInteger(context, AGL_FULLSCREEN, fullScreen);
    if (fullScreen[0] != 0) {
        *width = fullScreen[0];
        *height = fullScreen[1];
        return;
    }
    const AGLDrawable drawable = context ? aglGetDrawable(context) : nullptr;
    if (!drawable) {
        *width = 0;
        *height = 0;
        return;
    }
    const nPlatform::Bounds bounds = drawable->PortBounds();
    *width = bounds.Width();
    *height = bounds.Height();
}

OverlayBracket* BeginOverlay(int width, int height, const OverlayOptions& options, GLint textureUnits,
                             const GLCapabilities& capabilities)
{
    auto* bracket = new OverlayBracket;
    bracket->width = width;
    bracket->height = height;
    bracket->options = options;
    bracket->textureUnits = textureUnits;
    bracket->capabilities = capabilities;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &bracket->activeTexture);
    glPushAttrib(0xFFFFF);

    for (GLint unit = textureUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        for (const GLenum target : kShadowTargets)
            glDisable(target);
    }
    if (options.resetTextureUnit) {
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        for (GLenum coordinate = GL_TEXTURE_GEN_S; coordinate <= GL_TEXTURE_GEN_Q; ++coordinate)
            glDisable(coordinate);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
    }
    const GLenum offCapabilities[] = {GL_FOG,          GL_LIGHTING,     GL_DEPTH_TEST, GL_ALPHA_TEST, GL_BLEND,
                                      GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE,  GL_COLOR_SUM};
    for (const GLenum capability : offCapabilities)
        glDisable(capability);
    if (capabilities.vertexPrograms)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    if (capabilities.fragmentPrograms)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    if (capabilities.shaderObjects)
        glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    if (options.identityMatrices || options.pixelProjection) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    if (options.pixelProjection && width > 0 && height > 0) {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        glScalef(2.0f / w, -2.0f / h, 1.0f);
        glTranslatef(-w / 2.0f, -h / 2.0f, 0.0f);
        glViewport(0, 0, width, height);
    }
    return bracket;
}

void EndOverlay(OverlayBracket* bracket)
{
    if (!bracket)
        return;
    if (bracket->options.identityMatrices || bracket->options.pixelProjection) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    if (bracket->options.resetTextureUnit) {
        glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(bracket->activeTexture));
    const GLint unit = bracket->activeTexture - static_cast<GLint>(GL_TEXTURE0);
    if (bracket->options.resetTextureUnit && unit < bracket->textureUnits)
        glClientActiveTexture(static_cast<GLenum>(bracket->activeTexture));
    delete bracket;
}

LetterboxRect LetterboxMovie(float movieWidth, float movieHeight, float drawableWidth, float drawableHeight)
{
    LetterboxRect rect;
    if (movieWidth <= 0 || movieHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
        return rect;
    const float aspect = movieWidth / movieHeight;
    if (aspect >= drawableWidth / drawableHeight) {
        rect.width = drawableWidth;
        rect.height = drawableWidth / aspect;
        rect.top = (drawableHeight - rect.height) / 2.0f;
    } else {
        rect.height = drawableHeight;
        rect.width = drawableHeight * aspect;
        rect.left = (drawableWidth - rect.width) / 2.0f;
    }
    return rect;
}
