#pragma once

// OpenGL as the layers above call it: our own declarations of the GL types,
// the enumerants and the calls they make. Every call goes through a table of
// entry points fetched from the GL library once a context has been made
// current (PlatformAGL.h); before that, calls do nothing and queries answer
// zero.
//
// The calls are those of the compatibility profile under their published
// names, with four exceptions that make the AGL stand-in's buffers look like
// the buffers of a window: glDrawBuffer and glReadBuffer of GL_BACK,
// GL_FRONT, GL_AUX0 and GL_AUX1 select the context's framebuffer objects,
// glPushAttrib and glPopAttrib keep that selection with the attribute stack,
// and glGetIntegerv answers GL_DRAW_BUFFER, GL_READ_BUFFER and
// GL_AUX_BUFFERS with the buffers as the caller named them. Calls and
// parameters of the original platform's own extensions (client storage,
// storage hints, the transform hint) are accepted and dropped.

#include <cstddef>
#include <cstdint>

typedef uint32_t GLenum;
typedef uint32_t GLbitfield;
typedef uint32_t GLuint;
typedef int32_t GLint;
typedef int32_t GLsizei;
typedef uint8_t GLboolean;
typedef int8_t GLbyte;
typedef uint8_t GLubyte;
typedef int16_t GLshort;
typedef uint16_t GLushort;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef char GLchar;
typedef void GLvoid;
typedef intptr_t GLintptr;
typedef intptr_t GLsizeiptr;

// ---- Enumerants ------------------------------------------------------------------

constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;

// Strings.
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

// Buffers.
constexpr GLenum GL_NONE = 0;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_AUX0 = 0x0409;
constexpr GLenum GL_AUX1 = 0x040A;
constexpr GLenum GL_AUX_BUFFERS = 0x0C00;
constexpr GLenum GL_DRAW_BUFFER = 0x0C01;
constexpr GLenum GL_READ_BUFFER = 0x0C02;
constexpr GLenum GL_COLOR = 0x1800;
constexpr GLenum GL_DEPTH = 0x1801;
constexpr GLenum GL_STENCIL = 0x1802;

// Attribute and clear bits.
constexpr GLbitfield GL_CURRENT_BIT = 0x00000001;
constexpr GLbitfield GL_ENABLE_BIT = 0x00002000;
constexpr GLbitfield GL_PIXEL_MODE_BIT = 0x00000020;
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield GL_VIEWPORT_BIT = 0x00000800;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;
constexpr GLbitfield GL_SCISSOR_BIT = 0x00080000;
constexpr GLbitfield GL_ALL_ATTRIB_BITS = 0x000FFFFF;

// Capabilities and their state.
constexpr GLenum GL_FOG = 0x0B60;
constexpr GLenum GL_LIGHTING = 0x0B50;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_STENCIL_TEST = 0x0B90;
constexpr GLenum GL_NORMALIZE = 0x0BA1;
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_DITHER = 0x0BD0;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
constexpr GLenum GL_MULTISAMPLE = 0x809D;
constexpr GLenum GL_DEPTH_WRITEMASK = 0x0B72;
constexpr GLenum GL_DEPTH_CLEAR_VALUE = 0x0B73;
constexpr GLenum GL_STENCIL_WRITEMASK = 0x0B98;
constexpr GLenum GL_STENCIL_CLEAR_VALUE = 0x0B91;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_COLOR_WRITEMASK = 0x0C23;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_SCISSOR_BOX = 0x0C10;
constexpr GLenum GL_DEPTH_RANGE = 0x0B70;
constexpr GLenum GL_DEPTH_BITS = 0x0D56;
constexpr GLenum GL_STENCIL_BITS = 0x0D57;
constexpr GLenum GL_ZOOM_X = 0x0D16;
constexpr GLenum GL_ZOOM_Y = 0x0D17;
constexpr GLenum GL_CURRENT_RASTER_POSITION = 0x0B07;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum GL_MAX_LIGHTS = 0x0D31;
constexpr GLenum GL_MAX_TEXTURE_UNITS = 0x84E2;
constexpr GLenum GL_MAX_ELEMENTS_VERTICES = 0x80E8;
constexpr GLenum GL_MAX_ELEMENTS_INDICES = 0x80E9;
constexpr GLenum GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FF;
constexpr GLenum GL_ACTIVE_TEXTURE = 0x84E0;
constexpr GLenum GL_CLIENT_ACTIVE_TEXTURE = 0x84E1;

