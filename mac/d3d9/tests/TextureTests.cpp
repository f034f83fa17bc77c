// Textures: 2D textures with their level images, uploads and render-target
// surfaces; cube textures with their faces; volume textures with their
// boxes. Uploads are read back from GL.

#include "mac/d3d9/Texture_Mac.h"
#include "mac/d3d9/tests/D3D9TestSupport.h"

namespace nD3D9Test {

namespace {

class TextureTest : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 48)), D3D_OK);
    }

    static IDirect3DTexture_Mac* TextureOf(IDirect3DTexture9* texture)
    {
        return dynamic_cast<IDirect3DTexture_Mac*>(texture);
    }

    // The texels GL holds in level of the texture bound to target, as BGRA
    // words.
    std::vector<uint32_t> GLTexels(GLenum target, GLuint name, GLenum imageTarget, GLint level, size_t count)
    {
        Record()->BindUnitTexture(target, name, true);
        std::vector<uint32_t> texels(count);
        glGetTexImage(imageTarget, level, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        return texels;
    }

    static GLint TexParameter(GLenum target, GLenum name)
    {
        GLint value = -1;
        glGetTexParameteriv(target, name, &value);
        return value;
    }
};

} // namespace

TEST_F(TextureTest, LevelCountsFollowTheLevelsArgument)
{
    const struct {
        UINT width, height, levels;
        DWORD expected;
    } cases[] = {
        {256, 64, 0, 9}, {1, 1, 0, 1}, {100, 60, 0, 7}, {100, 60, 1, 1}, {8, 8, 0xFFFFFFFFu, 4}, {8, 8, 2, 2},
    };
    for (const auto& test : cases) {
        Held<IDirect3DTexture9> texture;
        ASSERT_EQ(Device()->CreateTexture(test.width, test.height, test.levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          texture.Out(), nullptr),
                  D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), test.expected) << test.width << "x" << test.height;
        // Every 2D texture samples with normalised coordinates, whatever its
        // size.
        EXPECT_EQ(TextureOf(texture.Get())->glTarget, GL_TEXTURE_2D);
    }
}

TEST_F(TextureTest, LevelLocksCoverTheLevelAndStayInsideIt)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(8, 8, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Type, D3DRTYPE_TEXTURE);
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(3, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 4);
    EXPECT_EQ(texture->UnlockRect(3), D3D_OK);
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(0, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    // Unlocking a level never locked has nothing to send.
    EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL);

    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint8_t* const start = static_cast<uint8_t*>(locked.pBits);
    const RECT inside{2, 3, 8, 8};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - start, 3 * 32 + 2 * 4);
    // Level 1 is 4 x 4: each of these reaches outside it.
    const RECT outside[] = {{0, 0, 5, 4}, {0, 0, 4, 5}, {-1, 0, 2, 2}, {3, 0, 2, 2}, {0, 3, 2, 2}, {4, 4, 9, 9}};
    for (const RECT& rect : outside)
        EXPECT_EQ(texture->LockRect(1, &locked, &rect, 0), D3DERR_INVALIDCALL) << rect.left << "," << rect.top;
    const RECT wholeLevelOne{0, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(1, &locked, &wholeLevelOne, 0), D3D_OK);
    // A refused rectangle changes nothing, the lock flags included.
    ASSERT_EQ(texture->LockRect(1, &locked, &wholeLevelOne, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(texture->LockRect(1, &locked, &outside[0], 0), D3DERR_INVALIDCALL);
    GLCallCounter calls;
    EXPECT_EQ(texture->UnlockRect(1), D3D_OK);
    EXPECT_EQ(calls.Total(), 0);
}

TEST_F(TextureTest, BlockLevelsLockByWholeBlocks)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(6, 6, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint8_t* const start = static_cast<uint8_t*>(locked.pBits);
    EXPECT_EQ(locked.Pitch, 16);
    // The second block row and column end at 8, inside the last whole block.
    const RECT lastBlock{4, 4, 8, 8};
    ASSERT_EQ(texture->LockRect(0, &locked, &lastBlock, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - start, 24);
    const RECT beyond{4, 4, 12, 8};
    EXPECT_EQ(texture->LockRect(0, &locked, &beyond, 0), D3DERR_INVALIDCALL);
}

TEST_F(TextureTest, FirstUnlockRespecifiesTheLevelAndLaterUnlocksUpdateIt)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    const GLuint name = TextureOf(texture.Get())->glName;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint32_t* texels = static_cast<uint32_t*>(locked.pBits);
    for (uint32_t index = 0; index < 16; ++index)
        texels[index] = 0xFF000000u | index * 0x010203u;

    GLCallCounter calls;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(calls.Count("glTexImage2D"), 1);
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 0);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), 1);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL), 0);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 2);
    std::vector<uint32_t> held = GLTexels(GL_TEXTURE_2D, name, GL_TEXTURE_2D, 0, 16);
    for (uint32_t index = 0; index < 16; ++index)
        EXPECT_EQ(held[index], 0xFF000000u | index * 0x010203u) << index;

    // A read-only lock sends nothing.
    calls.Clear();
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(calls.Total(), 0);

    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    static_cast<uint32_t*>(locked.pBits)[5] = 0xFF123456u;
    calls.Clear();
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(calls.Count("glTexImage2D"), 0);
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 1);
    EXPECT_EQ(GLTexels(GL_TEXTURE_2D, name, GL_TEXTURE_2D, 0, 16)[5], 0xFF123456u);

    // A lower level ends the sampled range there; level 0 opens it again.
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    EXPECT_EQ(TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL), 1);
}

