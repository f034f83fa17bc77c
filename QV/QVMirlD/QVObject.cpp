#include "QV/QVMirlD/QVObject.h"

#include "YXFrame/Dranny/Base/JBString.h"
#include "YXFrame/Dranny/Framework/YXServiceAccessors.h"
#include "YXFrame/Dranny/PropertySets/YXPropertyManager.h"
#include "YXFrame/Dranny/PropertySets/YXTypedValue.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// printf-style text of any length.
std::string ObjectReportFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(arguments);
    return text;
}

// The texts of the interpreter's own codes.
const char* ObjectInterpreterErrorText(int16_t code)
{
    switch (code) {
    case 17:
        return "Bad gosub tree number.";
    case 1000:
        return "Stack overflow.";
    case 1001:
        return "Stack underflow.";
    case 1100:
        return "Undefined Transition.";
    case 1101:
        return "Too many iterations.";
    case 1102:
        return "Behavior not found. Probably a reset() problem.";
    case 1103:
        return "Tree not found. Probably a reset() problem.";
    case 1104:
        return "Transition to node that does not exist.";
    case 1105:
        return "Check tree primitive blocked completion.";
    case 1106:
        return "Max stack depth exceeded.";
    default:
        return nullptr;
    }
}

bool IsObjectAnimationFallback(int16_t opcode)
{
    return (opcode >= 105 && opcode <= 108) || opcode == 110 || opcode == kQVOpcodeChangeLight;
}

} // namespace


// ---- Primitives -------------------------------------------------------------------------

int32_t cQVObject::ExecutePrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node)
{
    cIQVSimulator* const simulator = GetSimulator();
    const int16_t flagsBefore = simulator ? simulator->GetGlobal(kQVGlobalConfigFlags) : 0;
    int32_t result = -1;
    bool handled = OfferPrimitive(frame, node, result);
    if (!handled) {
        handled = DispatchPrimitive(frame, node, result);
    }
    AfterPrimitive(frame, node);
    FlushFootprintUpdate();
    if (!handled) {
        if (node->GetOpcode() != kQVOpcodeCallNamedTree || !node->GetOperandRecord()) {
            QVThrowBehaviorError(5);
        }
        result = CallNamedTree(*frame, *node->GetOperandRecord());
    }
    if (simulator) {
        const int16_t flagsAfter = simulator->GetGlobal(kQVGlobalConfigFlags);
        if (flagsAfter != flagsBefore) {
            StoreConfigFlags(flagsAfter);
        }
    }
    return result;
}

void cQVObject::StoreConfigFlags(int16_t flags)
{
    cIYXPropertySetString* const properties =
        YXCachedService<cIYXPropertySetString, kServiceID_cYXPropertyManager, kIID_cIYXPropertySetString>();
    if (properties) {
        properties->SetProperty(ibasic_string("marloConfigFlags"), AnyUint32(static_cast<uint16_t>(flags)));
    }
}

bool cQVObject::DispatchPrimitive(cQVTreeStackElem* frame, cIQVBehaviorNode* node, int32_t& result)
{
    result = -1;
    const int16_t opcode = node->GetOpcode();
    if (opcode == kQVOpcodeTutorial) {
        result = kQVPrimTrue;
        return true;
    }
    if (const tQVPrimitiveHandler handler = QVObjectPrimitiveHandler(opcode)) {
        if (XPrimParam* const operands = node->GetOperandRecord()) {
            result = handler(*this, *frame, *operands);
            return true;
        }
    }
    if (IsObjectAnimationFallback(opcode)) {
        // No scene-graph object took it: a member of a multi-tile group
        // animates through its group's lead.
        cQVObject* const lead = FindMultiTileLead();
        if (lead && lead != this) {
            result = lead->ExecutePrimitive(frame, node);
            return true;
        }
        QVThrowBehaviorError(opcode == kQVOpcodeChangeLight ? 146 : 71);
    }
    return false;
}


// ---- Run ---------------------------------------------------------------------------------

cQVTreeStackElem* cQVObject::FindOwnTopFrame()
{
    cQVTreeStack& stack = GetTreeStack();
    const int32_t depth = stack.GetDepth();
    for (int32_t index = 0; index < depth; ++index) {
        if (stack.GetFrameElem(index)->GetTreeWord() == kQVStopFrameTreeWord) {
            return index == 0 ? nullptr : stack.GetFrameElem(index - 1);
        }
    }
    return GetTopFrame();
}