// Stencil.
constexpr GLenum GL_KEEP = 0x1E00;
constexpr GLenum GL_REPLACE = 0x1E01;
constexpr GLenum GL_INCR = 0x1E02;
constexpr GLenum GL_DECR = 0x1E03;
constexpr GLenum GL_INVERT = 0x150A;

// Comparisons.
constexpr GLenum GL_NEVER = 0x0200;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_EQUAL = 0x0202;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_GREATER = 0x0204;
constexpr GLenum GL_NOTEQUAL = 0x0205;
constexpr GLenum GL_GEQUAL = 0x0206;
constexpr GLenum GL_ALWAYS = 0x0207;
constexpr GLenum GL_ALPHA_TEST_FUNC = 0x0BC1;
constexpr GLenum GL_ALPHA_TEST_REF = 0x0BC2;

// Blending.
constexpr GLenum GL_ZERO = 0;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_COLOR = 0x0300;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_DST_ALPHA = 0x0304;
constexpr GLenum GL_ONE_MINUS_DST_ALPHA = 0x0305;
constexpr GLenum GL_DST_COLOR = 0x0306;
constexpr GLenum GL_ONE_MINUS_DST_COLOR = 0x0307;
constexpr GLenum GL_SRC_ALPHA_SATURATE = 0x0308;
constexpr GLenum GL_BLEND_DST = 0x0BE0;
constexpr GLenum GL_BLEND_SRC = 0x0BE1;

// Faces.
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_CCW = 0x0901;

// Matrices.
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_TEXTURE = 0x1702;
constexpr GLenum GL_MATRIX_MODE = 0x0BA0;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
constexpr GLenum GL_TEXTURE_MATRIX = 0x0BA8;

// Lights, material and texture coordinate generation.
constexpr GLenum GL_LIGHT0 = 0x4000;
constexpr GLenum GL_AMBIENT = 0x1200;
constexpr GLenum GL_DIFFUSE = 0x1201;
constexpr GLenum GL_SPECULAR = 0x1202;
constexpr GLenum GL_POSITION = 0x1203;
constexpr GLenum GL_SPOT_DIRECTION = 0x1204;
constexpr GLenum GL_SPOT_EXPONENT = 0x1205;
constexpr GLenum GL_SPOT_CUTOFF = 0x1206;
constexpr GLenum GL_CONSTANT_ATTENUATION = 0x1207;
constexpr GLenum GL_LINEAR_ATTENUATION = 0x1208;
constexpr GLenum GL_QUADRATIC_ATTENUATION = 0x1209;
constexpr GLenum GL_EMISSION = 0x1600;
constexpr GLenum GL_SHININESS = 0x1601;
constexpr GLenum GL_S = 0x2000;
constexpr GLenum GL_T = 0x2001;
constexpr GLenum GL_R = 0x2002;
constexpr GLenum GL_Q = 0x2003;
constexpr GLenum GL_TEXTURE_GEN_MODE = 0x2500;
constexpr GLenum GL_EYE_PLANE = 0x2502;
constexpr GLenum GL_NORMAL_MAP = 0x8511;
constexpr GLenum GL_REFLECTION_MAP = 0x8512;

// Fog and lighting.
constexpr GLenum GL_FOG_START = 0x0B63;
constexpr GLenum GL_FOG_END = 0x0B64;
constexpr GLenum GL_FOG_DENSITY = 0x0B62;
constexpr GLenum GL_LIGHT_MODEL_AMBIENT = 0x0B53;

// Hints.
constexpr GLenum GL_DONT_CARE = 0x1100;
constexpr GLenum GL_FASTEST = 0x1101;
constexpr GLenum GL_NICEST = 0x1102;
constexpr GLenum GL_FOG_HINT = 0x0C54;
constexpr GLenum GL_MULTISAMPLE_FILTER_HINT_NV = 0x8534;
constexpr GLenum GL_TRANSFORM_HINT_APPLE = 0x85B1;