TEST_F(TextureTest, PalettedLevelsGoThroughTheCurrentPalette)
{
    PALETTEENTRY first[256] = {};
    PALETTEENTRY second[256] = {};
    first[7] = {0x10, 0x20, 0x30, 0x40};
    second[7] = {0xA0, 0xB0, 0xC0, 0xD0};
    ASSERT_EQ(Device()->SetPaletteEntries(0, first), D3D_OK);
    ASSERT_EQ(Device()->SetPaletteEntries(1, second), D3D_OK);

    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(2, 2, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    const GLuint name = TextureOf(texture.Get())->glName;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 7, 4);
    // No palette selected: palette 0.
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(GLTexels(GL_TEXTURE_2D, name, GL_TEXTURE_2D, 0, 4)[3], 0x40102030u);

    ASSERT_EQ(Device()->SetCurrentTexturePalette(1), D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(GLTexels(GL_TEXTURE_2D, name, GL_TEXTURE_2D, 0, 4)[0], 0xD0A0B0C0u);
}

TEST_F(TextureTest, LevelViewsAnswerForTheirLevel)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    Held<IDirect3DSurface9> first;
    Held<IDirect3DSurface9> second;
    ASSERT_EQ(texture->GetSurfaceLevel(2, first.Out()), D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(2, second.Out()), D3D_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(texture->GetSurfaceLevel(5, second.Out()), D3DERR_INVALIDCALL);

    D3DSURFACE_DESC desc{};
    ASSERT_EQ(first->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Type, D3DRTYPE_TEXTURE);

    D3DLOCKED_RECT throughView{};
    D3DLOCKED_RECT direct{};
    ASSERT_EQ(first->LockRect(&throughView, nullptr, 0), D3D_OK);
    ASSERT_EQ(first->UnlockRect(), D3D_OK);
    ASSERT_EQ(texture->LockRect(2, &direct, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(throughView.pBits, direct.pBits);
    EXPECT_EQ(throughView.Pitch, 16);

    Held<IDirect3DTexture9> container;
    ASSERT_EQ(first->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(container.Out())), D3D_OK);
    EXPECT_EQ(container.Get(), texture.Get());
}

TEST_F(TextureTest, TexturesAnswerTheirOwnInterfacesOnly)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(), nullptr), D3D_OK);
    IDirect3DTexture_Mac* record = TextureOf(texture.Get());
    void* answer = nullptr;
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DResource9, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(record->RefCount(), 1);
    ASSERT_EQ(texture->QueryInterface(IID_IDirect3DBaseTexture9, &answer), D3D_OK);
    EXPECT_EQ(answer, static_cast<IDirect3DBaseTexture9*>(record));
    EXPECT_EQ(record->RefCount(), 2);
    static_cast<IDirect3DBaseTexture9*>(answer)->Release();
    EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
}

TEST_F(TextureTest, RenderTargetTextureHasOneSurfaceThatCountsWithIt)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(32, 16, 2, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      texture.Out(), nullptr),
              D3D_OK);
    IDirect3DTexture_Mac* record = TextureOf(texture.Get());
    EXPECT_EQ(record->RefCount(), 1);
    Held<IDirect3DSurface9> levelZero;
    Held<IDirect3DSurface9> levelOne;
    ASSERT_EQ(texture->GetSurfaceLevel(0, levelZero.Out()), D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(1, levelOne.Out()), D3D_OK);
    EXPECT_EQ(levelZero.Get(), levelOne.Get());
    EXPECT_EQ(record->RefCount(), 3);
    IDirect3DSurface_Mac* surface = IDirect3DDevice_Mac::SurfaceOf(levelZero.Get());
    EXPECT_EQ(surface->glBuffer, static_cast<GLenum>(GL_AUX0));

    // Dropping the texture keeps it while its surface is held, and the
    // surface still reaches it.
    texture.Reset();
    levelOne.Reset();
    EXPECT_EQ(record->RefCount(), 1);
    Held<IDirect3DTexture9> container;
    ASSERT_EQ(levelZero->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(container.Out())), D3D_OK);
    EXPECT_EQ(container.Get(), static_cast<IDirect3DTexture9*>(record));
    container.Reset();
    // The last reference destroys both: the leak checker sees the rest.
    levelZero.Reset();
}

