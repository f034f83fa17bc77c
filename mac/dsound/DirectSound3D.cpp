#include "mac/dsound/DirectSound_Mac.h"

#include "mac/glservices/GLServices.h"

#include <cmath>

namespace {

constexpr float kSound3DPi = 3.141592654f;
constexpr float kSound3DTwoPi = 6.283185308f;
constexpr float kSound3DHalfPi = 1.570796327f;

// The pan curve: left and right gains of the four directions.
struct Sound3DPanPoint {
    float left;
    float right;
};
constexpr Sound3DPanPoint kSound3DPanCurve[4] = {
    {0.4f, 1.0f}, // to the right
    {1.0f, 1.0f}, // in front
    {1.0f, 0.4f}, // to the left
    {0.3f, 0.3f}, // behind
};

HRESULT CheckApply(DWORD apply) { return apply > DS3D_DEFERRED ? DSERR_INVALIDPARAM : DS_OK; }

// The angle of a vector in the horizontal plane, measured on its negation.
float HorizontalAngle(float x, float y, float z) {
    float nx = -x;
    float ny = y;
    float nz = -z;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length != 0.0f) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    if (nx == 0.0f || nz == 0.0f) {
        return 0.0f;
    }
    const float a = std::atan(nz / nx);
    if (nx < 0.0f) {
        return a + kSound3DPi;
    }
    if (nz < 0.0f) {
        return a + kSound3DTwoPi;
    }
    return a;
}

float LimitGain(float gain, float low, float high) { return gain < low ? low : (gain > high ? high : gain); }

D3DMATRIX IdentityMatrix() {
    D3DMATRIX identity{};
    for (int index = 0; index < 4; ++index) {
        identity.m[index][index] = 1.0f;
    }
    return identity;
}

} // namespace

// ---- 3-D buffer ------------------------------------------------------------------------

IDirectSound3DBuffer_Mac::IDirectSound3DBuffer_Mac(IDirectSoundBuffer_Mac* ownerBuffer) : owner(ownerBuffer) {
    parameters.dwSize = sizeof(DS3DBUFFER);
    parameters.flMinDistance = DS3D_DEFAULTMINDISTANCE;
    parameters.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
}

IDirectSound3DBuffer_Mac::~IDirectSound3DBuffer_Mac() = default;

HRESULT IDirectSound3DBuffer_Mac::QueryInterface(REFIID, void** out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    return E_NOINTERFACE;
}

ULONG IDirectSound3DBuffer_Mac::AddRef() { return static_cast<ULONG>(++refCount); }