bool cQVObject::RunBehavior(int32_t tickCount, bool advancing, bool firstOfFrame)
{
    if (IsRunnable() && firstOfFrame) {
        TickAggregates(tickCount);
    }
    if (!FindOwnTopFrame()) {
        return true;
    }
    const bool result = cQVTreeMirl::Run(tickCount, advancing, firstOfFrame);
    ReportEnvironmentChanges(tickCount, result && advancing);
    for (const int32_t countdown : {kQVObjectDataRunCountdownA, kQVObjectDataRunCountdownB}) {
        const int16_t value = GetObjectData(countdown);
        if (value != 0) {
            SetObjectData(countdown, static_cast<int16_t>(value - 1));
        }
    }
    return result;
}

// ---- Stack report ------------------------------------------------------------------------

void cQVObject::DescribeError(std::string& out)
{
    const int16_t code = GetErrorCode();
    if (code == 0) {
        out = "No Error";
    } else if (const char* const text = ObjectInterpreterErrorText(code)) {
        out = text;
    } else {
        out = ObjectReportFormat("Unrecognized error condition : %d", code);
    }
}

void cQVObject::WriteStackReport(cIYXOStream* stream)
{
    // Every line is made even without a stream, so the walk is the same.
    cJBNullOStream discard;
    cIYXOStream& out = stream ? *stream : static_cast<cIYXOStream&>(discard);
    cQVTreeStack& stack = GetTreeStack();
    const int32_t depth = stack.GetDepth();
    std::string name;
    GetSelectorName(name);
    out.SetString(
        ObjectReportFormat("Object id: %d\nname: %s\nStack size: %d\n", GetObjectID(), name.c_str(), depth).c_str());
    if (GetErrorCode() != 0) {
        std::string description;
        DescribeError(description);
        out.SetString(ObjectReportFormat("Error: %s\n", description.c_str()).c_str());
    }
    out.SetString(ObjectReportFormat("Iterations: %d\n", GetIterationCount()).c_str());
    for (int32_t index = depth - 1; index >= 0; --index) {
        WriteFrameReport(out, index, *stack.GetFrameElem(index));
    }
}

void cQVObject::WriteFrameReport(cIYXOStream& out, int32_t index, cQVTreeStackElem& frame)
{
    out.SetString(ObjectReportFormat("  Frame %d:\n", index).c_str());
    out.SetString(ObjectReportFormat("    Stack Object id: %d\n", frame.GetStackObjectId()).c_str());
    std::string objectName;
    if (FindObjectName(frame.GetStackObjectId(), objectName)) {
        out.SetString(ObjectReportFormat("    Stack Object name: %s\n", objectName.c_str()).c_str());
    }
    std::string treeText;
    frame.Describe(treeText);
    int32_t version = 0;
    std::string origin;
    if (cIQVBehavior* const behavior = frame.GetBehavior()) {
        const cJBAutoRefCount<cIQVBehaviorTree> tree(behavior->FindTree(frame.GetTreeId()));
        if (tree) {
            version = tree->GetVersion();
        }
        cJBString fileName;
        if (behavior->GetFileNameOfTree(frame.GetTreeId(), fileName)) {
            origin.assign(fileName.ToChar(), fileName.Strlen());
        }
    }
    out.SetString(ObjectReportFormat("    Node: %d\n", static_cast<int32_t>(frame.GetNodeIndex())).c_str());
    out.SetString(ObjectReportFormat("    Tree: id %d name '%s' version %d\n", frame.GetTreeId(), treeText.c_str(),
                                     version)
                      .c_str());
    out.SetString(ObjectReportFormat("    from %s\n", origin.c_str()).c_str());
    out.SetString(ObjectReportFormat("    Prim state: %d\n", frame.IsReentry() ? 1 : 0).c_str());
    out.SetString("    Params:");
    for (int32_t param = 0; param < frame.GetParamCount(); ++param) {
        out.SetString(ObjectReportFormat(" %d", frame.GetParam(param)).c_str());
    }
    out.SetString("    Locals:");
    for (int32_t local = 0; local < frame.GetLocalCount(); ++local) {
        out.SetString(ObjectReportFormat(" %d", frame.GetLocal(local)).c_str());
    }
    out.SetString("\n");
}
