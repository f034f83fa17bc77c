#include "YXFrame/Dranny/Events/YXEvent.h"

#include <utility>

namespace nYXEvent {

cAttributeIDIterator::cAttributeIDIterator(tAttributeIDList* list, size_t position)
    : mList(list), mPosition(position)
{
}

cAttributeIDIterator::~cAttributeIDIterator() = default;

cAttributeIDIterator* cAttributeIDIterator::Clone() const
{
    return new cAttributeIDIterator(mList, mPosition);
}

bool cAttributeIDIterator::IsEqual(const cIYXIterator<uint32_t, cYXElementByValue<uint32_t>>& other) const
{
    const auto* const iterator = dynamic_cast<const cAttributeIDIterator*>(&other);
    return iterator && iterator->mPosition == mPosition;
}

uint32_t cAttributeIDIterator::Current() const
{
    const tAttributeIDList* const list = mList;
    return mPosition < list->size() ? (*list)[mPosition] : 0;
}

void cAttributeIDIterator::Next()
{
    ++mPosition;
}

tAttributeIDSequence MakeAttributeIDSequence(std::vector<uint32_t> ids)
{
    tAttributeIDList* const list = new tAttributeIDList(std::move(ids));
    // The two iterators take the list's references; the sequence takes
    // theirs, and the list goes with the last of them.
    cAttributeIDIterator* const end = new cAttributeIDIterator(list, list->size());
    cAttributeIDIterator* const begin = new cAttributeIDIterator(list, 0);
    return tAttributeIDSequence(begin, end);
}

} // namespace nYXEvent
