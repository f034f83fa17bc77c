#include "mac/d3d9/StateBlock_Mac.h"

#include "mac/d3d9/Device_Mac.h"

namespace {

// The list being recorded: at most one recording at a time.
std::vector<StateChangeRec>* gRecordingChanges = nullptr;

void ReleaseRecordTextures(std::vector<StateChangeRec>* list)
{
    for (StateChangeRec& change : *list) {
        if (change.type == StateChangeRec::kTexture && change.texture) {
            change.texture->Release();
            change.texture = nullptr;
        }
    }
}

} // namespace

void RecordStateChange(const StateChangeRec& change)
{
    if (!gRecordingChanges)
        return;
    if (change.type == StateChangeRec::kTexture && change.texture)
        change.texture->AddRef();
    gRecordingChanges->push_back(change);
}

void DiscardRecordedStateChanges()
{
    if (!gRecordingChanges)
        return;
    ReleaseRecordTextures(gRecordingChanges);
    delete gRecordingChanges;
    gRecordingChanges = nullptr;
}

HRESULT IDirect3DDevice_Mac::BeginStateBlock()
{
    if (renderStateMirror.recordingStateBlock)
        return D3DERR_INVALIDCALL;
    // A list another device left behind goes with this recording's start.
    DiscardRecordedStateChanges();
    gRecordingChanges = new std::vector<StateChangeRec>();
    renderStateMirror.recordingStateBlock = 1;
    return D3D_OK;
}

HRESULT IDirect3DDevice_Mac::EndStateBlock(IDirect3DStateBlock9** stateBlock)
{
    if (!renderStateMirror.recordingStateBlock)
        return D3DERR_INVALIDCALL;
    renderStateMirror.recordingStateBlock = 0;
    std::vector<StateChangeRec>* const list = gRecordingChanges;
    gRecordingChanges = nullptr;
    if (!list)
        return D3DERR_INVALIDCALL;
    IDirect3DStateBlock_Mac* const block = new IDirect3DStateBlock_Mac(this, list);
    block->AddRef();
    if (!stateBlock) {
        block->Release();
        return D3DERR_INVALIDCALL;
    }
    *stateBlock = block;
    return D3D_OK;
}

IDirect3DStateBlock_Mac::IDirect3DStateBlock_Mac(IDirect3DDevice_Mac* owner, std::vector<StateChangeRec>* list)
    : device(owner), changes(list)
{
}

IDirect3DStateBlock_Mac::~IDirect3DStateBlock_Mac()
{
    ReleaseRecordTextures(changes);
    delete changes;
}

HRESULT IDirect3DStateBlock_Mac::QueryInterface(REFIID /*iid*/, void** /*out*/)
{
    return D3D_OK;
}

HRESULT IDirect3DStateBlock_Mac::GetDevice(IDirect3DDevice9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    IDirect3DDevice9* face = device;
    face->AddRef();
    *out = face;
    return D3D_OK;
}

HRESULT IDirect3DStateBlock_Mac::Apply()
{
    // Index by index: an Apply during a recording adds to the list being
    // recorded, which may be this block's own.
    for (size_t index = 0; index < changes->size(); ++index) {
        const StateChangeRec change = (*changes)[index];
        switch (change.type) {
        case StateChangeRec::kRenderState:
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(change.state), change.value);
            break;
        case StateChangeRec::kTextureStageState:
            device->SetTextureStageState(change.unit, static_cast<D3DTEXTURESTAGESTATETYPE>(change.state),
                                         change.value);
            break;
        case StateChangeRec::kTexture:
            device->SetTexture(change.unit, change.texture);
            break;
        case StateChangeRec::kSamplerState:
            device->SetSamplerState(change.unit, static_cast<D3DSAMPLERSTATETYPE>(change.state), change.value);
            break;
        case StateChangeRec::kTransform:
            device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(change.state), &change.matrix);
            break;
        default:
            break;
        }
    }
    return D3D_OK;
}

HRESULT IDirect3DStateBlock_Mac::Capture()
{
    for (StateChangeRec& change : *changes) {
        switch (change.type) {
        case StateChangeRec::kRenderState: {
            DWORD value = 0;
            if (SUCCEEDED(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(change.state), &value)))
                change.value = value;
            break;
        }
        case StateChangeRec::kTextureStageState: {
            DWORD value = 0;
            if (SUCCEEDED(device->GetTextureStageState(change.unit,
                                                       static_cast<D3DTEXTURESTAGESTATETYPE>(change.state), &value)))
                change.value = value;
            break;
        }
        case StateChangeRec::kTexture: {
            // The getter's reference becomes the record's; the old one goes.
            IDirect3DBaseTexture9* texture = nullptr;
            if (SUCCEEDED(device->GetTexture(change.unit, &texture))) {
                if (change.texture)
                    change.texture->Release();
                change.texture = texture;
            }
            break;
        }
        case StateChangeRec::kSamplerState: {
            DWORD value = 0;
            if (SUCCEEDED(device->GetSamplerState(change.unit, static_cast<D3DSAMPLERSTATETYPE>(change.state), &value)))
                change.value = value;
            break;
        }
        case StateChangeRec::kTransform:
            device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(change.state), &change.matrix);
            break;
        default:
            break;
        }
    }
    return D3D_OK;
}
