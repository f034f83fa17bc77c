#include "mac/glservices/GLServices.h"

#include <cstring>

void InitTextureStageDefaults(TextureUnitShadow* shadow)
{
    std::memset(shadow, 0, sizeof(*shadow));
    shadow->envMode = GL_MODULATE;
    shadow->combineRGB = GL_MODULATE;
    shadow->combineAlpha = GL_MODULATE;
    const GLenum sources[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    const GLenum operands[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    for (int index = 0; index < 3; ++index) {
        shadow->sourceRGB[index] = sources[index];
        shadow->sourceAlpha[index] = sources[index];
        shadow->operandRGB[index] = operands[index];
        shadow->operandAlpha[index] = GL_SRC_ALPHA;
    }
    shadow->rgbScale = 1;
    shadow->alphaScale = 1;
    for (GLenum& mode : shadow->genMode)
        mode = GL_EYE_LINEAR;
    // GL's initial planes, in both sets: S (1, 0, 0, 0), T (0, 1, 0, 0).
    for (auto& planes : shadow->genPlanes) {
        planes[0][0] = 1.0f;
        planes[1][1] = 1.0f;
    }
}

void InitSamplerDefaults(TextureSamplerCache* cache)
{
    cache->wrapS = GL_REPEAT;
    cache->wrapT = GL_REPEAT;
    cache->wrapR = GL_REPEAT;
    cache->magFilter = GL_LINEAR;
    cache->minFilter = GL_NEAREST_MIPMAP_LINEAR;
    cache->maxAnisotropy = 1.0f;
}

namespace {

uint32_t FloatWord(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

} // namespace

void InitRenderStateDefaults(RenderStateDefaults* record)
{
    const uint32_t kAll = 0xFFFFFFFFu;
    const uint32_t values[kRenderStateDefaultWords] = {
        0, GL_FUNC_ADD, 1, 0, 0, GL_ALWAYS, 0, 0x333333FF, 0, 0, 0, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE,
        0, GL_BACK, GL_CCW, 1, GL_FILL, GL_FILL, 0, 0, 0, FloatWord(1.0f), FloatWord(1.0f), GL_EXP, 0, 0,
        GL_SMOOTH, 0, 0x333333FF, 0xCCCCCCFF, 255, 255, 0, 0, 0, 0, 0, GL_LESS, 1, 0, GL_KEEP, GL_KEEP, GL_KEEP,
        GL_ALWAYS, 0, kAll, kAll, 1, 1, 1, 1,
    };
    std::memcpy(record->words, values, sizeof(values));
}
