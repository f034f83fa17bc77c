// Expression: reads a left and a right operand and compares them, or
// computes a result and stores it into the left operand. Behaviour values
// are 16-bit and wrap: results are computed in int and cut to 16 bits before
// the range check.

#include "QV/QVMirlD/QVObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Operand block offsets.
constexpr int32_t kExpressionLeftData = 0;
constexpr int32_t kExpressionRightData = 2;
constexpr int32_t kExpressionOperator = 5;
constexpr int32_t kExpressionLeftOwner = 6;
constexpr int32_t kExpressionRightOwner = 7;
// The left value that makes "less than" ask the lot-level service too.
constexpr int16_t kExpressionLotLevelValue = 137;
constexpr float kExpressionMotiveLimit = 100.0f;

enum eExpressionOperator : uint8_t {
    kExprGreater = 0,
    kExprLess = 1,
    kExprEqual = 2,
    kExprAdd = 3,
    kExprSubtract = 4,
    kExprAssign = 5,
    kExprMultiply = 6,
    kExprDivide = 7,
    kExprTestFlag = 8,
    kExprSetFlag = 9,
    kExprClearFlag = 10,
    kExprIncrementLess = 11,
    kExprModulo = 12,
    kExprAnd = 13,
    kExprGreaterEqual = 14,
    kExprLessEqual = 15,
    kExprNotEqual = 16,
    kExprDecrementGreater = 17,
    kExprOr = 18,
    kExprXor = 19,
    kExprAssignAbs = 20,
    kExprCopy32 = 21,
};

bool IsExpressionWriteOperator(uint8_t op)
{
    switch (op) {
    case kExprGreater:
    case kExprLess:
    case kExprEqual:
    case kExprTestFlag:
    case kExprGreaterEqual:
    case kExprLessEqual:
    case kExprNotEqual:
        return false;
    default:
        return true;
    }
}

bool IsExpressionMotiveOwner(uint8_t owner)
{
    return owner == 14 || owner == 15 || owner == 17;
}

int16_t ExpressionWrap(int32_t value)
{
    return static_cast<int16_t>(value);
}

int16_t ExpressionAbs(int16_t value)
{
    // abs(-32768) stays -32768, as 16-bit arithmetic gives it.
    return ExpressionWrap(std::abs(static_cast<int32_t>(value)));
}

// The cell's content limited to the writer's range.
int16_t ExpressionCellValue(const cQVObject::cValueRef& ref)
{
    return std::clamp(*ref.element, ref.minimum, ref.maximum);
}

void ExpressionStore(cQVObject::cValueRef& ref, int16_t value)
{
    if (!ref.element) {
        QVThrowBehaviorError(19);
    }
    if (value < ref.minimum || value > ref.maximum) {
        QVThrowBehaviorError(20);
    }
    *ref.element = value;
}

void ExpressionRequireCell(const cQVObject::cValueRef& ref)
{
    if (!ref.element) {
        QVThrowBehaviorError(19);
    }
}

uint16_t ExpressionFlagBit(int16_t flag)
{
    if (flag < 1 || flag > 16) {
        QVThrowBehaviorError(13);
    }
    return static_cast<uint16_t>(1u << (flag - 1));
}

// One step of the two-element copy: the next element, with the full range.
void ExpressionAdvance(cQVObject::cValueRef& ref)
{
    if (ref.index + 1 < ref.count) {
        ref.index = static_cast<int16_t>(ref.index + 1);
        ++ref.element;
        ref.minimum = -32768;
        ref.maximum = 32767;
    }
}

void ExpressionCopyInRange(cQVObject::cValueRef& left, const cQVObject::cValueRef& right)
{
    const int16_t value = ExpressionCellValue(right);
    if (value >= left.minimum && value <= left.maximum) {
        *left.element = value;
    }
}

bool ExpressionCopy32(cQVObject::cValueRef& left, cQVObject::cValueRef& right)
{
    if (!left.element || left.index + 1 >= left.count) {
        QVThrowBehaviorError(19);
    }
    if (!right.element || right.index + 1 >= right.count) {
        QVThrowBehaviorError(120);
    }
    ExpressionCopyInRange(left, right);
    ExpressionAdvance(left);
    ExpressionAdvance(right);
    ExpressionCopyInRange(left, right);
    return true;
}

// The arithmetic operators that also work on a motive float.
bool ExpressionFloatOperator(uint8_t op, float& cell, int16_t right, int16_t rightValue, bool& result)
{
    switch (op) {
    case kExprAdd:
        cell += static_cast<float>(right);
        return result = true;
    case kExprSubtract:
        cell -= static_cast<float>(right);
        return result = true;
    case kExprAssign:
        cell = static_cast<float>(right);
        return result = true;
    case kExprMultiply:
        cell *= static_cast<float>(right);
        return result = true;
    case kExprDivide:
        cell /= static_cast<float>(right);
        return result = true;
    case kExprIncrementLess:
        cell += 1.0f;
        result = QVMotiveToInt16(cell, false) < rightValue;
        return true;
    case kExprDecrementGreater:
        cell -= 1.0f;
        result = QVMotiveToInt16(cell, false) > rightValue;
        return true;
    default:
        return false;
    }
}

