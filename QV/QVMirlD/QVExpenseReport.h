#pragma once

// A money report: one signed 32-bit amount per expense category 0 to 9, all
// 0 in a new report. The simulator records its spending into one and fills
// one on request; the family manager reads categories 0 to 7 from it for its
// statistics snapshots.

#include "YXFrame/Dranny/Base/JBUnknownT.h"

#include <cstdint>

constexpr uint32_t kCLSID_cQVExpenseReport = 0x7a3ce443;
constexpr uint32_t kIID_cIQVExpenseReport = 0x7a3dd334;
constexpr int32_t kQVExpenseCategories = 10;

// The categories the statistics snapshots read.
constexpr int32_t kQVExpenseMiscellaneous = 0;
constexpr int32_t kQVExpenseIncome = 1;
constexpr int32_t kQVExpenseMiscellaneous2 = 2;
constexpr int32_t kQVExpenseFood = 3;
constexpr int32_t kQVExpenseBills = 4;
constexpr int32_t kQVExpenseMaintenance = 5;
constexpr int32_t kQVExpenseObjects = 6;
constexpr int32_t kQVExpenseArchitecture = 7;

class cIQVExpenseReport : public cIYXUnknown {
public:
    // 0 for a category outside 0-9.
    virtual int32_t Get(int32_t category) = 0;
    // Adds the amount to the category; nothing for a category outside 0-9.
    virtual void Add(int32_t category, int32_t amount) = 0;
    virtual void Clear() = 0;

protected:
    ~cIQVExpenseReport() = default;
};

JB_INTERFACE_ID(cIQVExpenseReport);

class cQVExpenseReport
    : public cJBUnknownT<cJBCountPlain, cJBFace<cIQVExpenseReport, kIID_cIYXUnknown, kIID_cIQVExpenseReport>> {
public:
    int32_t Get(int32_t category) override;
    void Add(int32_t category, int32_t amount) override;
    void Clear() override;

private:
    int32_t mAmounts[kQVExpenseCategories] = {};
};
