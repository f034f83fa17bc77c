#include "YXFrame/Script/YXCommandParser/YXCommandParserPropertyCommands.h"

#include "YXFrame/Dranny/Base/JBTextUtil.h"
#include "YXFrame/Dranny/Framework/YXFramework.h"

#include <cmath>

namespace nYXCommandParser {

// ---- Conversions ----------------------------------------------------------------------------------

int32_t PropertyFloatToSint32(float value)
{
    // A plain conversion of a value outside the range is undefined, so the
    // range is enforced first.
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    if (truncated >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(truncated);
}

uint32_t PropertyFloatToUint32(float value)
{
    if (std::isnan(value) || value < 0.0f) {
        return 0;
    }
    if (static_cast<double>(value) >= 4294967296.0) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(std::trunc(static_cast<double>(value)));
}

// ---- Commands --------------------------------------------------------------------------------------

const char* const* cPropertyCommand::NameAndValue(cIArguments& arguments)
{
    return arguments.GetArgsExact(2);
}

void cBoolPropCommand::Execute(cIArguments& arguments)
{
    const char* const* const args = NameAndValue(arguments);
    if (mPropertySet) {
        mPropertySet->SetProperty(args[0], AnyBoolean(mParser->EvaluateBool(args[1])));
    }
}

void cUintPropCommand::Execute(cIArguments& arguments)
{
    const char* const* const args = NameAndValue(arguments);
    if (mPropertySet) {
        mPropertySet->SetProperty(args[0], AnyUint32(PropertyFloatToUint32(mParser->EvaluateFloat(args[1]))));
    }
}

void cSintPropCommand::Execute(cIArguments& arguments)
{
    const char* const* const args = NameAndValue(arguments);
    if (mPropertySet) {
        mPropertySet->SetProperty(args[0], AnySint32(PropertyFloatToSint32(mParser->EvaluateFloat(args[1]))));
    }
}

void cFloatPropCommand::Execute(cIArguments& arguments)
{
    const char* const* const args = NameAndValue(arguments);
    if (mPropertySet) {
        mPropertySet->SetProperty(args[0], AnyFloat32(mParser->EvaluateFloat(args[1])));
    }
}

void cStringPropCommand::Execute(cIArguments& arguments)
{
    const char* const* const args = NameAndValue(arguments);
    if (mPropertySet) {
        mPropertySet->SetProperty(args[0], AnyString(args[1]));
    }
}

void cListPropsCommand::Execute(cIArguments& arguments)
{
    if (!mPropertySet) {
        return;
    }
    uint32_t count = 0;
    const char* const* const args = arguments.GetArgs(&count, 0, 1);
    const char* const pattern = count == 1 ? args[0] : nullptr;
    ibasic_string name;
    cIYXAny* value = nullptr;
    for (bool more = mPropertySet->GetFirstProperty(&name, &value); more;
         more = mPropertySet->GetNextProperty(&name, &value)) {
        if (pattern && !JBWildcardMatch(name.c_str(), pattern, false)) {
            continue;
        }
        // The listing has no output of its own.
    }
}

void cListPropNamesCommand::Execute(cIArguments&)
{
    if (!mPropertySet) {
        return;
    }
    ibasic_string name;
    cIYXAny* value = nullptr;
    for (bool more = mPropertySet->GetFirstProperty(&name, &value); more;
         more = mPropertySet->GetNextProperty(&name, &value)) {
        // The listing has no output of its own.
    }
}

// ---- Functions -------------------------------------------------------------------------------------

ibasic_string cPropertyFunction::ReadExistingName(const char*& cursor, const tFunctionTable& table)
{
    if (!mPropertySet) {
        throw cError("no property set");
    }
    ExpectChar(cursor, '(');
    const cSubString identifier = ReadIdentifier(table, cursor);
    ExpectChar(cursor, ')');
    ibasic_string name(identifier.text, static_cast<size_t>(identifier.length));
    if (!mPropertySet->HasProperty(name)) {
        throw cError("no such property '%s'", name.c_str());
    }
    return name;
}

ibasic_string cPropertyFunction::ReadValue(const char*& cursor, const tFunctionTable& table, cIYXAny& value,
                                         const char* typeMessage)
{
    ibasic_string name = ReadExistingName(cursor, table);
    if (!mPropertySet->GetProperty(name, value)) {
        throw cError(typeMessage, name.c_str());
    }
    return name;
}

cExpressionValue cBoolPropFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    AnyBoolean value;
    ReadValue(cursor, table, value, "not a bool property '%s'");
    return MakeBoolValue(value.mValue);
}

cExpressionValue cIntPropFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    AnyUint32 value;
    ReadValue(cursor, table, value, "not an int property '%s'");
    return MakeScalarValue(static_cast<float>(value.mValue));
}

cExpressionValue cSintPropFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    AnySint32 value;
    ReadValue(cursor, table, value, "not an int property '%s'");
    return MakeScalarValue(static_cast<float>(value.mValue));
}

cExpressionValue cFloatPropFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    AnyFloat32 value;
    ReadValue(cursor, table, value, "not a float property '%s'");
    return MakeScalarValue(value.mValue);
}

cExpressionValue cPropExistsFunction::Evaluate(const char*& cursor, const tFunctionTable& table)
{
    if (!mPropertySet) {
        throw cError("no property set");
    }
    ExpectChar(cursor, '(');
    const cSubString identifier = ReadIdentifier(table, cursor);
    ExpectChar(cursor, ')');
    return MakeBoolValue(
        mPropertySet->HasProperty(ibasic_string(identifier.text, static_cast<size_t>(identifier.length))));
}

// ---- Registration ------------------------------------------------------------------------------------

void RegisterPropertyCommands(cIBaseParser* parser, cIYXPropertySetString* propertySet)
{
    if (!parser || !propertySet) {
        return;
    }
    parser->RegisterCommand(new cBoolPropCommand(propertySet));
    parser->RegisterCommand(new cIntPropCommand(propertySet));
    parser->RegisterCommand(new cUintPropCommand(propertySet));
    parser->RegisterCommand(new cSintPropCommand(propertySet));
    parser->RegisterCommand(new cFloatPropCommand(propertySet));
    parser->RegisterCommand(new cStringPropCommand(propertySet));
    parser->RegisterCommand(new cListPropsCommand(propertySet));
    parser->RegisterCommand(new cListPropNamesCommand(propertySet));
    parser->RegisterFunction(new cBoolPropFunction(propertySet));
    parser->RegisterFunction(new cIntPropFunction(propertySet));
    parser->RegisterFunction(new cUintPropFunction(propertySet));
    parser->RegisterFunction(new cSintPropFunction(propertySet));
    parser->RegisterFunction(new cFloatPropFunction(propertySet));
    parser->RegisterFunction(new cPropExistsFunction(propertySet));
}

void RegisterDefaultPropertyCommands(cIBaseParser* parser)
{
    cIYXFrameWork* const frameWork = YXFrameWork();
    if (!parser || !frameWork) {
        return;
    }
    void* service = nullptr;
    if (!frameWork->GetSystemService(kPropertyManagerServiceID, kIID_cIYXPropertySetString, &service) || !service) {
        return;
    }
    // The commands keep an uncounted pointer: the property manager lives as
    // long as the framework.
    cIYXPropertySetString* const propertySet = static_cast<cIYXPropertySetString*>(service);
    RegisterPropertyCommands(parser, propertySet);
    propertySet->Release();
}

} // namespace nYXCommandParser
