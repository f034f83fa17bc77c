#include "YXFrame/Script/YXCommandParser/YXCommandParserDirector.h"

#include "YXFrame/Dranny/Framework/YXClassTables.h"
#include "YXFrame/Script/YXCommandParser/YXCommandParser.h"

namespace nYXCommandParser {

namespace {

cIYXUnknown* CreateBaseParser()
{
    return static_cast<cIBaseParser*>(new cBaseParser());
}

} // namespace

cDllCOMDirector::cDllCOMDirector()
{
    YXRegisterClassTable(*this, kClassTable_nYXCommandParser_cDllCOMDirector);
    BindCls(kCLSID_cBaseParser, CreateBaseParser);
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
