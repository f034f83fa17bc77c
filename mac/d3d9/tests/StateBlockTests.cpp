// Recorded state blocks: recording, capture and apply.

#include "mac/d3d9/tests/D3D9TestSupport.h"

using namespace nD3D9Test;

namespace {

class StateBlocks : public D3D9Test {
protected:
    void SetUp() override
    {
        D3D9Test::SetUp();
        ASSERT_EQ(MakeDevice(Windowed(64, 64)), D3D_OK);
    }

    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0xDEAD;
        EXPECT_EQ(Device()->GetRenderState(state, &value), D3D_OK);
        return value;
    }

    static D3DMATRIX Scale(float factor)
    {
        D3DMATRIX matrix{};
        matrix._11 = matrix._22 = matrix._33 = factor;
        matrix._44 = 1.0f;
        return matrix;
    }
};

} // namespace

TEST_F(StateBlocks, RecordingBracketsAreChecked)
{
    IDirect3DStateBlock9* block = nullptr;
    EXPECT_EQ(Device()->EndStateBlock(&block), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->BeginStateBlock(), D3D_OK);
    EXPECT_EQ(Device()->BeginStateBlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device()->EndStateBlock(&block), D3D_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Device()->EndStateBlock(&block), D3DERR_INVALIDCALL);

    IDirect3DDevice9* owner = nullptr;
    EXPECT_EQ(block->GetDevice(nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(block->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, Device());
    owner->Release();
    block->Release();
}

TEST_F(StateBlocks, CaptureRefreshesWhatTheDeviceAnswersAndApplyReplays)
{
    ASSERT_EQ(Device()->BeginStateBlock(), D3D_OK);
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device()->SetRenderState(D3DRS_FOGSTART, 0x3F000000);
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Transforms apply at once and are not recorded.
    const D3DMATRIX doubled = Scale(2.0f);
    Device()->SetTransform(D3DTS_WORLD, &doubled);
    Held<IDirect3DStateBlock9> block;
    ASSERT_EQ(Device()->EndStateBlock(block.Out()), D3D_OK);
    D3DMATRIX world{};
    Device()->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 2.0f);
    EXPECT_EQ(Record()->renderStates.count(D3DRS_FOGSTART), 0u);

    Device()->SetRenderState(D3DRS_ZENABLE, 1);
    ASSERT_EQ(block->Capture(), D3D_OK);
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    const D3DMATRIX tripled = Scale(3.0f);
    Device()->SetTransform(D3DTS_WORLD, &tripled);
    ASSERT_EQ(block->Apply(), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    // No getter answers the fog start: the recorded value stays.
    EXPECT_EQ(Record()->renderStates[D3DRS_FOGSTART], 0x3F000000u);
    DWORD filter = 0;
    Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT));
    Device()->GetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(world._11, 3.0f);
}

TEST_F(StateBlocks, RecordedTexturesStayAliveUntilTheBlockGoes)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(Device()->BeginStateBlock(), D3D_OK);
    ASSERT_EQ(Device()->SetTexture(0, texture), D3D_OK);
    Held<IDirect3DStateBlock9> block;
    ASSERT_EQ(Device()->EndStateBlock(block.Out()), D3D_OK);
    // The owner lets go; the block's record keeps the texture.
    EXPECT_EQ(texture->Release(), 1u);

    ASSERT_EQ(block->Apply(), D3D_OK);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(Device()->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(texture));
    // The device's binding, the block's record and this getter's.
    EXPECT_EQ(bound->Release(), 2u);

    // Capture swaps the record's reference for the device's current texture.
    ASSERT_EQ(Device()->SetTexture(0, nullptr), D3D_OK);
    ASSERT_EQ(block->Capture(), D3D_OK);
    ASSERT_EQ(block->Apply(), D3D_OK);
    ASSERT_EQ(Device()->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}
