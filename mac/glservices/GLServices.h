#pragma once

// The shell's OpenGL services: the multi-threaded engine switch, the GL
// capabilities the port asks about, a saved-state bracket for drawing 2-D
// overlays over the game's context, full-screen movie playback through a
// rectangle texture, picture capture for the screenshot key, the default
// state records of the Direct3D layer and a rotation-matrix builder.

#include "mac/include/Direct3D9Types.h"
#include "platform/PlatformAGL.h"
#include "platform/PlatformGL.h"
#include "platform/PlatformSurface.h"

#include <cstdint>
#include <vector>

// ---- Multi-threaded engine ----------------------------------------------------------------

// Switches the multi-threaded GL engine of the current context as wanted and
// as the preference "VrelUseMTOpenGL" allows; returns whether it was on.
// False, changing nothing, on one processor, on an older system, or without
// a context that has such an engine, which no context here has.
bool SetMultithreadedGL(bool wanted, bool preferenceDefault);

// ---- Capabilities --------------------------------------------------------------------------

struct GLCapabilities {
    GLint maxTextureUnits = 8;
    bool vertexPrograms = false;
    bool fragmentPrograms = false;
    // Every one of the high-level shader extensions.
    bool shaderObjects = false;
};

// Read from the current context on first use and kept.
const GLCapabilities& GetGLCapabilities();

// The context's full-screen size, else the size of its drawable's port;
// 0 x 0 without a drawable.
void GetDrawableSize(AGLContext context, int* width, int* height);

// ---- Overlay bracket -------------------------------------------------------------------------

// Option bytes of BeginOverlay.
struct OverlayOptions {
    // Texture unit 0 modulates with no coordinate generation and an identity
    // texture matrix.
    bool resetTextureUnit = false;
    // Identity model-view and projection matrices.
    bool identityMatrices = false;
    // Pixel coordinates with the origin at the top left, over a viewport of
    // the whole width and height.
    bool pixelProjection = false;
};

struct OverlayBracket {
    GLint activeTexture = 0;
    int width = 0;
    int height = 0;
    OverlayOptions options;
    GLint textureUnits = 0;
    GLCapabilities capabilities;
};

// Saves the GL state and sets up plain 2-D drawing; EndOverlay restores it
// and frees the record.
OverlayBracket* BeginOverlay(int width, int height, const OverlayOptions& options, GLint textureUnits,
                             const GLCapabilities& capabilities);
void EndOverlay(OverlayBracket* bracket);

// ---- Movies ------------------------------------------------------------------------------------

// Where a picture of the given aspect sits, letterboxed, on a drawable.
struct LetterboxRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
LetterboxRect LetterboxMovie(float movieWidth, float movieHeight, float drawableWidth, float drawableHeight);

// Status results of movie playback.
constexpr int32_t kMovieParamErr = -50;
constexpr int32_t kMovieFileNotFound = -43;
constexpr int32_t kMovieBadFormat = -2048;

// Plays a movie file (Windows path) full screen on the current context
// until it ends, or until a key or button is released when skippable
// (*skipped is then set). 0, or the status of a failure.
int32_t PlayMovieFile(const char* path, bool* skipped, bool unskippable);

// ---- Capture --------------------------------------------------------------------------------------

// The bytes of a version-2 picture of the game's image: the back buffer of
// the current context (when there is one), else the port given, else the
// game window's; a zero size is the live display's (with a context) or the
// port's. Empty when there is nothing to capture.
std::vector<uint8_t> CapturePicture(nPlatform::Port* port, int width, int height);

// Hands the screenshot key its picture from CapturePicture.
void InstallScreenshotCapture();

// ---- Default state records of the Direct3D layer ---------------------------------------------------

// The GL texture targets a unit shadow tracks, in its order.
constexpr GLenum kShadowTargets[5] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
                                      GL_TEXTURE_RECTANGLE_EXT};

// One GL texture unit's environment, enables and bindings as the Direct3D
// layer last set them, so that unchanged state is not sent again.
struct TextureUnitShadow {
    // 0 or 1 per target of kShadowTargets.
    uint32_t enabled[5];
    GLuint bound[5];
    GLenum envMode;
    GLenum combineRGB;
    GLenum combineAlpha;
    GLenum sourceRGB[3];
    GLenum sourceAlpha[3];
    GLenum operandRGB[3];
    GLenum operandAlpha[3];
    GLint rgbScale;
    GLint alphaScale;
    // The D3DCOLOR last loaded as the environment colour.
    D3DCOLOR envColor;
    float lodBias;
    // Texture coordinate generation of S, T, R and Q.
    uint32_t genEnabled[4];
    GLenum genMode[4];
    // The eye and object planes of S, T, R and Q.
    float genPlanes[2][4][4];
};

// GL's initial values: nothing enabled or bound, GL_MODULATE, sources
// GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT, operands GL_SRC_COLOR, GL_SRC_COLOR,
// GL_SRC_ALPHA and GL_SRC_ALPHA, scales 1, eye-linear generation, planes
// S (1, 0, 0, 0) and T (0, 1, 0, 0), R and Q zero.
void InitTextureStageDefaults(TextureUnitShadow* shadow);
inline void InitTextureUnitShadow(TextureUnitShadow* shadow) { InitTextureStageDefaults(shadow); }

// The GL sampler parameters last given to a texture; GL's own initial values
// at first.
struct TextureSamplerCache {
    GLenum wrapS;
    GLenum wrapT;
    GLenum wrapR;
    GLenum magFilter;
    GLenum minFilter;
    float maxAnisotropy;
};

// GL_REPEAT three times, GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR and 1.0.
void InitSamplerDefaults(TextureSamplerCache* cache);
inline void InitTextureSamplerCache(TextureSamplerCache* cache) { InitSamplerDefaults(cache); }

// The Direct3D layer's render-state record in GL's terms, as 32-bit words in
// the layer's order; two of them are floats.
constexpr size_t kRenderStateDefaultWords = 52;
struct RenderStateDefaults {
    uint32_t words[kRenderStateDefaultWords];
};
void InitRenderStateDefaults(RenderStateDefaults* record);

// ---- Rotation ------------------------------------------------------------------------

// A rotation about the axis 'X', 'Y' or 'Z' (either case) by angle radians,
// for row vectors. Any other axis gives the identity.
D3DMATRIX RotationMatrix(char axis, float angle);