TEST_F(TextureTest, RenderTargetTextureReceivesItsBufferUpsideDown)
{
    Held<IDirect3DTexture9> texture;
    ASSERT_EQ(Device()->CreateTexture(64, 48, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      texture.Out(), nullptr),
              D3D_OK);
    Held<IDirect3DSurface9> target;
    Held<IDirect3DSurface9> back;
    ASSERT_EQ(texture->GetSurfaceLevel(0, target.Out()), D3D_OK);
    ASSERT_EQ(Device()->GetRenderTarget(0, back.Out()), D3D_OK);

    ASSERT_EQ(Device()->SetRenderTarget(0, target.Get()), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    const D3DRECT topRow{0, 0, 64, 1};
    ASSERT_EQ(Device()->Clear(1, &topRow, D3DCLEAR_TARGET, 0x00FF00FFu, 1.0f, 0), D3D_OK);
    // Leaving the target hands its pixels to the texture.
    ASSERT_EQ(Device()->SetRenderTarget(0, back.Get()), D3D_OK);

    const std::vector<uint32_t> texels =
        GLTexels(GL_TEXTURE_2D, TextureOf(texture.Get())->glName, GL_TEXTURE_2D, 0, 64 * 48);
    EXPECT_EQ(texels[0], 0xFF00FF00u);
    EXPECT_EQ(texels[64], 0xFFFF0000u);
    EXPECT_EQ(texels[64 * 47], 0xFFFF0000u);
}

TEST_F(TextureTest, TextureRenderingIntoTheBackBufferTakesItWhenSampled)
{
    const UINT previous = SetNextRenderTargetBuffer(GL_BACK);
    Held<IDirect3DTexture9> texture;
    const HRESULT made = Device()->CreateTexture(64, 48, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                 texture.Out(), nullptr);
    SetNextRenderTargetBuffer(previous);
    ASSERT_EQ(made, D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x336699FFu, 1.0f, 0), D3D_OK);

    IDirect3DTexture_Mac* record = TextureOf(texture.Get());
    Record()->BindUnitTexture(GL_TEXTURE_2D, 0, true);
    record->BindForSampling();
    EXPECT_EQ(Record()->BoundUnitTexture(GL_TEXTURE_2D), record->glName);
    EXPECT_EQ(GLTexels(GL_TEXTURE_2D, record->glName, GL_TEXTURE_2D, 0, 64 * 48)[100], 0xFF336699u);
}

TEST_F(TextureTest, CubeLevelsAndFaces)
{
    Held<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(Device()->CreateCubeTexture(64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.Out(), nullptr), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 7u);
    EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(cube->GetLevelDesc(6, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Type, D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(cube->GetLevelDesc(7, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked{};
    const auto badFace = static_cast<D3DCUBEMAP_FACES>(6);
    EXPECT_EQ(cube->LockRect(badFace, 0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    Held<IDirect3DSurface9> view;
    EXPECT_EQ(cube->GetCubeMapSurface(badFace, 0, view.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(view.Get(), nullptr);
    const RECT outside{0, 0, 33, 32};
    EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_Z, 1, &locked, &outside, 0), D3DERR_INVALIDCALL);

    // A face view locks its face level.
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_X, 1, view.Out()), D3D_OK);
    ASSERT_EQ(view->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 32u);
    ASSERT_EQ(view->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 128);
    GLCallCounter calls;
    ASSERT_EQ(view->UnlockRect(), D3D_OK);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_X, 1, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_X, 1), D3D_OK);
    // Cube uploads always respecify the level.
    EXPECT_EQ(calls.Count("glTexImage2D"), 2);
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 0);
}

TEST_F(TextureTest, OpaqueFormatsKeepNoAlphaInEveryKind)
{
    // The X byte of an X8R8G8B8 texel is not alpha: whatever it holds, GL
    // samples an opaque texel.
    Held<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(Device()->CreateCubeTexture(2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, cube.Out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0, &locked, nullptr, 0), D3D_OK);
    for (int index = 0; index < 4; ++index)
        static_cast<uint32_t*>(locked.pBits)[index] = 0x00336699u;
    ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0), D3D_OK);
    const GLuint cubeName = dynamic_cast<IDirect3DCubeTexture_Mac*>(cube.Get())->glName;
    EXPECT_EQ(GLTexels(GL_TEXTURE_CUBE_MAP, cubeName, GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, 0, 4)[0], 0xFF336699u);

    Held<IDirect3DVolumeTexture9> volume;
    ASSERT_EQ(Device()->CreateVolumeTexture(2, 2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, volume.Out(), nullptr),
              D3D_OK);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
    for (int index = 0; index < 8; ++index)
        static_cast<uint32_t*>(box.pBits)[index] = 0x00112233u;
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    const GLuint volumeName = dynamic_cast<IDirect3DVolumeTexture_Mac*>(volume.Get())->glName;
    EXPECT_EQ(GLTexels(GL_TEXTURE_3D, volumeName, GL_TEXTURE_3D, 0, 8)[7], 0xFF112233u);
}