// Pixel transfer.
constexpr GLenum GL_UNPACK_ROW_LENGTH = 0x0CF2;
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ROW_LENGTH = 0x0D02;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_UNPACK_CLIENT_STORAGE_APPLE = 0x85B2;

// Data types and pixel formats.
constexpr GLenum GL_BYTE = 0x1400;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_SHORT = 0x1402;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_INT = 0x1404;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr GLenum GL_UNSIGNED_SHORT_5_5_5_1 = 0x8034;
constexpr GLenum GL_UNSIGNED_INT_8_8_8_8 = 0x8035;
constexpr GLenum GL_UNSIGNED_SHORT_5_6_5 = 0x8363;
constexpr GLenum GL_UNSIGNED_SHORT_4_4_4_4_REV = 0x8365;
constexpr GLenum GL_UNSIGNED_SHORT_1_5_5_5_REV = 0x8366;
constexpr GLenum GL_UNSIGNED_INT_8_8_8_8_REV = 0x8367;
constexpr GLenum GL_COLOR_INDEX = 0x1900;
constexpr GLenum GL_STENCIL_INDEX = 0x1901;
constexpr GLenum GL_DEPTH_COMPONENT = 0x1902;
constexpr GLenum GL_RED = 0x1903;
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_LUMINANCE = 0x1909;
constexpr GLenum GL_LUMINANCE_ALPHA = 0x190A;
constexpr GLenum GL_BGRA = 0x80E1;
constexpr GLenum GL_ALPHA8 = 0x803C;
constexpr GLenum GL_LUMINANCE8 = 0x8040;
constexpr GLenum GL_LUMINANCE8_ALPHA8 = 0x8045;
constexpr GLenum GL_RGB5 = 0x8050;
constexpr GLenum GL_RGB8 = 0x8051;
constexpr GLenum GL_RGBA4 = 0x8056;
constexpr GLenum GL_RGB5_A1 = 0x8057;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_COLOR_INDEX8_EXT = 0x80E5;
constexpr GLenum GL_COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1;
constexpr GLenum GL_COMPRESSED_RGBA_S3TC_DXT3_EXT = 0x83F2;
constexpr GLenum GL_COMPRESSED_RGBA_S3TC_DXT5_EXT = 0x83F3;

// Textures.
constexpr GLenum GL_TEXTURE_1D = 0x0DE0;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_TEXTURE_3D = 0x806F;
constexpr GLenum GL_TEXTURE_CUBE_MAP = 0x8513;
constexpr GLenum GL_TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
constexpr GLenum GL_TEXTURE_CUBE_MAP_NEGATIVE_Z = 0x851A;
constexpr GLenum GL_TEXTURE_RECTANGLE_EXT = 0x84F5;
constexpr GLenum GL_TEXTURE_BINDING_1D = 0x8068;
constexpr GLenum GL_TEXTURE_BINDING_2D = 0x8069;
constexpr GLenum GL_TEXTURE_BINDING_3D = 0x806A;
constexpr GLenum GL_TEXTURE_BINDING_CUBE_MAP = 0x8514;
constexpr GLenum GL_TEXTURE_BINDING_RECTANGLE_EXT = 0x84F6;
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_TEXTURE_WRAP_R = 0x8072;
constexpr GLenum GL_TEXTURE_BASE_LEVEL = 0x813C;
constexpr GLenum GL_TEXTURE_MAX_LEVEL = 0x813D;
constexpr GLenum GL_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FE;
constexpr GLenum GL_GENERATE_MIPMAP = 0x8191;
constexpr GLenum GL_TEXTURE_STORAGE_HINT_APPLE = 0x85BC;
constexpr GLenum GL_STORAGE_SHARED_APPLE = 0x85BF;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
constexpr GLenum GL_NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLenum GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;
constexpr GLenum GL_CLAMP_TO_BORDER = 0x812D;
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
constexpr GLenum GL_MIRRORED_REPEAT = 0x8370;
constexpr GLenum GL_TEXTURE_GEN_S = 0x0C60;
constexpr GLenum GL_TEXTURE_GEN_T = 0x0C61;
constexpr GLenum GL_TEXTURE_GEN_R = 0x0C62;
constexpr GLenum GL_TEXTURE_GEN_Q = 0x0C63;
constexpr GLenum GL_EYE_LINEAR = 0x2400;