// A write operator on the 16-bit cell, or on the float when there is none.
bool ExpressionWrite(uint8_t op, cQVObject::cValueRef& left, float* leftFloat, int16_t right)
{
    // Checks that come before the target is looked at.
    if (op == kExprDivide && right == 0) {
        QVThrowBehaviorError(38);
    }
    if (op == kExprSetFlag || op == kExprClearFlag) {
        ExpressionFlagBit(right);
    }
    if (op == kExprModulo) {
        ExpressionRequireCell(left);
        if (right == 0) {
            QVThrowBehaviorError(38);
        }
    }
    if (!left.element) {
        bool result = false;
        if (leftFloat && ExpressionFloatOperator(op, *leftFloat, right, right, result)) {
            return result;
        }
        QVThrowBehaviorError(19);
    }
    const int32_t cell = ExpressionCellValue(left);
    switch (op) {
    case kExprAdd:
        ExpressionStore(left, ExpressionWrap(cell + right));
        return true;
    case kExprSubtract:
        ExpressionStore(left, ExpressionWrap(cell - right));
        return true;
    case kExprAssign:
        ExpressionStore(left, right);
        return true;
    case kExprMultiply:
        ExpressionStore(left, ExpressionWrap(cell * right));
        return true;
    case kExprDivide:
        ExpressionStore(left, ExpressionWrap(cell / right));
        return true;
    case kExprSetFlag:
        ExpressionStore(left, ExpressionWrap(cell | ExpressionFlagBit(right)));
        return true;
    case kExprClearFlag:
        ExpressionStore(left, ExpressionWrap(cell & ~static_cast<int32_t>(ExpressionFlagBit(right))));
        return true;
    case kExprIncrementLess:
        ExpressionStore(left, ExpressionWrap(cell + 1));
        return ExpressionCellValue(left) < right;
    case kExprModulo:
        ExpressionStore(left, ExpressionWrap(ExpressionAbs(static_cast<int16_t>(cell)) % ExpressionAbs(right)));
        return true;
    case kExprAnd:
        ExpressionStore(left, ExpressionWrap(cell & right));
        return true;
    case kExprDecrementGreater:
        ExpressionStore(left, ExpressionWrap(cell - 1));
        return ExpressionCellValue(left) > right;
    case kExprOr:
        ExpressionStore(left, ExpressionWrap(cell | right));
        return true;
    case kExprXor:
        ExpressionStore(left, ExpressionWrap(cell ^ right));
        return true;
    case kExprAssignAbs:
        ExpressionStore(left, ExpressionAbs(right));
        return true;
    default:
        QVThrowBehaviorError(1);
    }
}

bool ExpressionCompare(cQVObject& object, uint8_t op, int16_t left, int16_t right)
{
    switch (op) {
    case kExprGreater:
        return left > right;
    case kExprLess:
        if (left == kExpressionLotLevelValue) {
            return left < right && !object.AskLotLevelQuery();
        }
        return left < right;
    case kExprEqual:
        return left == right;
    case kExprTestFlag:
        return (static_cast<uint16_t>(left) & ExpressionFlagBit(right)) != 0;
    case kExprGreaterEqual:
        return left >= right;
    case kExprLessEqual:
        return left <= right;
    default:
        return left != right;
    }
}

} // namespace

int32_t QVExpressionPrimitive(cQVObject& object, cQVTreeStackElem& frame, XPrimParam& operands)
{
    const uint8_t op = operands.GetByte(kExpressionOperator);
    if (op > kExprCopy32) {
        QVThrowBehaviorError(1);
    }
    const bool writes = IsExpressionWriteOperator(op);
    const uint8_t leftOwner = operands.GetByte(kExpressionLeftOwner);
    const uint8_t rightOwner = operands.GetByte(kExpressionRightOwner);
    cQVObject::cValueRef rightRef;
    const int16_t right =
        object.ResolveValue(static_cast<int8_t>(rightOwner), static_cast<int16_t>(operands.GetWordAt(kExpressionRightData)),
                            &rightRef, nullptr, nullptr, false, 0);
    cQVObject::cValueRef leftRef;
    float* leftFloat = nullptr;
    const int16_t left =
        object.ResolveValue(static_cast<int8_t>(leftOwner), static_cast<int16_t>(operands.GetWordAt(kExpressionLeftData)),
                            &leftRef, &leftFloat, nullptr, frame.GetWriteProtect() != 0, 0);
    if (!writes) {
        return ExpressionCompare(object, op, left, right) ? kQVPrimTrue : kQVPrimFalse;
    }
    const bool result = op == kExprCopy32 ? ExpressionCopy32(leftRef, rightRef) : ExpressionWrite(op, leftRef, leftFloat, right);
    if (IsExpressionMotiveOwner(leftOwner) && leftFloat && !std::isnan(*leftFloat)) {
        *leftFloat = std::clamp(*leftFloat, -kExpressionMotiveLimit, kExpressionMotiveLimit);
    }
    return result ? kQVPrimTrue : kQVPrimFalse;
}
