#include "YXFrame/Dranny/Diagnostics/tests/DiagnosticsTestSupport.h"

#include <fstream>
#include <sstream>

namespace nDiagnosticsTest {

bool cCaptureStream::SetString(const char* text)
{
    if (mFailWrites) {
        return false;
    }
    mText += text ? text : "";
    return true;
}

bool cCaptureStream::Flush()
{
    ++mFlushes;
    return true;
}

cServiceScope::cServiceScope() : mService(new nYXLog::cService(&mClock))
{
    // The scope's own reference, beside the one the output thread holds.
    mService->AddRef();
}

cServiceScope::~cServiceScope()
{
    mService->Shutdown();
    mService->Release();
}

cCaptureStream* cServiceScope::AddOpenCapture(const char* name)
{
    auto* const stream = new cCaptureStream();
    // The back end's reference keeps the stream alive.
    mService->AddStreamBackEnd(name, stream);
    mService->SetBackEndGroupLevel(name, nYXLog::kNoGroup, nYXLog::kLogLevelAll);
    return stream;
}

bool IsStamp(const std::string& text)
{
    const std::string shape = "dddd.dd.dd dd.dd.dd";
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t index = 0; index < shape.size(); ++index) {
        const bool digit = text[index] >= '0' && text[index] <= '9';
        if (shape[index] == 'd' ? !digit : text[index] != shape[index]) {
            return false;
        }
    }
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace nDiagnosticsTest
