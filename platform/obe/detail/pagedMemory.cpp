#include "platform/obe/detail/pagedMemory.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "platform/obe/detail/poison.h"

namespace Obe::detail {
namespace {

constexpr std::size_t kGrowthStep = 64 * 1024;
constexpr int kReserveOnly = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;

/// Pages hold poisoned blocks, which the library's `memcpy` and `memcmp` would report.
__attribute__((no_sanitize("address", "undefined"))) void CopyPage(std::byte* to, const std::byte* from) {
    const std::size_t size = PagedMemory::PageSize();
    if constexpr (!kPoisoning) {
        std::memcpy(to, from, size);
    } else {
        for (std::size_t at = 0; at < size; at += sizeof(std::uint64_t))
            *reinterpret_cast<volatile std::uint64_t*>(to + at) =
                *reinterpret_cast<const volatile std::uint64_t*>(from + at);
    }
}

std::unique_ptr<std::byte[]> ImageOf(const std::byte* page) {
    auto image = std::make_unique_for_overwrite<std::byte[]>(PagedMemory::PageSize());
    CopyPage(image.get(), page);
    return image;
}

bool SamePage(const std::byte* page, const std::byte* image) {
    if constexpr (kPoisoning) return std::memcmp(ImageOf(page).get(), image, PagedMemory::PageSize()) == 0;
    return std::memcmp(page, image, PagedMemory::PageSize()) == 0;
}

std::byte* Map(void* address, std::size_t size, int flags, int file = -1) {
    void* mapped = mmap(address, size, PROT_NONE, flags, file, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::byte*>(mapped);
}

void MakeUsable(std::byte* start, std::size_t size) {
    if (mprotect(start, size, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
}

std::byte* ReserveAlignedRange() {
    constexpr std::size_t kSize = PagedMemory::kRangeSize;
    std::byte* wide = Map(nullptr, 2 * kSize, kReserveOnly);
    const std::size_t before = -reinterpret_cast<std::uintptr_t>(wide) % kSize;
    if (before > 0) munmap(wide, before);
    munmap(wide + before + kSize, kSize - before);
    return wide + before;
}

class File {
public:
    explicit File(int descriptor) : descriptor_(descriptor) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (descriptor_ >= 0) close(descriptor_);
    }

    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

/// This process's id. Asking the system for it cost as much as the rest of a checkpoint that finds a few
/// pages written, so it is asked once, and again in the child of each fork.
pid_t ThisProcess() {
    static pid_t process = [] {
        pthread_atfork(nullptr, nullptr, [] { process = getpid(); });
        return getpid();
    }();
    return process;
}

/// The system's table of this process's pages.
class PageMap {
public:
    /// A forked process gets a map of its own.
    static const PageMap& OfThisProcess() {
        static PageMap* map = new PageMap;
        if (map->process_ != ThisProcess()) delete std::exchange(map, new PageMap);
        return *map;
    }

    /// One entry for each page. Where the map cannot be read, all say that the page is a private copy.
    std::vector<std::uint64_t> Entries(const void* start, std::size_t pages) const {
        std::vector<std::uint64_t> entries(pages);
        if (!truthful_ || !Read(start, entries)) entries.assign(pages, kPresent);
        return entries;
    }

    static bool IsPrivateCopy(std::uint64_t entry) {
        return (entry & (kPresent | kSwapped)) && !(entry & kFileBacked);
    }

private:
    static constexpr std::uint64_t kPresent = 1ULL << 63;
    static constexpr std::uint64_t kSwapped = 1ULL << 62;
    static constexpr std::uint64_t kFileBacked = 1ULL << 61;

    /// Some sandboxes offer the file with nothing in it, so try it on a page that was just written.
    PageMap() {
        std::vector<std::uint64_t> probe(1);
        truthful_ = Read(probe.data(), probe) && IsPrivateCopy(probe[0]);
    }

    bool Read(const void* start, std::vector<std::uint64_t>& entries) const {
        const std::size_t first = reinterpret_cast<std::uintptr_t>(start) / PagedMemory::PageSize();
        const auto size = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
        return pread(file_.Descriptor(), entries.data(), size, first * sizeof(std::uint64_t)) == size;
    }

    File file_{open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)};
    pid_t process_ = ThisProcess();
    bool truthful_ = false;
};

}  // namespace

std::size_t PagedMemory::PageSize() {
    static const std::size_t size = sysconf(_SC_PAGESIZE);
    return size;
}

PagedMemory::PagedMemory(bool tracked) : live_(ReserveAlignedRange()) {
    try {
        if (tracked) MapFile();
    } catch (...) {
        Release();
        throw;
    }
    AddLeakRoot(live_, kRangeSize);
}

PagedMemory::~PagedMemory() {
    RemoveLeakRoot(live_, kRangeSize);
    Unpoison(live_, size_);
    Release();
}

void PagedMemory::Release() {
    munmap(live_, kRangeSize);
    if (checkpoint_) munmap(checkpoint_, kRangeSize);
}

void PagedMemory::MapFile() {
    const File file(memfd_create("obe-segment", MFD_CLOEXEC));
    if (file.Descriptor() < 0 || ftruncate(file.Descriptor(), kRangeSize) != 0) throw std::bad_alloc();
    checkpoint_ = Map(nullptr, kRangeSize, MAP_SHARED | MAP_NORESERVE, file.Descriptor());
    madvise(checkpoint_, kRangeSize, MADV_DONTDUMP);
    Map(live_, kRangeSize, MAP_PRIVATE | MAP_NORESERVE | MAP_FIXED, file.Descriptor());
    process_ = ThisProcess();
}

/// A forked process shares the file with its parent, and must not write to it.
void PagedMemory::LeaveParentsFile() {
    PageImages written;
    for (const std::size_t offset : WrittenPages()) written.emplace(live_ + offset, ImageOf(live_ + offset));
    std::byte* parents = checkpoint_;
    MapFile();
    MakeUsable(live_, size_);
    MakeUsable(checkpoint_, size_);
    std::memcpy(checkpoint_, parents, size_);
    munmap(parents, kRangeSize);
    for (const auto& [page, image] : written) CopyPage(page, image.get());
}

void PagedMemory::Grow(std::size_t size) {
    if (size <= size_) return;
    if (size > kRangeSize) throw std::bad_alloc();
    const std::size_t added = (size - size_ + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    MakeUsable(live_ + size_, added);
    if (checkpoint_) MakeUsable(checkpoint_ + size_, added);
    Poison(live_ + size_, added);
    size_ += added;
}

std::vector<std::size_t> PagedMemory::WrittenPages() const {
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    for (const std::uint64_t entry : PageMap::OfThisProcess().Entries(live_, size_ / PageSize())) {
        if (PageMap::IsPrivateCopy(entry)) offsets.push_back(offset);
        offset += PageSize();
    }
    return offsets;
}

/// Puts the pages into the file and drops their private copies, so that the next write is seen again.
void PagedMemory::Accept(std::size_t offset, std::size_t pages) {
    for (std::size_t page = 0; page < pages; ++page) {
        const std::size_t at = offset + page * PageSize();
        CopyPage(checkpoint_ + at, live_ + at);
    }
    madvise(live_ + offset, pages * PageSize(), MADV_DONTNEED);
}

bool PagedMemory::Checkpoint(const std::vector<PageImages*>& records) {
    if (process_ != ThisProcess()) LeaveParentsFile();
    bool changed = false;
    const std::vector<std::size_t> written = WrittenPages();
    // Written pages tend to lie side by side, and each run of them is dropped in one call.
    std::size_t run = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::size_t offset = written[i];
        if (!SamePage(live_ + offset, checkpoint_ + offset)) {
            changed = true;
            for (PageImages* record : records)
                if (!record->contains(live_ + offset))
                    record->emplace(live_ + offset, ImageOf(checkpoint_ + offset));
        }
        if (i + 1 < written.size() && written[i + 1] == offset + PageSize()) continue;
        Accept(written[run], i + 1 - run);
        run = i + 1;
    }
    return changed;
}

void PagedMemory::Exchange(std::byte* page, std::byte* image) {
    const std::size_t offset = page - live_;
    CopyPage(page, image);
    CopyPage(image, checkpoint_ + offset);
    Accept(offset, 1);
}

}  // namespace Obe::detail