// Texture environment.
constexpr GLenum GL_TEXTURE_ENV = 0x2300;
constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
constexpr GLenum GL_TEXTURE_ENV_COLOR = 0x2201;
constexpr GLenum GL_MODULATE = 0x2100;
constexpr GLenum GL_DECAL = 0x2101;
constexpr GLenum GL_ADD = 0x0104;
constexpr GLenum GL_COMBINE = 0x8570;
constexpr GLenum GL_COMBINE_RGB = 0x8571;
constexpr GLenum GL_COMBINE_ALPHA = 0x8572;
constexpr GLenum GL_RGB_SCALE = 0x8573;
constexpr GLenum GL_ADD_SIGNED = 0x8574;
constexpr GLenum GL_INTERPOLATE = 0x8575;
constexpr GLenum GL_CONSTANT = 0x8576;
constexpr GLenum GL_PRIMARY_COLOR = 0x8577;
constexpr GLenum GL_PREVIOUS = 0x8578;
constexpr GLenum GL_SOURCE0_RGB = 0x8580;
constexpr GLenum GL_SOURCE1_RGB = 0x8581;
constexpr GLenum GL_SOURCE2_RGB = 0x8582;
constexpr GLenum GL_SOURCE0_ALPHA = 0x8588;
constexpr GLenum GL_SOURCE1_ALPHA = 0x8589;
constexpr GLenum GL_SOURCE2_ALPHA = 0x858A;
constexpr GLenum GL_OPERAND0_RGB = 0x8590;
constexpr GLenum GL_OPERAND1_RGB = 0x8591;
constexpr GLenum GL_OPERAND2_RGB = 0x8592;
constexpr GLenum GL_OPERAND0_ALPHA = 0x8598;
constexpr GLenum GL_OPERAND1_ALPHA = 0x8599;
constexpr GLenum GL_OPERAND2_ALPHA = 0x859A;
constexpr GLenum GL_ALPHA_SCALE = 0x0D1C;
constexpr GLenum GL_SUBTRACT = 0x84E7;
constexpr GLenum GL_DOT3_RGB = 0x86AE;
constexpr GLenum GL_DOT3_RGBA = 0x86AF;
constexpr GLenum GL_MODULATE_ADD_ATI = 0x8744;

// Buffer objects.
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
constexpr GLenum GL_STATIC_COPY = 0x88E6;
constexpr GLenum GL_DYNAMIC_DRAW = 0x88E8;
constexpr GLenum GL_DYNAMIC_COPY = 0x88EA;
constexpr GLenum GL_READ_ONLY = 0x88B8;
constexpr GLenum GL_WRITE_ONLY = 0x88B9;
constexpr GLenum GL_READ_WRITE = 0x88BA;
constexpr GLenum GL_BUFFER_SERIALIZED_MODIFY_APPLE = 0x8A12;
constexpr GLenum GL_BUFFER_FLUSHING_UNMAP_APPLE = 0x8A13;

// ARB programs.
constexpr GLenum GL_VERTEX_PROGRAM_ARB = 0x8620;
constexpr GLenum GL_FRAGMENT_PROGRAM_ARB = 0x8804;
constexpr GLenum GL_MAX_PROGRAM_ENV_PARAMETERS_ARB = 0x88B5;
constexpr GLenum GL_PROGRAM_ERROR_POSITION_ARB = 0x864B;
constexpr GLenum GL_PROGRAM_ERROR_STRING_ARB = 0x8874;
constexpr GLenum GL_PROGRAM_FORMAT_ASCII_ARB = 0x8875;

