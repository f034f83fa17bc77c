#pragma once

// Direct3D state blocks: between BeginStateBlock and EndStateBlock the
// device's render-state, stage-state, texture and sampler setters write
// their changes into one change list (there is one recording at a time,
// whatever the device) instead of applying them; the state block replays
// the list through the device's setters and refreshes it from the device.

#include "mac/include/Direct3D9.h"

#include <cstdint>
#include <vector>

class IDirect3DDevice_Mac;

// One recorded change.
struct StateChangeRec {
    enum Kind : uint32_t {
        kRenderState = 0,
        kTextureStageState = 1,
        kTexture = 2,
        kSamplerState = 3,
        kTransform = 4,
    };
    uint32_t type = kRenderState;
    // Render state: the state; stage state: the state type; sampler state:
    // the state type; transform: the transform state.
    uint32_t state = 0;
    // The stage or sampler.
    uint32_t unit = 0;
    uint32_t value = 0;
    // A texture record holds a reference to its texture (or null).
    IDirect3DBaseTexture9* texture = nullptr;
    D3DMATRIX matrix{};
};

// Adds a change to the list being recorded; nothing without one. A texture
// change takes a reference to its texture.
void RecordStateChange(const StateChangeRec& change);
// Frees the list being recorded, if any (its device is going).
void DiscardRecordedStateChanges();

class IDirect3DStateBlock_Mac : public IUnknown_Mac, public IDirect3DStateBlock9 {
public:
    IDirect3DStateBlock_Mac(IDirect3DDevice_Mac* owner, std::vector<StateChangeRec>* list);
    // Releases the textures the records hold and frees the list.
    ~IDirect3DStateBlock_Mac() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return IUnknown_Mac::AddRef(); }
    ULONG Release() override { return IUnknown_Mac::Release(); }
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT Capture() override;
    HRESULT Apply() override;

    // Not counted.
    IDirect3DDevice_Mac* device;
    std::vector<StateChangeRec>* changes;
};
