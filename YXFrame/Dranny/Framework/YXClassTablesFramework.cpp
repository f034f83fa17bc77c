// The class tables of the framework's own modules: messages, XML parser and
// writers, command parser, graphics device layer, 2-D drawing with fonts and
// draw contexts, resources, image codec, windows and scripts. The built-in
// window controls keep their small ids.

#include "YXFrame/Dranny/Framework/YXClassTables.h"

namespace {

const sYXClassTableEntry kcJBMessageCOMDirectorEntries[] = {
    { 0x252294e9, "cYXMessageServer2", eYXFactoryKind::kPlain },
    { 0x452294df, "cYXMessageQueueManager2", eYXFactoryKind::kPlain },
    { 0x46df45e7, "cJBMessage2Standard", eYXFactoryKind::kPlain },
    { 0xfa198bb2, "cJBMessage2NetStandard", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXExpatCOMDirectorEntries[] = {
    { 0x6b6b01d1, "cYXExpatXmlParser", eYXFactoryKind::kPlain },
    { 0x8b6b99ca, "cYXExpatTester", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXXmlUtilsCOMDirectorEntries[] = {
    { 0x0c7e8d17, "cYXXmlFileWriter", eYXFactoryKind::kPlain },
    { 0xed50b6ac, "cYXXmlBufferWriter", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knYXCommandParser_cDllCOMDirectorEntries[] = {
    { 0xeaaad987, "nYXCommandParser::cBaseParser", eYXFactoryKind::kPlain },
    { 0x5cf9459a, "nYXCommandParser::cFileParser", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knYXGraphic4_cDllCOMDirectorEntries[] = {
    { 0xbb637286, "nYXGraphic4::cCanvasW32", eYXFactoryKind::kPlain },
    { 0x855227cd, "nYXGraphic4::cGraphicSystemDX", eYXFactoryKind::kPlain },
    { 0x7b64ce01, "nYXGraphic4::cDisplayMonitorW32", eYXFactoryKind::kPlain },
    { 0xbb782354, "nYXGraphic4::cPixelFormatIterator", eYXFactoryKind::kPlain },
    { 0x3b75b71b, "nYXGraphic4::cImageSurfaceDX", eYXFactoryKind::kPlain },
    { 0x7b75b73a, "nYXGraphic4::cDepthStencilSurfaceDX", eYXFactoryKind::kPlain },
    { 0x5b75b757, "nYXGraphic4::cRenderTargetDX", eYXFactoryKind::kPlain },
    { 0x4dee64d7, "nYXGraphic4::cLockableRenderTargetDX", eYXFactoryKind::kPlain },
    { 0xbb892198, "nYXGraphic4::cTextureDX", eYXFactoryKind::kPlain },
    { 0xe944343d, "nYXGraphic4::cCubeTextureDX", eYXFactoryKind::kPlain },
    { 0x3bffec52, "nYXGraphic4::cStaticVertexComponentArrayDX", eYXFactoryKind::kPlain },
    { 0xbbfffce5, "nYXGraphic4::cDynamicVertexComponentArrayDX", eYXFactoryKind::kPlain },
    { 0x9bfff0ea, "nYXGraphic4::cStaticVertexIndexArrayDX", eYXFactoryKind::kPlain },
    { 0x9c043807, "nYXGraphic4::cDynamicVertexIndexArrayDX", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry knYXGraphic4_cDraw2DDLLCOMDirectorEntries[] = {
    { 0x20732180, "nYXGraphic4::cYXGraphicSystem", eYXFactoryKind::kPlain },
    { 0x445fabbb, "nYXGraphic4::cYXCanvas", eYXFactoryKind::kPlain },
    { 0x4c9282f8, "nYXGraphic4::cDraw2DSystemService", eYXFactoryKind::kPlain },
    { 0xdc012582, "nYXGraphic4::cColorBrush", eYXFactoryKind::kPlain },
    { 0x9c1d3c77, "nYXGraphic4::cOutlineColorBrush", eYXFactoryKind::kPlain },
    { 0x5c0ac4af, "nYXGraphic4::cPatternBrush", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcFontCOMDirectorEntries[] = {
    { 0x20673960, "cYXFontSys", eYXFactoryKind::kPlain },
    { 0x1aa404ac, "cYXFont", eYXFactoryKind::kPlain },
    { 0x08cda30b, "cYXBufferFontRenderer", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXDrawCOMDirectorEntries[] = {
    { 0x0ae6320e, "cYXDrawContext", eYXFactoryKind::kPlain },
    { 0xab2ea3aa, "cYXDrawSystem", eYXFactoryKind::kPlain },
    { 0xab300b20, "cYXDrawContextAsBuffer", eYXFactoryKind::kPlain },
    { 0x8b3255f9, "cYXDrawFontRenderer", eYXFactoryKind::kPlain },
    { 0xc470d325, "cYXBuffer", eYXFactoryKind::kPlain },
    { 0x6cf55d22, "cYXTransientBuffer", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXResManCOMDirectorEntries[] = {
    { 0x0a32c0da, "cYXDBSerialRecordAsIYXFile", eYXFactoryKind::kPlain },
    { 0x090f8619, "cYXPersistDBSegmentMultiPackedFiles", eYXFactoryKind::kPlain },
    { 0x086d4a89, "cYXDBSegmentPackedFile", eYXFactoryKind::kPlain },
    { 0xa079ce1b, "cYXDBSegmentDirectoryFiles", eYXFactoryKind::kPlain },
    { 0x00436eb4, "cJBStringResourceFactory", eYXFactoryKind::kPlain },
    { 0x656b8f27, "cYXPersistResourceManager", eYXFactoryKind::kPlain },
    { 0x02ae197f, "cWQTokenResourceFactory", eYXFactoryKind::kPlain },
    { 0x42e411c2, "cYXWinKeyAcceleratorResFactory", eYXFactoryKind::kPlain },
    { 0xbb194c78, "cYXPersistSurveyorWriter", eYXFactoryKind::kPlain },
    { 0x5b101e6b, "cYXPersistBinaryReader", eYXFactoryKind::kPlain },
    { 0xbb100367, "cYXPersistBinaryWriter", eYXFactoryKind::kPlain },
    { 0x035990a3, "cJBFastCompression3", eYXFactoryKind::kPlain },
    { 0x0a63df8c, "cYXPersistBinaryResourceFactory", eYXFactoryKind::kPlain },
    { 0xe953da68, "cYXPersistDirectoryWatcher", eYXFactoryKind::kPlain },
    { 0x4c56f767, "cYXPersistBinaryResource", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXResourceCOMDirectorW32Entries[] = {
    { 0x656ddc30, "cYXPersistBufferResourceFactory", eYXFactoryKind::kPlain },
    { 0x22b9da43, "cYXBufferResourceFactory", eYXFactoryKind::kPlain },
    { 0x286a98a8, "cJBCursor", eYXFactoryKind::kPlain },
    { 0xc8696797, "cJBCursorResourceFactory", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcImbroCOMDirectorEntries[] = {
    { 0xa2ffb5d3, "cYXImbroFactory", eYXFactoryKind::kPlain },
    { 0x2a316c02, "cYXImbroReader", eYXFactoryKind::kPlain },
    { 0xca316c55, "cYXImbroWriter", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXWinCOMDirectorEntries[] = {
    { 0xc2c2eb0f, "cYXWinCtrlMgr", eYXFactoryKind::kPlain },
    { 0xac0874d8, "cYXWinDragAndDropManager", eYXFactoryKind::kPlain },
    { 0x22c010ce, "cYXWinToolTipMgr", eYXFactoryKind::kPlain },
    { 0x4386d516, "cYXWinGen", eYXFactoryKind::kPlain },
    { 0xc2afa76e, "cYXWinFlatRect", eYXFactoryKind::kPlain },
    { 0x00000592, "cYXWinText", eYXFactoryKind::kPlain },
    { 0x231a1c58, "cYXWinTextEdit", eYXFactoryKind::kPlain },
    { 0x00000593, "cYXWinMsgBox", eYXFactoryKind::kPlain },
    { 0x00000598, "cYXWinListBox", eYXFactoryKind::kPlain },
    { 0x0000059b, "cYXWinCombo", eYXFactoryKind::kPlain },
    { 0x1aa52ea4, "cYXWinFileBrowser", eYXFactoryKind::kPlain },
    { 0x3ae8bae1, "cYXWinTreeView", eYXFactoryKind::kPlain },
    { 0x86cb8b28, "cYXWinPieMenu", eYXFactoryKind::kPlain },
    { 0x22ecfc47, "cYXWinBtn", eYXFactoryKind::kPlain },
    { 0x82fe68c4, "cYXWinBMP", eYXFactoryKind::kPlain },
    { 0x21325208, "cYXWinSlider", eYXFactoryKind::kPlain },
    { 0x61325a2e, "cYXWinScrollbar", eYXFactoryKind::kPlain },
    { 0x4b42da5d, "cYXWinScrollbar2", eYXFactoryKind::kPlain },
    { 0x21335c5a, "cYXWinLineInput", eYXFactoryKind::kPlain },
    { 0xa1336cc1, "cYXWinOptGrp", eYXFactoryKind::kPlain },
    { 0x612ce0c4, "cYXWinSpinner", eYXFactoryKind::kPlain },
    { 0x4303e5b6, "cYXWinOutline", eYXFactoryKind::kPlain },
    { 0xe32f0b31, "cYXWinTextTicker", eYXFactoryKind::kPlain },
    { 0x078e8055, "cYXWinFolders", eYXFactoryKind::kPlain },
    { 0xdaa6b9bf, "cYXWinGrid", eYXFactoryKind::kPlain },
    { 0xe2ba00ee, "cYXWin", eYXFactoryKind::kPlain },
    { 0x2ac4516d, "cYXWinIMEProxy", eYXFactoryKind::kPlain },
    { 0x2ac45170, "cYXWinIMEComposition", eYXFactoryKind::kPlain },
    { 0x2ac45173, "cYXWinIMECandidateList", eYXFactoryKind::kPlain },
    { 0x42e967be, "cJBWinKeyAccelerator", eYXFactoryKind::kPlain },
    { 0x0414a2b1, "cYXRealtimeDebugDisplay", eYXFactoryKind::kPlain },
    { 0xc414bae9, "cYXWinDebugDisplay", eYXFactoryKind::kPlain },
    { 0xaa12e5f5, "cYXWinHTML", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXWin32COMDirectorEntries[] = {
    { 0x84174448, "cYXWinMgrW32", eYXFactoryKind::kPlain },
    { 0x2ac4516b, "cYXWinIMEServerW32", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXScriptCOMDirectorEntries[] = {
    { 0xba2e7953, "cYXScriptTerp", eYXFactoryKind::kPlain },
    { 0xba2e7954, "cYXScriptVocab", eYXFactoryKind::kPlain },
};

const sYXClassTableEntry kcYXUIScriptCOMDirectorEntries[] = {
    { 0xfa3562fb, "cYXUIScriptService", eYXFactoryKind::kPlain },
    { 0x5a354595, "cYXScriptableControlSet", eYXFactoryKind::kPlain },
    { 0xfa450242, "cYXLegacyControl", eYXFactoryKind::kPlain },
    { 0x478d1e6f, "cYXWinCustom", eYXFactoryKind::kPlain },
};

} // namespace

const sYXClassTable kClassTable_cJBMessageCOMDirector = { "cJBMessageCOMDirector", 0x252eba2e, kcJBMessageCOMDirectorEntries, sizeof(kcJBMessageCOMDirectorEntries) / sizeof(kcJBMessageCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXExpatCOMDirector = { "cYXExpatCOMDirector", 0xcb6b39f6, kcYXExpatCOMDirectorEntries, sizeof(kcYXExpatCOMDirectorEntries) / sizeof(kcYXExpatCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXXmlUtilsCOMDirector = { "cYXXmlUtilsCOMDirector", 0xcc7e8cd1, kcYXXmlUtilsCOMDirectorEntries, sizeof(kcYXXmlUtilsCOMDirectorEntries) / sizeof(kcYXXmlUtilsCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nYXCommandParser_cDllCOMDirector = { "nYXCommandParser::cDllCOMDirector", 0x69cfc8f9, knYXCommandParser_cDllCOMDirectorEntries, sizeof(knYXCommandParser_cDllCOMDirectorEntries) / sizeof(knYXCommandParser_cDllCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nYXGraphic4_cDllCOMDirector = { "nYXGraphic4::cDllCOMDirector", 0x3b63609c, knYXGraphic4_cDllCOMDirectorEntries, sizeof(knYXGraphic4_cDllCOMDirectorEntries) / sizeof(knYXGraphic4_cDllCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_nYXGraphic4_cDraw2DDLLCOMDirector = { "nYXGraphic4::cDraw2DDLLCOMDirector", 0x9d309433, knYXGraphic4_cDraw2DDLLCOMDirectorEntries, sizeof(knYXGraphic4_cDraw2DDLLCOMDirectorEntries) / sizeof(knYXGraphic4_cDraw2DDLLCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cFontCOMDirector = { "cFontCOMDirector", 0x5aa40bd3, kcFontCOMDirectorEntries, sizeof(kcFontCOMDirectorEntries) / sizeof(kcFontCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXDrawCOMDirector = { "cYXDrawCOMDirector", 0x0b2ea939, kcYXDrawCOMDirectorEntries, sizeof(kcYXDrawCOMDirectorEntries) / sizeof(kcYXDrawCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXResManCOMDirector = { "cYXResManCOMDirector", 0xc3caec3b, kcYXResManCOMDirectorEntries, sizeof(kcYXResManCOMDirectorEntries) / sizeof(kcYXResManCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXResourceCOMDirectorW32 = { "cYXResourceCOMDirectorW32", 0xa431a334, kcYXResourceCOMDirectorW32Entries, sizeof(kcYXResourceCOMDirectorW32Entries) / sizeof(kcYXResourceCOMDirectorW32Entries[0]) };
const sYXClassTable kClassTable_cImbroCOMDirector = { "cImbroCOMDirector", 0x43cac0b9, kcImbroCOMDirectorEntries, sizeof(kcImbroCOMDirectorEntries) / sizeof(kcImbroCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXWinCOMDirector = { "cYXWinCOMDirector", 0xa41740d1, kcYXWinCOMDirectorEntries, sizeof(kcYXWinCOMDirectorEntries) / sizeof(kcYXWinCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXWin32COMDirector = { "cYXWin32COMDirector", 0x041740ba, kcYXWin32COMDirectorEntries, sizeof(kcYXWin32COMDirectorEntries) / sizeof(kcYXWin32COMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXScriptCOMDirector = { "cYXScriptCOMDirector", 0xfa2e78c2, kcYXScriptCOMDirectorEntries, sizeof(kcYXScriptCOMDirectorEntries) / sizeof(kcYXScriptCOMDirectorEntries[0]) };
const sYXClassTable kClassTable_cYXUIScriptCOMDirector = { "cYXUIScriptCOMDirector", 0x9a3559b0, kcYXUIScriptCOMDirectorEntries, sizeof(kcYXUIScriptCOMDirectorEntries) / sizeof(kcYXUIScriptCOMDirectorEntries[0]) };
