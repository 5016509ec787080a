#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Obe::detail {

/// Saved contents of pages, by the address of the page.
using PageImages = std::map<std::byte*, std::unique_ptr<std::byte[]>>;

/// The address range of one segment, which can tell which of its pages were written.
///
/// Tracked memory is a private mapping of an anonymous file that holds the contents as of the last
/// checkpoint. A write makes the system copy the page, and the process's page map says which pages are such
/// copies. So no signal handler is involved, and a checkpoint reads only those pages and eight bytes of map
/// for the others. Where there is no page map, a checkpoint compares every page.
class PagedMemory {
public:
    /// A range is as large as this and aligned to it, so that an address names its range.
    static constexpr int kRangeBits = 32;
    static constexpr std::size_t kRangeSize = std::size_t{1} << kRangeBits;

    static std::size_t PageSize();

    /// Throws `std::bad_alloc`.
    explicit PagedMemory(bool tracked);
    PagedMemory(const PagedMemory&) = delete;
    PagedMemory& operator=(const PagedMemory&) = delete;
    ~PagedMemory();

    std::byte* Start() const { return live_; }
    /// The bytes that can be used; at first none.
    std::size_t Size() const { return size_; }
    /// Makes at least `size` bytes usable; the new ones are zero, and poisoned. Throws `std::bad_alloc`.
    void Grow(std::size_t size);

    /// Gives each of `records` the former contents of the pages that changed since the last checkpoint,
    /// unless it has that page already. Returns whether any changed.
    bool Checkpoint(const std::vector<PageImages*>& records);

    /// Exchanges the contents of `page` and `image`. Nothing may have changed since the last checkpoint.
    void Exchange(std::byte* page, std::byte* image);

private:
    void MapFile();
    void LeaveParentsFile();
    void Release();
    std::vector<std::size_t> WrittenPages() const;
    void Accept(std::size_t offset, std::size_t pages);

    std::byte* live_ = nullptr;
    std::byte* checkpoint_ = nullptr;  // A shared view of the file; null when untracked.
    std::size_t size_ = 0;
    pid_t process_ = 0;
};

}  // namespace Obe::detail
