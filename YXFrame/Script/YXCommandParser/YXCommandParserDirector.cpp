#include "YXFrame/Script/YXCommandParser/YXCommandParserDirector.h"

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParserFileParser.h"

namespace nYXCommandParser {

namespace {

cIYXUnknown* CreateBaseParser()
{
    return static_cast<cIBaseParser*>(new cBaseParser());
}

cIYXUnknown* CreateFileParser()
{
    return static_cast<cIFileParser*>(new cFileParser());
}

} // namespace

cDllCOMDirector::cDllCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_nYXCommandParser_cDllCOMDirector);
    BindCls(kCLSID_cBaseParser, CreateBaseParser);
    BindCls(kCLSID_cFileParser, CreateFileParser);
}

uint32_t cDllCOMDirector::GetDirectorID()
{
    return kDirectorID;
}

cDllCOMDirector* GetDllCOMDirector()
{
    static cDllCOMDirector director;
    return &director;
}

} // namespace nYXCommandParser
