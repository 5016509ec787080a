#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace VEK {

/// An ordered list of entities, as an immutable value: one that was read from an entity stays as it is while
/// the entity changes. A list shares its storage with those it was grown from, so that the backups of a shell
/// that gains one face after another cost next to nothing.
template <class T>
class Children {
public:
    using value_type = T*;
    using const_iterator = T* const*;

    Children() = default;
    explicit Children(std::vector<T*> items) : size_(items.size()) {
        if (size_ > 0) storage_ = std::make_shared<std::vector<T*>>(std::move(items));
    }

    T* const* begin() const { return storage_ ? storage_->data() : nullptr; }
    T* const* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* operator[](std::size_t i) const { return (*storage_)[i]; }
    /// Both are null for an empty list.
    T* front() const { return empty() ? nullptr : (*this)[0]; }
    T* back() const { return empty() ? nullptr : (*this)[size_ - 1]; }
    bool contains(const T* item) const { return std::find(begin(), end(), item) != end(); }
    operator std::vector<T*>() const { return {begin(), end()}; }

    [[nodiscard]] Children with(T* item) const {
        Children grown = *this;
        if (!has_room()) {
            grown.storage_ = std::make_shared<std::vector<T*>>();
            grown.storage_->reserve(2 * size_ + 2);
            grown.storage_->assign(begin(), end());
        }
        grown.storage_->push_back(item);
        ++grown.size_;
        return grown;
    }

    [[nodiscard]] Children without(const void* item) const {
        std::vector<T*> rest = *this;
        std::erase(rest, item);
        return Children(std::move(rest));
    }

    /// A list of `items`, which shares storage with this one if it only appends to it.
    [[nodiscard]] Children replaced_by(const std::vector<T*>& items) const {
        if (empty() || items.size() < size_ || !std::equal(begin(), end(), items.begin()))
            return Children(items);
        Children grown = *this;
        for (std::size_t i = size_; i < items.size(); ++i) grown = grown.with(items[i]);
        return grown;
    }

    bool operator==(const Children& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    /// Whether an item can follow in place: no longer list uses the storage, and it will not move.
    bool has_room() const { return storage_ && storage_->size() == size_ && storage_->capacity() > size_; }

    std::shared_ptr<std::vector<T*>> storage_;
    std::size_t size_ = 0;
};

}  // namespace VEK
