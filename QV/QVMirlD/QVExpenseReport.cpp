#include "QV/QVMirlD/QVExpenseReport.h"

namespace {

bool ExpenseCategoryValid(int32_t category)
{
    return category >= 0 && category < kQVExpenseCategories;
}

} // namespace

int32_t cQVExpenseReport::Get(int32_t category)
{
    return ExpenseCategoryValid(category) ? mAmounts[category] : 0;
}

void cQVExpenseReport::Add(int32_t category, int32_t amount)
{
    if (ExpenseCategoryValid(category)) {
        // Wraps like the 32-bit amounts it keeps, without undefined overflow.
        mAmounts[category] = static_cast<int32_t>(static_cast<uint32_t>(mAmounts[category]) + static_cast<uint32_t>(amount));
    }
}

void cQVExpenseReport::Clear()
{
    for (int32_t& amount : mAmounts) {
        amount = 0;
    }
}
