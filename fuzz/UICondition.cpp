// The conditions of the UI layouts from any text, over properties of every
// type the framework's property manager holds, and three-component vectors
// read from any text. A text that cannot be evaluated is refused; nothing
// may escape or fault.

#include "QVCommon/QVCommon/QVUILayout.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"
#include "YXFrame/Dranny/Messaging/YXMessageServer.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

// The framework the conditions read, made once: a property of each type
// and a message server without targets.
void SetUpConditionFramework()
{
    static cYXFramework frameWork;
    static bool ready = false;
    if (ready) {
        return;
    }
    ready = true;
    YXSetFrameWork(&frameWork);
    frameWork.GetCOM()->Init();
    cYXPropertyManager* const properties = new cYXPropertyManager();
    properties->AddRef();
    frameWork.AddSystemService(properties);
    properties->SetProperty(ibasic_string("count"), AnySint32(3));
    properties->SetProperty(ibasic_string("size"), AnyUint32(7));
    properties->SetProperty(ibasic_string("ratio"), AnyFloat32(0.5f));
    properties->SetProperty(ibasic_string("shown"), AnyBoolean(true));
    properties->SetProperty(ibasic_string("mode"), AnyString("Live"));
    properties->SetProperty(ibasic_string("names"), AnyStringSet());
    properties->Release();
    cYXMessageServer2* const server = new cYXMessageServer2();
    server->AddRef();
    frameWork.AddSystemService(server);
    server->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpConditionFramework();
    nFuzz::cInputReader input(data, size);
    const uint8_t choice = input.TakeByte();
    const nFuzz::tBytes bytes = input.TakeRest();
    const std::string text(bytes.begin(), bytes.end());
    if ((choice & nFuzz::kVectorText) != 0) {
        float vector[3] = {0, 0, 0};
        QVParseVector3(text.c_str(), vector);
    } else {
        bool result = false;
        QVEvaluateUIConditionText(text.c_str(), result);
    }
    return 0;
}