// Raster, fog, lighting and blending state.
constexpr GLenum GL_POINT = 0x1B00;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_POLYGON_MODE = 0x0B40;
constexpr GLenum GL_FLAT = 0x1D00;
constexpr GLenum GL_SMOOTH = 0x1D01;
constexpr GLenum GL_SHADE_MODEL = 0x0B54;
constexpr GLenum GL_FRONT_FACE = 0x0B46;
constexpr GLenum GL_DEPTH_FUNC = 0x0B74;
constexpr GLenum GL_COLOR_SUM = 0x8458;
constexpr GLenum GL_TEXTURE_PRIORITY = 0x8066;
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLbitfield GL_CLIENT_ALL_ATTRIB_BITS = 0xFFFFFFFF;
constexpr GLenum GL_FOG_COLOR = 0x0B66;
constexpr GLenum GL_FOG_MODE = 0x0B65;
constexpr GLenum GL_EXP = 0x0800;
constexpr GLenum GL_EXP2 = 0x0801;
constexpr GLenum GL_LIGHT_MODEL_LOCAL_VIEWER = 0x0B51;
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
constexpr GLenum GL_COLOR_MATERIAL_PARAMETER = 0x0B56;
constexpr GLenum GL_FUNC_ADD = 0x8006;
constexpr GLenum GL_MIN = 0x8007;
constexpr GLenum GL_MAX = 0x8008;
constexpr GLenum GL_BLEND_EQUATION = 0x8009;
constexpr GLenum GL_FUNC_SUBTRACT = 0x800A;
constexpr GLenum GL_FUNC_REVERSE_SUBTRACT = 0x800B;
constexpr GLenum GL_STENCIL_FUNC = 0x0B92;
constexpr GLenum GL_STENCIL_VALUE_MASK = 0x0B93;
constexpr GLenum GL_STENCIL_FAIL = 0x0B94;
constexpr GLenum GL_STENCIL_PASS_DEPTH_FAIL = 0x0B95;
constexpr GLenum GL_STENCIL_PASS_DEPTH_PASS = 0x0B96;
constexpr GLenum GL_STENCIL_REF = 0x0B97;
constexpr GLenum GL_TEXTURE_FILTER_CONTROL = 0x8500;
constexpr GLenum GL_TEXTURE_LOD_BIAS = 0x8501;

// Primitives, vertex arrays and the current vertex values.
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_STRIP = 0x0003;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
constexpr GLenum GL_SECONDARY_COLOR_ARRAY = 0x845E;
constexpr GLenum GL_CURRENT_COLOR = 0x0B00;
constexpr GLenum GL_CURRENT_TEXTURE_COORDS = 0x0B03;
constexpr GLenum GL_CURRENT_SECONDARY_COLOR = 0x8459;
constexpr GLenum GL_ARRAY_BUFFER_BINDING = 0x8894;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER_BINDING = 0x8895;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_ENABLED = 0x8622;

// ---- Calls -----------------------------------------------------------------------