ULONG IDirectSound3DBuffer_Mac::Release() {
    const int32_t left = --refCount;
    if (left == 0) {
        if (owner != nullptr && owner->buffer3D == this) {
            owner->buffer3D = nullptr;
        }
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT IDirectSound3DBuffer_Mac::Applied(DWORD apply) {
    if (apply == DS3D_IMMEDIATE && owner != nullptr && owner->device != nullptr) {
        owner->device->Listener()->Commit();
    }
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetAllParameters(DS3DBUFFER* out) {
    if (out == nullptr || out->dwSize != sizeof(DS3DBUFFER)) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetConeAngles(DWORD* inside, DWORD* outside) {
    if (inside == nullptr || outside == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *inside = parameters.dwInsideConeAngle;
    *outside = parameters.dwOutsideConeAngle;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetConeOrientation(D3DVECTOR* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.vConeOrientation;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetConeOutsideVolume(LONG* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.lConeOutsideVolume;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetMaxDistance(float* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.flMaxDistance;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetMinDistance(float* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.flMinDistance;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetMode(DWORD* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.dwMode;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetPosition(D3DVECTOR* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.vPosition;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::GetVelocity(D3DVECTOR* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.vVelocity;
    return DS_OK;
}

HRESULT IDirectSound3DBuffer_Mac::SetAllParameters(const DS3DBUFFER* in, DWORD apply) {
    if (in == nullptr || in->dwSize != sizeof(DS3DBUFFER) || CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters = *in;
    positionChanged = velocityChanged = coneAnglesChanged = 1;
    coneOrientationChanged = coneOutsideVolumeChanged = modeChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.dwInsideConeAngle = inside;
    parameters.dwOutsideConeAngle = outside;
    coneAnglesChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetConeOrientation(float x, float y, float z, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vConeOrientation = D3DVECTOR{x, y, z};
    coneOrientationChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetConeOutsideVolume(LONG volume, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.lConeOutsideVolume = volume;
    coneOutsideVolumeChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetMaxDistance(float distance, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.flMaxDistance = distance;
    positionChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetMinDistance(float distance, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.flMinDistance = distance;
    positionChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetMode(DWORD mode, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.dwMode = mode;
    modeChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetPosition(float x, float y, float z, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vPosition = D3DVECTOR{x, y, z};
    positionChanged = 1;
    return Applied(apply);
}

HRESULT IDirectSound3DBuffer_Mac::SetVelocity(float x, float y, float z, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vVelocity = D3DVECTOR{x, y, z};
    velocityChanged = 1;
    return Applied(apply);
}

void IDirectSound3DBuffer_Mac::ComputeGains(const D3DMATRIX& listenerMatrix) {
    const float x = parameters.vPosition.x;
    const float y = parameters.vPosition.y;
    const float z = parameters.vPosition.z;
    float left = 0.0f;
    float right = 0.0f;
    if (x == 0.0f && z >= 0.0f) {
        left = kSound3DPanCurve[1].left;
        right = kSound3DPanCurve[1].right;
    } else if (x == 0.0f) {
        // Straight behind is quieter than the curve's limits allow.
        left = kSound3DPanCurve[3].left;
        right = kSound3DPanCurve[3].right;
    } else if (z == 0.0f) {
        const Sound3DPanPoint& point = kSound3DPanCurve[x > 0.0f ? 0 : 2];
        left = point.left;
        right = point.right;
    } else {
        // Only the rotation turns the direction: the fourth component is 0.
        const float vx = x * listenerMatrix.m[0][0] + y * listenerMatrix.m[1][0] + z * listenerMatrix.m[2][0];
        const float vy = x * listenerMatrix.m[0][1] + y * listenerMatrix.m[1][1] + z * listenerMatrix.m[2][1];
        const float vz = x * listenerMatrix.m[0][2] + y * listenerMatrix.m[1][2] + z * listenerMatrix.m[2][2];
        int from = 0;
        float base = 0.0f;
        if (vx <= 0.0f && vz > 0.0f) {
            from = 0;
            base = 0.0f;
        } else if (vx <= 0.0f) {
            from = 1;
            base = kSound3DHalfPi;
        } else if (vz <= 0.0f) {
            from = 2;
            base = kSound3DPi;
        } else {
            from = 3;
            base = 3.0f * kSound3DHalfPi;
        }
        const int to = (from + 1) % 4;
        float angle = HorizontalAngle(vx, vy, vz) + kSound3DHalfPi;
        while (angle > kSound3DTwoPi) {
            angle -= kSound3DTwoPi;
        }
        const float t = (angle - base) / kSound3DHalfPi;
        left = kSound3DPanCurve[from].left + (kSound3DPanCurve[to].left - kSound3DPanCurve[from].left) * t;
        right = kSound3DPanCurve[from].right + (kSound3DPanCurve[to].right - kSound3DPanCurve[from].right) * t;
        left = LimitGain(left, 0.4f, 1.0f);
        right = LimitGain(right, 0.4f, 1.0f);
    }
    const float distance = std::sqrt(x * x + y * y + z * z);
    float distanceGain = 1.0f;
    if (parameters.flMinDistance < distance) {
        const float limited = parameters.flMaxDistance < distance ? parameters.flMaxDistance : distance;
        distanceGain = LimitGain(parameters.flMinDistance / limited, 0.0f, 1.0f);
    }
    if (owner != nullptr) {
        owner->leftGain = left;
        owner->rightGain = right;
        owner->distanceGain = distanceGain;
        owner->ApplyChannelVolume();
    }
    positionChanged = 0;
}

// ---- Listener ----------------------------------------------------------------------------

IDirectSound3DListener_Mac::IDirectSound3DListener_Mac(IDirectSound_Mac* ownerDevice)
    : owner(ownerDevice), matrix(IdentityMatrix()) {
    parameters.dwSize = sizeof(DS3DLISTENER);
    parameters.flDistanceFactor = 1.0f;
}

HRESULT IDirectSound3DListener_Mac::QueryInterface(REFIID, void** out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    return E_NOINTERFACE;
}

ULONG IDirectSound3DListener_Mac::AddRef() { return static_cast<ULONG>(++refCount); }

ULONG IDirectSound3DListener_Mac::Release() {
    const int32_t left = --refCount;
    if (left == 0) {
        if (owner != nullptr && owner->listener == this) {
            owner->listener = nullptr;
        }
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT IDirectSound3DListener_Mac::GetAllParameters(DS3DLISTENER* out) {
    if (out == nullptr || out->dwSize != sizeof(DS3DLISTENER)) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetDistanceFactor(float* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.flDistanceFactor;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetDopplerFactor(float* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.flDopplerFactor;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetOrientation(D3DVECTOR* front, D3DVECTOR* top) {
    if (front == nullptr || top == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *front = parameters.vOrientFront;
    *top = parameters.vOrientTop;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetPosition(D3DVECTOR* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.vPosition;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetRolloffFactor(float* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.flRolloffFactor;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::GetVelocity(D3DVECTOR* out) {
    if (out == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *out = parameters.vVelocity;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetAllParameters(const DS3DLISTENER* in, DWORD apply) {
    if (in == nullptr || in->dwSize != sizeof(DS3DLISTENER) || CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters = *in;
    distanceFactorChanged = dopplerFactorChanged = orientationChanged = 1;
    rolloffFactorChanged = velocityChanged = 1;
    if (apply == DS3D_IMMEDIATE) {
        Commit();
    }
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetDistanceFactor(float factor, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.flDistanceFactor = factor;
    distanceFactorChanged = apply == DS3D_DEFERRED ? 1 : 0;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetDopplerFactor(float factor, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.flDopplerFactor = factor;
    dopplerFactorChanged = apply == DS3D_DEFERRED ? 1 : 0;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetRolloffFactor(float factor, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.flRolloffFactor = factor;
    rolloffFactorChanged = apply == DS3D_DEFERRED ? 1 : 0;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetVelocity(float x, float y, float z, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vVelocity = D3DVECTOR{x, y, z};
    velocityChanged = apply == DS3D_DEFERRED ? 1 : 0;
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                                   float topZ, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vOrientFront = D3DVECTOR{frontX, frontY, frontZ};
    parameters.vOrientTop = D3DVECTOR{topX, topY, topZ};
    orientationChanged = 1;
    if (apply == DS3D_IMMEDIATE) {
        RebuildMatrix();
    }
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::SetPosition(float x, float y, float z, DWORD apply) {
    if (CheckApply(apply) != DS_OK) {
        return DSERR_INVALIDPARAM;
    }
    parameters.vPosition = D3DVECTOR{x, y, z};
    orientationChanged = 1;
    if (apply == DS3D_IMMEDIATE) {
        RebuildMatrix();
    }
    return DS_OK;
}

HRESULT IDirectSound3DListener_Mac::CommitDeferredSettings() {
    Commit();
    return DS_OK;
}

void IDirectSound3DListener_Mac::RebuildMatrix() {
    const D3DVECTOR& front = parameters.vOrientFront;
    const float theta = HorizontalAngle(front.x, front.y, front.z) - kSound3DHalfPi;
    matrix = RotationMatrix('y', theta);
    matrix.m[3][0] = -parameters.vPosition.x;
    matrix.m[3][1] = -parameters.vPosition.y;
    matrix.m[3][2] = -parameters.vPosition.z;
    matrix.m[3][3] = 1.0f;
    for (IDirectSoundBuffer_Mac* buffer : TheDirectSoundModule().table) {
        if (buffer != nullptr && buffer->buffer3D != nullptr) {
            buffer->buffer3D->positionChanged = 1;
        }
    }
    orientationChanged = 0;
}

void IDirectSound3DListener_Mac::Commit() {
    if (orientationChanged) {
        RebuildMatrix();
    }
    distanceFactorChanged = dopplerFactorChanged = rolloffFactorChanged = velocityChanged = 0;
    for (IDirectSoundBuffer_Mac* buffer : TheDirectSoundModule().table) {
        if (buffer != nullptr && buffer->buffer3D != nullptr && buffer->buffer3D->positionChanged) {
            buffer->buffer3D->ComputeGains(matrix);
        }
    }
}
