#pragma once

// Fixtures of the drawing tests: a framework with the draw system in it,
// buffers made with the project's own buffer class, and an engine that
// records what a draw context sends it.

#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Graphic/Draw/YXBuffer.h"
#include "YXFrame/Graphic/Draw/YXDrawContext.h"
#include "YXFrame/Graphic/Draw/YXDrawSystem.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace nDrawTest {

// The process's framework, with a started draw system, for the length of a
// test.
struct cDrawSystemFixture {
    cDrawSystemFixture()
    {
        YXSetFrameWork(&frameWork);
        system = new cYXDrawSystem();
        system->AddRef();
        frameWork.AddSystemService(system);
        system->Init();
    }

    ~cDrawSystemFixture()
    {
        system->Shutdown();
        system->Release();
        YXSetFrameWork(nullptr);
    }

    cYXFramework frameWork;
    cYXDrawSystem* system = nullptr;
};

inline cJBAutoRefCount<cIYXBuffer> MakeBuffer(int32_t width, int32_t height, int32_t colorType)
{
    cIYXBuffer* const buffer = new cYXBuffer();
    cJBAutoRefCount<cIYXBuffer> held(buffer);
    held->Init(width, height, colorType, YXBitsPerPixelOfColorType(colorType));
    held->FillAll(0, nullptr);
    return held;
}

inline cJBAutoRefCount<cIYXDrawContext> MakeContext()
{
    return cJBAutoRefCount<cIYXDrawContext>(new cYXDrawContext());
}

// Reads the pixel straight from the buffer's memory.
inline uint32_t PixelAt(cIYXBuffer* buffer, int32_t x, int32_t y)
{
    const uint8_t* const at = static_cast<const uint8_t*>(buffer->GetBits()) + y * buffer->GetPitch() +
                              x * buffer->GetBytesPerPixel();
    uint32_t value = 0;
    std::memcpy(&value, at, static_cast<size_t>(buffer->GetBytesPerPixel()));
    return value;
}

inline void SetPixelAt(cIYXBuffer* buffer, int32_t x, int32_t y, uint32_t value)
{
    uint8_t* const at = static_cast<uint8_t*>(buffer->GetBits()) + y * buffer->GetPitch() +
                        x * buffer->GetBytesPerPixel();
    std::memcpy(at, &value, static_cast<size_t>(buffer->GetBytesPerPixel()));
}

// An engine that accepts any target, answers DrawPrimitive with a set
// answer and records the calls it gets as text.
class cRecordingEngine : public cJBUnknownT<cJBCountPlain, cIYXDrawContextEngine> {
public:
    struct sOffer {
        int32_t type;
        std::vector<float> points;
    };

    bool SetTarget(cIYXUnknown*) override
    {
        log.push_back("SetTarget");
        return true;
    }
    void ReleaseTarget() override { log.push_back("ReleaseTarget"); }
    void GetTargetRect(sYXRect* out) override
    {
        log.push_back("GetTargetRect");
        *out = targetRect;
    }
    void SetClipRect(const sYXRect& r) override
    {
        log.push_back("SetClipRect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                      std::to_string(r.right) + " " + std::to_string(r.bottom));
    }
    void SetColors(int32_t first, int32_t count, const uint32_t* argb) override
    {
        log.push_back("SetColors " + std::to_string(first) + " " + std::to_string(count));
        lastColor = argb[0];
    }
    void SetBlendMode(int32_t mode) override { log.push_back("SetBlendMode " + std::to_string(mode)); }
    void SetPremultipliedAlpha(bool on) override { log.push_back(std::string("SetPremultipliedAlpha ") + (on ? "1" : "0")); }
    void SetModulate(bool on) override { log.push_back(std::string("SetModulate ") + (on ? "1" : "0")); }
    void SetAntiAlias(bool on) override
    {
        log.push_back(std::string("SetAntiAlias ") + (on ? "1" : "0"));
    }
    void SetPenWidth(float width) override { log.push_back("SetPenWidth " + std::to_string(width)); }
    void SetGradient(const float* g, float, float) override { log.push_back(g ? "SetGradient" : "ClearGradient"); }
    bool SetImage(cIYXUnknown* image, float x, float y, float sx, float sy, sYXRect* bounds) override
    {
        log.push_back(image ? "SetImage" : "ClearImage");
        if (!image) {
            return false;
        }
        imageX = x;
        imageY = y;
        imageScaleX = sx;
        imageScaleY = sy;
        if (imageBounds.right > imageBounds.left) {
            *bounds = imageBounds;
            return true;
        }
        return false;
    }
    void ClearImageSourceRect() override { log.push_back("ClearImageSourceRect"); }
    void SetImageSourceRect(const sYXRect&) override { log.push_back("SetImageSourceRect"); }
    void Flush() override { log.push_back("Flush"); }
    void Suspend() override { log.push_back("Suspend"); }
    void Resume() override { log.push_back("Resume"); }
    bool LockTarget(sYXTargetDescription*, bool) override { return false; }
    void UnlockTarget() override {}
    int32_t DrawPrimitive(int32_t type, const float* xy, int32_t count) override
    {
        offers.push_back(sOffer{type, std::vector<float>(xy, xy + 2 * count)});
        return answers.count(type) ? answers.at(type) : answer;
    }
    void FillSpans(const uint32_t* spanWords, int32_t spanCount) override
    {
        ++fillCalls;
        spans.insert(spans.end(), spanWords, spanWords + 2 * spanCount);
    }

    std::vector<std::string> log;
    std::vector<sOffer> offers;
    std::vector<uint32_t> spans;
    int32_t fillCalls = 0;
    int32_t answer = kYXEngineWantsSpans;
    std::map<int32_t, int32_t> answers;
    sYXRect targetRect = {0, 0, 100, 100};
    sYXRect imageBounds = {0, 0, 0, 0};
    uint32_t lastColor = 0;
    float imageX = 0, imageY = 0, imageScaleX = 0, imageScaleY = 0;
};

// Hands out one engine, made by the test, for every target.
class cRecordingFactory : public cJBUnknownT<cJBCountPlain, cIYXDrawContextEngineFactory> {
public:
    explicit cRecordingFactory(cRecordingEngine* engine) : mEngine(engine) {}

    bool CreateEngine(cIYXUnknown*, cIYXDrawContextEngine** out) override
    {
        mEngine->AddRef();
        *out = mEngine;
        return true;
    }

private:
    cRecordingEngine* mEngine;
};

// A draw context bound, through the draw system, to a recording engine.
struct cRecordedContext : cDrawSystemFixture {
    cRecordedContext()
    {
        engine->AddRef();
        system->AddEngineFactory(new cRecordingFactory(engine));
        target = MakeBuffer(100, 100, kYXColorTypeRGB565);
        context->SetTarget(target);
        engine->log.clear();
    }

    ~cRecordedContext()
    {
        context = nullptr;
        engine->Release();
    }

    // Spans as (row, x0, x1) triples.
    std::vector<std::vector<int32_t>> Spans() const
    {
        std::vector<std::vector<int32_t>> rows;
        for (size_t index = 0; index + 1 < engine->spans.size(); index += 2) {
            rows.push_back({static_cast<int32_t>(engine->spans[index] >> 16),
                            static_cast<int32_t>(engine->spans[index] & 0xFFFF),
                            static_cast<int32_t>(engine->spans[index + 1] & 0xFFFF)});
        }
        return rows;
    }

    cRecordingEngine* engine = new cRecordingEngine();
    cJBAutoRefCount<cIYXBuffer> target;
    cJBAutoRefCount<cIYXDrawContext> context = MakeContext();
};

} // namespace nDrawTest
