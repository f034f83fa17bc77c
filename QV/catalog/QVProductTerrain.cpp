#include "QV/catalog/QVProductTerrain.h"

using nYXCommandParser::cError;
using nYXCommandParser::cIArguments;

void* cQVProductTerrainPaint::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductTerrainPaint) {
        return static_cast<cIQVProductTerrainPaint*>(this);
    }
    return cQVProductStringID::FaceFor(iid);
}

void* cQVProductTerrainSculptBrush::FaceFor(uint32_t iid)
{
    if (iid == kIID_cIQVProductTerrainSculptBrush) {
        return static_cast<cIQVProductTerrainSculptBrush*>(this);
    }
    return cQVProductStringID::FaceFor(iid);
}

namespace nQVProductKeywords {
namespace {

cJBAutoRefCount<cIQVProductTerrainPaint> CurrentPaint(cQVProductTerrainPaintParser& parser)
{
    return parser.CurrentProductAs<cIQVProductTerrainPaint>(kIID_cIQVProductTerrainPaint);
}

cJBAutoRefCount<cIQVProductTerrainSculptBrush> CurrentBrush(cQVProductTerrainSculptBrushParser& parser)
{
    return parser.CurrentProductAs<cIQVProductTerrainSculptBrush>(kIID_cIQVProductTerrainSculptBrush);
}

} // namespace

class cTerrainPaintCommand : public nYXCommandParser::cCommandT<cQVProductTerrainPaintParser> {
public:
    const char* GetName() override { return "terrainPaint"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cQVProductTerrainPaint> paint(new cQVProductTerrainPaint());
        paint->SetPaintName(name);
        if (!mState->AddProduct(paint.operator->())) {
            throw cError("Paint name %s used twice in the terrain paint catalog file.\n", name);
        }
    }
};

class cPaintBrushWidthCommand : public nYXCommandParser::cCommandT<cQVProductTerrainPaintParser> {
public:
    const char* GetName() override { return "brushWidth"; }
    void Execute(cIArguments& arguments) override
    {
        const float width = mState->EvaluateFloat(arguments.GetArgsExact(1)[0]);
        CurrentPaint(*mState)->SetBrushWidth(width);
    }
};

class cWildSurfaceTypeCommand : public nYXCommandParser::cCommandT<cQVProductTerrainPaintParser> {
public:
    const char* GetName() override { return "isWildSurfaceType"; }
    void Execute(cIArguments& arguments) override
    {
        arguments.GetArgsExact(0);
        CurrentPaint(*mState)->AddFlags(kQVPaintWildSurface);
    }
};

class cTerrainSoundSuffixCommand : public nYXCommandParser::cCommandT<cQVProductTerrainPaintParser> {
public:
    const char* GetName() override { return "terrainTypeSoundSuffix"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const suffix = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cIQVProductTerrainPaint> paint = CurrentPaint(*mState);
        paint->SetSoundSuffix(suffix);
        paint->AddFlags(kQVPaintHasSoundSuffix);
    }
};

class cSculptBrushCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "sculptBrush"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        const cJBAutoRefCount<cQVProductTerrainSculptBrush> brush(new cQVProductTerrainSculptBrush());
        brush->SetBrushName(name);
        if (!mState->AddProduct(brush.operator->())) {
            throw cError("SculptBrush name %s used twice in the terrain paint catalog file.\n", name);
        }
    }
};

class cProfileTextureIDCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "profileTextureID"; }
    void Execute(cIArguments& arguments) override
    {
        const uint32_t id = QVReadProductNumber(arguments.GetArgsExact(1)[0]);
        CurrentBrush(*mState)->SetProfileTextureID(id);
    }
};

class cOperationNameCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "operationName"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        CurrentBrush(*mState)->SetOperationName(name);
    }
};

class cCursorNameCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "cursorName"; }
    void Execute(cIArguments& arguments) override
    {
        const char* const name = arguments.GetArgsExact(1)[0];
        CurrentBrush(*mState)->SetCursorName(name);
    }
};

class cSculptBrushWidthCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "sculptBrushWidth"; }
    void Execute(cIArguments& arguments) override
    {
        const float width = mState->EvaluateFloat(arguments.GetArgsExact(1)[0]);
        CurrentBrush(*mState)->SetBrushWidth(width);
    }
};

class cSculptBrushStrengthCommand : public nYXCommandParser::cCommandT<cQVProductTerrainSculptBrushParser> {
public:
    const char* GetName() override { return "sculptBrushStrength"; }
    void Execute(cIArguments& arguments) override
    {
        const float strength = mState->EvaluateFloat(arguments.GetArgsExact(1)[0]);
        CurrentBrush(*mState)->SetBrushStrength(strength);
    }
};

} // namespace nQVProductKeywords

bool cQVProductTerrainPaintParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProductStringIDParser::Init(caseSensitive);
    using namespace nQVProductKeywords;
    RegisterCommand(new cTerrainPaintCommand());
    RegisterCommand(new cPaintBrushWidthCommand());
    RegisterCommand(new cWildSurfaceTypeCommand());
    RegisterCommand(new cTerrainSoundSuffixCommand());
    return initialised;
}

bool cQVProductTerrainSculptBrushParser::Init(bool caseSensitive)
{
    const bool initialised = cQVProductStringIDParser::Init(caseSensitive);
    using namespace nQVProductKeywords;
    RegisterCommand(new cSculptBrushCommand());
    RegisterCommand(new cProfileTextureIDCommand());
    RegisterCommand(new cOperationNameCommand());
    RegisterCommand(new cCursorNameCommand());
    RegisterCommand(new cSculptBrushWidthCommand());
    RegisterCommand(new cSculptBrushStrengthCommand());
    return initialised;
}
