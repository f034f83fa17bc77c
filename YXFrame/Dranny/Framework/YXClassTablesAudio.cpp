// The class tables of the audio modules: the framework's sound system.

#include "YXFrame/Dranny/Framework/YXClassTables.h"

namespace {

const sYXClassTableEntry kcYXSoundCOMDirectorEntries[] = {
    { 0xe41ce9fd, "cYXSndSys", eYXFactoryKind::kPlain },
    { 0x7af85b98, "cYXSndMgr", eYXFactoryKind::kPlain },
    { 0xdc1f73d6, "cYXSndSegmentDataSourceCreator", eYXFactoryKind::kPlain },
    { 0x1d07eb4b, "cWaveOrvo", eYXFactoryKind::kPlain },
    { 0xbb7051f5, "cYXWave", eYXFactoryKind::kPlain },
    { 0x9d4c6b95, "cYXSndPropertyCache", eYXFactoryKind::kPlain },
    { 0x7dc495cc, "cYXSndDefaultEventHandler", eYXFactoryKind::kPlain },
    { 0xbdf613b4, "cYXSndInstanceCache", eYXFactoryKind::kPlain },
    { 0xdb523be0, "cYXSndEventStd", eYXFactoryKind::kPlain },
};

} // namespace

const sYXClassTable kClassTable_cYXSoundCOMDirector = { "cYXSoundCOMDirector", 0xe9d3a40b, kcYXSoundCOMDirectorEntries, sizeof(kcYXSoundCOMDirectorEntries) / sizeof(kcYXSoundCOMDirectorEntries[0]) };