TEST_F(TextureTest, RenderTargetCubeCopiesIntoTheFaceLastAskedFor)
{
    Held<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(Device()->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, cube.Out(),
                                          nullptr),
              D3D_OK);
    IDirect3DCubeTexture_Mac* record = dynamic_cast<IDirect3DCubeTexture_Mac*>(cube.Get());
    EXPECT_EQ(record->currentFaceTarget, IDirect3DCubeTexture_Mac::kNoFace);
    Held<IDirect3DSurface9> first;
    Held<IDirect3DSurface9> second;
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, first.Out()), D3D_OK);
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, second.Out()), D3D_OK);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(record->currentFaceTarget, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3));

    Held<IDirect3DSurface9> back;
    ASSERT_EQ(Device()->GetRenderTarget(0, back.Out()), D3D_OK);
    ASSERT_EQ(Device()->SetRenderTarget(0, second.Get()), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FFFFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device()->SetRenderTarget(0, back.Get()), D3D_OK);
    EXPECT_EQ(GLTexels(GL_TEXTURE_CUBE_MAP, record->glName, GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3, 0, 256)[255],
              0xFF0000FFu);
}

TEST_F(TextureTest, VolumeBoxesAndLevels)
{
    Held<IDirect3DVolumeTexture9> volume;
    ASSERT_EQ(Device()->CreateVolumeTexture(16, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, volume.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(volume->GetLevelCount(), 1u);
    EXPECT_EQ(volume->GetType(), static_cast<D3DRESOURCETYPE>(0));
    D3DLOCKED_BOX whole{};
    ASSERT_EQ(volume->LockBox(0, &whole, nullptr, 0), D3D_OK);
    const D3DBOX box{2, 1, 4, 2, 3, 4};
    D3DLOCKED_BOX part{};
    ASSERT_EQ(volume->LockBox(0, &part, &box, 0), D3D_OK);
    EXPECT_EQ(part.RowPitch, 64);
    EXPECT_EQ(part.SlicePitch, 512);
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 1608);

    const D3DBOX outside[] = {{0, 0, 17, 8, 0, 4}, {0, 0, 16, 9, 0, 4}, {0, 0, 16, 8, 0, 5}, {0, 0, 16, 8, 3, 2},
                              {5, 0, 4, 8, 0, 4}};
    for (const D3DBOX& reach : outside)
        EXPECT_EQ(volume->LockBox(0, &part, &reach, 0), D3DERR_INVALIDCALL);
    // A null output is taken as nothing to do.
    EXPECT_EQ(volume->LockBox(3, nullptr, nullptr, 0), D3D_OK);
    EXPECT_EQ(volume->LockBox(1, &part, nullptr, 0), D3DERR_INVALIDCALL);

    Held<IDirect3DVolumeTexture9> empty;
    ASSERT_EQ(Device()->CreateVolumeTexture(4, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, empty.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(empty->LockBox(0, &part, nullptr, 0), D3DERR_INVALIDCALL);
}

TEST_F(TextureTest, RenderTargetVolumeSamplesNothing)
{
    Held<IDirect3DVolumeTexture9> volume;
    ASSERT_EQ(Device()->CreateVolumeTexture(4, 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            volume.Out(), nullptr),
              D3D_OK);
    IDirect3DVolumeTexture_Mac* record = dynamic_cast<IDirect3DVolumeTexture_Mac*>(volume.Get());
    Record()->BindUnitTexture(GL_TEXTURE_3D, 99, true);
    record->BindForSampling();
    EXPECT_EQ(Record()->BoundUnitTexture(GL_TEXTURE_3D), 0u);
}

} // namespace nD3D9Test
