#include "QVCommon/QVCommon/QVProducts.h"

#include "QVCommon/QVCommon/QVAppCommon.h"
#include "YXFrame/Dranny/Base/JBFile.h"

#include <atomic>

namespace {

constexpr int32_t kProductNumbers = 32;

// Whether the folder of the directory id, for the products of the mask,
// names the path or a folder above it.
bool FolderHoldsPath(uint32_t directoryId, uint32_t productMask, const char* path)
{
    cJBString folder;
    return QVGetDirectory(directoryId, folder, true, false, productMask) &&
           cJBFile::IsPathPrefix(folder.ToChar(), path);
}

} // namespace

uint32_t QVGetInstalledProductMask()
{
    static std::atomic<uint32_t> installed{0};
    uint32_t mask = installed.load();
    if (mask != 0) {
        return mask;
    }
    for (int32_t product = 0; product < kProductNumbers; ++product) {
        cJBString folder;
        if (QVGetDirectory(kQVDirProductData, folder, true, false, QVProductBit(product))) {
            mask |= QVProductBit(product);
        }
    }
    installed.store(mask);
    return mask;
}

bool QVAreProductsInstalled(uint32_t mask)
{
    return (QVGetInstalledProductMask() & mask) == mask;
}

bool QVIsProductInstalled(int32_t product)
{
    const uint32_t bit = QVProductBit(product);
    return bit != 0 && (QVGetInstalledProductMask() & bit) != 0;
}

uint32_t QVProductBit(int32_t product)
{
    return product >= 0 && product < kProductNumbers ? 1u << product : 0;
}

uint32_t QVThisProductBit()
{
    return QVProductBit(kQVThisProductIndex);
}

int32_t QVThisProductIndex()
{
    return kQVThisProductIndex;
}

int32_t QVLatestProductIndex()
{
    const uint32_t mask = QVGetInstalledProductMask();
    for (int32_t product = kProductNumbers - 1; product > 0; --product) {
        if ((mask & QVProductBit(product)) != 0) {
            return product;
        }
    }
    return 0;
}

bool QVIsUserDataPath(const char* path)
{
    return path && (FolderHoldsPath(kQVDirUserData, kQVAllProducts, path) ||
                    FolderHoldsPath(kQVDirSharedData, kQVAllProducts, path));
}

int32_t QVProductIndexOfPath(const char* path)
{
    if (!path) {
        return -1;
    }
    for (int32_t product = kProductNumbers - 1; product >= 0; --product) {
        if (FolderHoldsPath(kQVDirProductData, QVProductBit(product), path)) {
            return product;
        }
    }
    return -1;
}
