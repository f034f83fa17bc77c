#pragma once

// Commands and expression functions that set, test and read tuning values
// kept in a string-keyed property set. A host registers the family on a
// parser of its choice, over its own set or over the framework property
// manager's set. Commands and functions live in separate tables, so one name
// serves both: "floatProp speed 2.5" sets, "floatProp(speed)" reads.
//
// The graphics device's capability functions and the vertical-sync cheat
// belong to the graphics layer, which registers them on the parsers it is
// given; they are not part of this module.

#include "YXFrame/Dranny/PropertySets/YXPropertySet.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

#include <cstdint>

namespace nYXCommandParser {

// The service id of the framework property manager, which answers the
// string-keyed set interface.
constexpr uint32_t kPropertyManagerServiceID = 0x0AC1887E;

// ---- Commands ---------------------------------------------------------------------------------
//
// Each takes exactly two arguments, a name and a value, except the two
// listing commands. Without a property set the arguments are still counted
// and nothing else happens. Switches on their lines are ignored. Setting a
// name that holds a value of another type leaves the old value, silently.

// Holds the property set the command was made for; not counted, may be null.
class cPropertyCommand : public cCommandT<cNullState> {
public:
    explicit cPropertyCommand(cIYXPropertySetString* propertySet) : mPropertySet(propertySet) {}

protected:
    // The two arguments, counted whether or not a set is held.
    const char* const* NameAndValue(cIArguments& arguments);

    cIYXPropertySetString* mPropertySet;
};

class cBoolPropCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "boolProp"; }
    const char* GetUsage(int32_t) override { return "*<name:string> <value:bool>"; }
};

// The value cut toward zero; negative values and NaN store 0, values from
// 4294967296 up store 4294967295.
class cUintPropCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "uintProp"; }
    const char* GetUsage(int32_t) override { return "*<name:string> <value:uint>"; }
};

// The same as uintProp under another name.
class cIntPropCommand : public cUintPropCommand {
public:
    using cUintPropCommand::cUintPropCommand;
    const char* GetName() override { return "intProp"; }
};

// The value cut toward zero and held to the signed 32-bit range; NaN
// stores 0.
class cSintPropCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "sintProp"; }
    const char* GetUsage(int32_t) override { return "*<name:string> <value:sint>"; }
};

class cFloatPropCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "floatProp"; }
    const char* GetUsage(int32_t) override { return "*<name:string> <value:float>"; }
};

// The text as it stands, never evaluated.
class cStringPropCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "stringProp"; }
    const char* GetUsage(int32_t) override { return "*<name:string> <value:string>"; }
};

// Walks the properties whose names match the optional wildcard pattern; it
// writes nothing.
class cListPropsCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "listProps"; }
    const char* GetUsage(int32_t) override
    {
        return "*[<wildcard pattern:string>] [-ints][-floats][-bools][-strings] List all or some subset of "
               "properties.";
    }
};

// Walks the property names; it writes nothing.
class cListPropNamesCommand : public cPropertyCommand {
public:
    using cPropertyCommand::cPropertyCommand;
    void Execute(cIArguments& arguments) override;
    const char* GetName() override { return "listPropNames"; }
    const char* GetUsage(int32_t) override { return "*List all the property string keys."; }
};

// ---- Functions ----------------------------------------------------------------------------------
//
// Argument text "(" name ")". Without a property set each throws
// "no property set" before reading it.

class cPropertyFunction : public cFunctionT<cNullState> {
public:
    explicit cPropertyFunction(cIYXPropertySetString* propertySet) : mPropertySet(propertySet) {}
    const char* GetDescription() override { return "*<name:string>  returns value of named property"; }

protected:
    // Reads the name; throws "no such property '%s'" when the set lacks it.
    ibasic_string ReadExistingName(const char*& cursor, const tFunctionTable& table);
    // Reads the name and the property's value into the holder; throws the
    // type message when the stored value is of another type.
    ibasic_string ReadValue(const char*& cursor, const tFunctionTable& table, cIYXAny& value,
                          const char* typeMessage);

    cIYXPropertySetString* mPropertySet;
};

class cBoolPropFunction : public cPropertyFunction {
public:
    using cPropertyFunction::cPropertyFunction;
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "boolProp"; }
};

// Reads an unsigned property.
class cIntPropFunction : public cPropertyFunction {
public:
    using cPropertyFunction::cPropertyFunction;
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "intProp"; }
};

class cUintPropFunction : public cIntPropFunction {
public:
    using cIntPropFunction::cIntPropFunction;
    const char* GetName() override { return "uintProp"; }
};

class cSintPropFunction : public cPropertyFunction {
public:
    using cPropertyFunction::cPropertyFunction;
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "sintProp"; }
};

class cFloatPropFunction : public cPropertyFunction {
public:
    using cPropertyFunction::cPropertyFunction;
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "floatProp"; }
};

class cPropExistsFunction : public cPropertyFunction {
public:
    using cPropertyFunction::cPropertyFunction;
    cExpressionValue Evaluate(const char*& cursor, const tFunctionTable& table) override;
    const char* GetName() override { return "propExists"; }
    const char* GetDescription() override { return "<name:string>  returns true if named property exists"; }
};

// ---- Registration --------------------------------------------------------------------------------

// Registers the eight commands, then the six functions, over the set. With a
// null parser or a null set nothing is registered.
void RegisterPropertyCommands(cIBaseParser* parser, cIYXPropertySetString* propertySet);

// The same over the string-keyed set of the framework's property manager;
// nothing is registered when there is no framework or no property manager.
void RegisterDefaultPropertyCommands(cIBaseParser* parser);

// ---- Conversions of the setting commands -------------------------------------------------------------

// Cut toward zero and held to the signed 32-bit range; NaN gives 0.
int32_t PropertyFloatToSint32(float value);
// Cut toward zero; negative values and NaN give 0, values from 4294967296 up
// give 4294967295.
uint32_t PropertyFloatToUint32(float value);

} // namespace nYXCommandParser
