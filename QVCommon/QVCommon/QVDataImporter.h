#pragma once

// The data importer and exporter: moves the data of the game's data
// containers (the neighbourhood, the family and neighbour managers, the
// relationship and genetic tables, the want simulator, the albums and
// thumbnails) into and out of an exchange context kept in a package, and
// writes the context back into its package after an import.

#include "QVCommon/QVCommon/QVDataExchange.h"
#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVDataImporterExporter = 0x4db5c310;
constexpr uint32_t kIID_cIQVDataImporterExporter = 0x6db5bf23;
// The package interface a segment handed to GetContext must answer.
constexpr uint32_t kIID_cIQVPackageSegment = 0x3b2271bb;
// An import whose containers still ask for another resolve pass after this
// many stops and fails.
constexpr uint32_t kQVImportMaxResolvePasses = 64;

class cIQVDataImporterExporter : public cIYXUnknown {
public:
    // The context of the class stored in the package (made when the package
    // holds its key but the persist system has none), attached to the
    // package's segment and asked for iid.
    virtual bool GetContext(cIYXUnknown* package, uint32_t contextClass, uint32_t iid, void** out) = 0;
    // Every container exports; true when all did.
    virtual bool Export(cIQVDataImportExportContext* context) = 0;
    // Resolve passes until none asks for another, then every container
    // imports, then the context is saved into its package.
    virtual bool Import(cIQVDataImportExportContext* context) = 0;

protected:
    ~cIQVDataImporterExporter() = default;
};

JB_INTERFACE_ID(cIQVDataImporterExporter);

class cQVDataImporterExporter : public cJBUnknownT<cJBCountPlain, cIQVDataImporterExporter> {
public:
    bool GetContext(cIYXUnknown* package, uint32_t contextClass, uint32_t iid, void** out) override;
    bool Export(cIQVDataImportExportContext* context) override;
    bool Import(cIQVDataImportExportContext* context) override;
};

void QVInstallDataImporter();
