#include "mac/d3d9/Device_Mac.h"

HRESULT IDirect3DDevice_Mac::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (renderStateMirror.recordingStateBlock)
        return D3D_OK;
    renderStates[state] = value;
    // Every state is kept; of those with a GL effect, the ones the frame and
    // surface code switch are applied here.
    switch (state) {
    case D3DRS_ZENABLE:
        renderStateMirror.zEnable = value == 1 ? 1 : 0;
        if (renderStateMirror.zEnable)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        break;
    case D3DRS_SCISSORTESTENABLE:
        renderStateMirror.scissorTestEnable = value != 0 ? 1 : 0;
        if (renderStateMirror.scissorTestEnable)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        break;
    default:
        break;
    }
    return D3D_OK;
}
