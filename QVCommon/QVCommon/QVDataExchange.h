#pragma once

// What the data importer and exporter drive: the data containers (every
// object whose data travels when households or lots change neighbourhood or
// catalog) and the exchange context that lists them, holds the package
// they read from or write to and is itself stored in that package.

#include "YXFrame/Dranny/Base/JBRefCount.h"
#include "YXFrame/Dranny/Base/YXPersistResource.h"
#include "YXFrame/Persist/YXPersistDBSegment.h"

#include <cstdint>
#include <vector>

// What import and export ask of every data container; the context is the
// exchange context of the transfer.
constexpr uint32_t kIID_cIQVDataContainer = 0x8db5bf48;

class cIQVDataContainer : public cIYXUnknown {
public:
    // The resolve pass: true asks the importer for another pass.
    virtual bool Collect(cIYXUnknown* context) = 0;
    virtual bool Export(cIYXUnknown* context) = 0;
    virtual bool Import(cIYXUnknown* context) = 0;

protected:
    ~cIQVDataContainer() = default;
};

JB_INTERFACE_ID(cIQVDataContainer);

constexpr uint32_t kIID_cIQVDataImportExportContext = 0x6db5bf2e;

class cIQVDataImportExportContext : public cIYXPersistResource {
public:
    // The data containers are held as the objects their owners hand in.
    typedef std::vector<cJBAutoRefCount<cIYXUnknown>> tContainerList;

    // False without a segment.
    virtual bool QuerySegment(uint32_t iid, void** out) = 0;
    virtual void SetSegment(cIYXPersistDBSegment* segment) = 0;
    virtual int32_t GetExchangeGroup() = 0;
    virtual void SetExchangeGroup(int32_t group) = 0;
    virtual void AddDataContainer(cIYXUnknown* container) = 0;
    // The first equal entry.
    virtual void RemoveDataContainer(cIYXUnknown* container) = 0;
    virtual void ClearDataContainers() = 0;
    // Appended in order.
    virtual void GetDataContainers(tContainerList& out) = 0;
    virtual uint32_t GetClassID() = 0;
    // No reference added.
    virtual cIQVDataImportExportContext* GetContext() = 0;

protected:
    ~cIQVDataImportExportContext() = default;
};

JB_INTERFACE_ID(cIQVDataImportExportContext);