// The state and drawing calls of the Direct3D device: raster, blending,
// fog, lighting and texture-environment state, vertex arrays and generic
// attributes, immediate-mode vertices and program parameters.
#define QM_GL_DRAW_CALLS(CALL)                                                                                    \
    CALL(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))                                           \
    CALL(void, glShadeModel, (GLenum mode), (mode))                                                               \
    CALL(void, glBlendFunc, (GLenum source, GLenum destination), (source, destination))                           \
    CALL(void, glBlendEquation, (GLenum mode), (mode))                                                            \
    CALL(void, glFrontFace, (GLenum mode), (mode))                                                                \
    CALL(void, glDepthFunc, (GLenum function), (function))                                                        \
    CALL(void, glAlphaFunc, (GLenum function, GLclampf reference), (function, reference))                         \
    CALL(void, glStencilFunc, (GLenum function, GLint reference, GLuint mask), (function, reference, mask))       \
    CALL(void, glFogi, (GLenum name, GLint value), (name, value))                                                 \
    CALL(void, glFogfv, (GLenum name, const GLfloat* values), (name, values))                                     \
    CALL(void, glLightModeli, (GLenum name, GLint value), (name, value))                                          \
    CALL(void, glLightModelfv, (GLenum name, const GLfloat* values), (name, values))                              \
    CALL(void, glColorMaterial, (GLenum face, GLenum mode), (face, mode))                                         \
    CALL(void, glTexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))                       \
    CALL(void, glTexEnvf, (GLenum target, GLenum name, GLfloat value), (target, name, value))                     \
    CALL(void, glTexEnvfv, (GLenum target, GLenum name, const GLfloat* values), (target, name, values))           \
    CALL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
    CALL(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),                  \
         (mode, count, type, indices))                                                                            \
    CALL(void, glDrawRangeElements,                                                                               \
         (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const GLvoid* indices),               \
         (mode, start, end, count, type, indices))                                                                \
    CALL(void, glEnableClientState, (GLenum array), (array))                                                      \
    CALL(void, glDisableClientState, (GLenum array), (array))                                                     \
    CALL(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),                 \
         (size, type, stride, pointer))                                                                           \
    CALL(void, glNormalPointer, (GLenum type, GLsizei stride, const GLvoid* pointer), (type, stride, pointer))    \
    CALL(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),                  \
         (size, type, stride, pointer))                                                                           \
    CALL(void, glSecondaryColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),         \
         (size, type, stride, pointer))                                                                           \
    CALL(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),               \
         (size, type, stride, pointer))                                                                           \
    CALL(void, glVertexAttribPointerARB,                                                                          \
         (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const GLvoid* pointer),     \
         (index, size, type, normalized, stride, pointer))                                                        \
    CALL(void, glEnableVertexAttribArrayARB, (GLuint index), (index))                                             \
    CALL(void, glDisableVertexAttribArrayARB, (GLuint index), (index))                                            \
    CALL(void, glGetVertexAttribivARB, (GLuint index, GLenum name, GLint * values), (index, name, values))        \
    CALL(void, glProgramEnvParameter4fvARB, (GLenum target, GLuint index, const GLfloat* values),                 \
         (target, index, values))                                                                                 \
    CALL(void, glGetProgramEnvParameterfvARB, (GLenum target, GLuint index, GLfloat * values),                    \
         (target, index, values))                                                                                 \
    CALL(void, glBegin, (GLenum mode), (mode))                                                                    \
    CALL(void, glEnd, (), ())                                                                                     \
    CALL(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                          \
    CALL(void, glNormal3fv, (const GLfloat* values), (values))                                                    \
    CALL(void, glColor4fv, (const GLfloat* values), (values))                                                     \
    CALL(void, glColor4ubv, (const GLubyte* values), (values))                                                    \
    CALL(void, glSecondaryColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))                \
    CALL(void, glSecondaryColor3ubv, (const GLubyte* values), (values))                                           \
    CALL(void, glTexCoord4f, (GLfloat s, GLfloat t, GLfloat r, GLfloat q), (s, t, r, q))                          \
    CALL(void, glMultiTexCoord4fARB, (GLenum unit, GLfloat s, GLfloat t, GLfloat r, GLfloat q),                   \
         (unit, s, t, r, q))

