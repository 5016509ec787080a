#pragma once

#include <algorithm>
#include <vector>

// Lists that serve as sets and keep their order. Each call searches the whole list.
namespace VEK {

template <class List, class Item>
bool is_listed(const List& list, const Item& item) {
    return std::ranges::find(list, item) != std::ranges::end(list);
}

/// Appends `item` unless the list has an equal one.
template <class Item>
void append_once(std::vector<Item>& list, const typename std::vector<Item>::value_type& item) {
    if (!is_listed(list, item)) list.push_back(item);
}

}  // namespace VEK
