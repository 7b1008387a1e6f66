#pragma once
// Room for a batch before it is added, for any list with size, capacity and reserve.
#include <algorithm>
#include <cstddef>

namespace engine {

/// Makes room for `more` items, so that adding them grows nothing. A list already large enough is left as
/// it is; one that is not grows to at least twice its room, so that many small batches still grow it
/// geometrically. O(size) when it grows.
template <class List>
void ReserveMore(List& list, std::size_t more) {
    if (list.capacity() - list.size() >= more) return;
    list.reserve(std::max(list.size() + more, list.capacity() * 2));
}

}  // namespace engine