// The calls that go to GL unchanged: (result, name, parameters, arguments).
#define QM_GL_PLAIN_CALLS(CALL)                                                                                   \
    CALL(GLenum, glGetError, (), ())                                                                              \
    CALL(void, glGetBooleanv, (GLenum name, GLboolean * values), (name, values))                                  \
    CALL(void, glGetFloatv, (GLenum name, GLfloat * values), (name, values))                                      \
    CALL(GLboolean, glIsEnabled, (GLenum capability), (capability))                                               \
    CALL(void, glEnable, (GLenum capability), (capability))                                                       \
    CALL(void, glDisable, (GLenum capability), (capability))                                                      \
    CALL(void, glFinish, (), ())                                                                                  \
    CALL(void, glFlush, (), ())                                                                                   \
    CALL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))              \
    CALL(void, glDepthRange, (GLclampd nearValue, GLclampd farValue), (nearValue, farValue))                      \
    CALL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))               \
    CALL(void, glClear, (GLbitfield mask), (mask))                                                                \
    CALL(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),                       \
         (red, green, blue, alpha))                                                                               \
    CALL(void, glClearDepth, (GLclampd depth), (depth))                                                           \
    CALL(void, glClearStencil, (GLint stencil), (stencil))                                                        \
    CALL(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),                    \
         (red, green, blue, alpha))                                                                               \
    CALL(void, glDepthMask, (GLboolean flag), (flag))                                                             \
    CALL(void, glStencilMask, (GLuint mask), (mask))                                                              \
    CALL(void, glStencilOp, (GLenum fail, GLenum zFail, GLenum zPass), (fail, zFail, zPass))                      \
    CALL(void, glReadPixels,                                                                                      \
         (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid * pixels),          \
         (x, y, width, height, format, type, pixels))                                                             \
    CALL(void, glPixelZoom, (GLfloat xFactor, GLfloat yFactor), (xFactor, yFactor))                               \
    CALL(void, glWindowPos2i, (GLint x, GLint y), (x, y))                                                         \
    CALL(void, glCopyPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type),                      \
         (x, y, width, height, type))                                                                             \
    CALL(void, glActiveTexture, (GLenum unit), (unit))                                                            \
    CALL(void, glClientActiveTexture, (GLenum unit), (unit))                                                      \
    CALL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                 \
    CALL(void, glGenTextures, (GLsizei count, GLuint * textures), (count, textures))                              \
    CALL(void, glDeleteTextures, (GLsizei count, const GLuint* textures), (count, textures))                      \
    CALL(void, glTexImage2D,                                                                                      \
         (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,           \
          GLenum format, GLenum type, const GLvoid* pixels),                                                      \
         (target, level, internalFormat, width, height, border, format, type, pixels))                            \
    CALL(void, glTexSubImage2D,                                                                                   \
         (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height, GLenum format,  \
          GLenum type, const GLvoid* pixels),                                                                     \
         (target, level, xOffset, yOffset, width, height, format, type, pixels))                                  \
    CALL(void, glTexImage3D,                                                                                      \
         (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,          \
          GLint border, GLenum format, GLenum type, const GLvoid* pixels),                                        \
         (target, level, internalFormat, width, height, depth, border, format, type, pixels))                     \
    CALL(void, glCompressedTexImage2DARB,                                                                         \
         (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border,          \
          GLsizei imageSize, const GLvoid* data),                                                                 \
         (target, level, internalFormat, width, height, border, imageSize, data))                                 \
    CALL(void, glCompressedTexSubImage2DARB,                                                                      \
         (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height, GLenum format,  \
          GLsizei imageSize, const GLvoid* data),                                                                 \
         (target, level, xOffset, yOffset, width, height, format, imageSize, data))                               \
    CALL(void, glCompressedTexImage3DARB,                                                                         \
         (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth,        \
          GLint border, GLsizei imageSize, const GLvoid* data),                                                   \
         (target, level, internalFormat, width, height, depth, border, imageSize, data))                          \
    CALL(void, glCopyTexSubImage2D,                                                                               \
         (GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,              \
          GLsizei height),                                                                                        \
         (target, level, xOffset, yOffset, x, y, width, height))                                                  \
    CALL(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid * pixels),          \
         (target, level, format, type, pixels))                                                                   \
    CALL(void, glGetCompressedTexImageARB, (GLenum target, GLint level, GLvoid * pixels),                          \
         (target, level, pixels))                                                                                 \
    CALL(void, glTexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value))               \
    CALL(void, glGetTexParameteriv, (GLenum target, GLenum name, GLint * values), (target, name, values))         \
    CALL(void, glGetTexEnviv, (GLenum target, GLenum name, GLint * values), (target, name, values))               \
    CALL(void, glGetTexEnvfv, (GLenum target, GLenum name, GLfloat * values), (target, name, values))             \
    CALL(void, glMatrixMode, (GLenum mode), (mode))                                                               \
    CALL(void, glLoadIdentity, (), ())                                                                            \
    CALL(void, glOrtho,                                                                                           \
         (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearValue, GLdouble farValue),   \
         (left, right, bottom, top, nearValue, farValue))                                                         \
    CALL(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                            \
    CALL(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                        \
    CALL(void, glFogf, (GLenum name, GLfloat value), (name, value))                                               \
    CALL(void, glLoadMatrixf, (const GLfloat* matrix), (matrix))                                                  \
    CALL(void, glMultMatrixf, (const GLfloat* matrix), (matrix))                                                  \
    CALL(void, glPushMatrix, (), ())                                                                              \
    CALL(void, glPopMatrix, (), ())                                                                               \
    CALL(void, glLightf, (GLenum light, GLenum name, GLfloat value), (light, name, value))                        \
    CALL(void, glLightfv, (GLenum light, GLenum name, const GLfloat* values), (light, name, values))              \
    CALL(void, glGetLightfv, (GLenum light, GLenum name, GLfloat * values), (light, name, values))                \
    CALL(void, glMaterialf, (GLenum face, GLenum name, GLfloat value), (face, name, value))                       \
    CALL(void, glMaterialfv, (GLenum face, GLenum name, const GLfloat* values), (face, name, values))             \
    CALL(void, glGetMaterialfv, (GLenum face, GLenum name, GLfloat * values), (face, name, values))               \
    CALL(void, glTexGeni, (GLenum coordinate, GLenum name, GLint value), (coordinate, name, value))               \
    CALL(void, glTexGenfv, (GLenum coordinate, GLenum name, const GLfloat* values), (coordinate, name, values))   \
    CALL(void, glGetTexGeniv, (GLenum coordinate, GLenum name, GLint * values), (coordinate, name, values))       \
    CALL(void, glGetTexGenfv, (GLenum coordinate, GLenum name, GLfloat * values), (coordinate, name, values))     \
    CALL(void, glGenProgramsARB, (GLsizei count, GLuint * programs), (count, programs))                           \
    CALL(void, glDeleteProgramsARB, (GLsizei count, const GLuint* programs), (count, programs))                   \
    CALL(void, glBindProgramARB, (GLenum target, GLuint program), (target, program))                              \
    CALL(void, glProgramStringARB, (GLenum target, GLenum format, GLsizei length, const GLvoid* text),            \
         (target, format, length, text))                                                                          \
    CALL(void, glGetProgramivARB, (GLenum target, GLenum name, GLint * values), (target, name, values))           \
    CALL(void, glGenBuffersARB, (GLsizei count, GLuint * buffers), (count, buffers))                              \
    CALL(void, glDeleteBuffersARB, (GLsizei count, const GLuint* buffers), (count, buffers))                      \
    CALL(void, glBindBufferARB, (GLenum target, GLuint buffer), (target, buffer))                                 \
    CALL(void, glBufferDataARB, (GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage),               \
         (target, size, data, usage))                                                                             \
    CALL(void, glBufferSubDataARB, (GLenum target, GLintptr offset, GLsizeiptr size, const GLvoid* data),         \
         (target, offset, size, data))                                                                            \
    CALL(GLvoid*, glMapBufferARB, (GLenum target, GLenum access), (target, access))                               \
    CALL(GLboolean, glUnmapBufferARB, (GLenum target), (target))                                                  \
    CALL(void, glPushClientAttrib, (GLbitfield mask), (mask))                                                     \
    CALL(void, glPopClientAttrib, (), ())                                                                         \
    CALL(void, glUseProgram, (GLuint program), (program))                                                         \
    QM_GL_DRAW_CALLS(CALL)

#define QM_GL_DECLARE_CALL(result, name, parameters, arguments) result name parameters;
QM_GL_PLAIN_CALLS(QM_GL_DECLARE_CALL)
#undef QM_GL_DECLARE_CALL

// The calls the stand-in looks at before GL sees them (see the top).
// Tests may replace a string (platform/tests/PlatformGLTestHooks.h).
const GLubyte* glGetString(GLenum name);
void glDrawBuffer(GLenum buffer);
void glReadBuffer(GLenum buffer);
void glPushAttrib(GLbitfield mask);
void glPopAttrib();
void glGetIntegerv(GLenum name, GLint* values);
// Client storage is dropped; everything else goes to GL.
void glPixelStorei(GLenum name, GLint value);
// The storage hint is dropped; everything else goes to GL.
void glTexParameteri(GLenum target, GLenum name, GLint value);
// The transform hint is dropped; everything else goes to GL.
void glHint(GLenum target, GLenum mode);
// The original platform's flushed-mapping calls: dropped, so an unmap writes
// back the whole mapping, which holds every flushed range.
void glBufferParameteriAPPLE(GLenum target, GLenum name, GLint value);
void glFlushMappedBufferRangeAPPLE(GLenum target, GLintptr offset, GLsizeiptr size);
