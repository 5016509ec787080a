#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace HuxThreading {

/// The base of what is kept for each thread.
class HuxVoidData {
public:
    HuxVoidData() = default;
    HuxVoidData(const HuxVoidData&) = delete;
    HuxVoidData& operator=(const HuxVoidData&) = delete;
    virtual ~HuxVoidData() = default;

    virtual unsigned ClassID() = 0;
    virtual void Delete() = 0;
};

/// One data object for each thread, deleted with the map.
class HuxThreadMapData {
public:
    struct Deleter {
        void operator()(HuxVoidData* data) const { data->Delete(); }
    };
    using Table = std::map<std::thread::id, std::unique_ptr<HuxVoidData, Deleter>>;

    /// Call it before anything else.
    void Initilize(std::unique_ptr<Table> (*make_table)()) { table_ = make_table(); }

    /// The calling thread's object, or null.
    HuxVoidData* Get() const;
    /// Takes over `data`, and deletes the calling thread's former object.
    void Set(HuxVoidData* data);

private:
    mutable std::mutex mutex_;
    std::unique_ptr<Table> table_;
};

std::unique_ptr<HuxThreadMapData::Table> CreateDeletableThreadVoidPMap();

}  // namespace HuxThreading
