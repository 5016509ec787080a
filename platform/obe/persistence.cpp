// The stream holds, in this order:
//
//     the magic number and the format
//     the segments:   count; for each, its identifier
//     the length of the records, and the record of each object
//     the classes:    count; for each, its identifier and the version of its records
//     the objects:    count; for each, the indices of its class and its segment
//     the roots of each segment
//
// The tables follow the records because only writing the records finds the owned objects.

#include "platform/obe/persistence.h"

#include <list>

#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "platform/obe/detail/migration.h"

namespace {

constexpr std::uint32_t kMagic = 0x5342454F;
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kMaxSegments = 1024;

constexpr HuxError kUnknownFormat{"persistence", 0xE00203ED, 1};
constexpr HuxError kUnknownClass{"persistence", 0xE00203ED, 2};
constexpr HuxError kUnknownMigrator{"persistence", 0xE00203ED, 3};

constexpr Obe::ERoot kRoots[] = {Obe::eEntityContainerRoot, Obe::eFeatureComponentRoot};

void* AsOwnClass(const ObeVMeta* object) {
    return object->GetMeta()->Steps().from_vmeta(const_cast<ObeVMeta*>(object));
}

template <class Range, class Value>
std::size_t IndexOf(const Range& range, const Value& value) {
    return std::ranges::find(range, value) - range.begin();
}

class SegmentReader {
public:
    SegmentReader(ObeDatabase& database, ObeStream& stream) : database_(database), stream_(stream) {}
    SegmentReader(const SegmentReader&) = delete;
    SegmentReader& operator=(const SegmentReader&) = delete;

    /// Objects that are half loaded cannot be destroyed; their segments' terminators release what they hold.
    ~SegmentReader() {
        migrations_.clear();
        for (ObeSegment* segment : segments_) Obe::DeleteSegment(segment, Obe::eLoadAbandoned);
    }

    std::vector<ObeSegment*> Read(std::span<const std::wstring> migrators) {
        if (stream_.Read<std::uint32_t>() != kMagic) stream_.ThrowError();
        if (stream_.Read<std::uint32_t>() != kFormat) HuxException::Throw(kUnknownFormat);
        CreateSegments();
        Schedule(migrators);

        const std::uint32_t records_length = stream_.ReadCount();
        const std::size_t records = stream_.Seek(records_length, ObeStream::eFromCurrent) - records_length;
        ConstructObjects(ReadClasses());
        ReadRoots();
        const std::size_t end = stream_.Seek(0, ObeStream::eFromCurrent);

        stream_.Seek(records, ObeStream::eFromStart);
        RestoreObjects();
        stream_.Seek(end, ObeStream::eFromStart);
        for (Obe::detail::Migration& migration : migrations_) migration.Run();
        stream_.MetaContext().DeleteDiscarded();
        return std::exchange(segments_, {});
    }

private:
    void CreateSegments() {
        const std::uint32_t count = stream_.ReadCount(sizeof(HuxGUID));
        if (count > kMaxSegments) stream_.ThrowError();
        while (segments_.size() < count)
            segments_.push_back(database_.CreateSegment(stream_.Read<HuxGUID>()));
    }

    void Schedule(std::span<const std::wstring> names) {
        for (const std::wstring& name : names) {
            ObeSegmentMigrator* migrator = ObeSegmentMigrator::Find(name);
            if (!migrator) HuxException::Throw(kUnknownMigrator);
            for (ObeSegment* segment : segments_) migrations_.emplace_back(*migrator, segment);
        }
    }

    std::vector<const ObeMetaType*> ReadClasses() {
        std::vector<const ObeMetaType*> classes(stream_.ReadCount(sizeof(HuxGUID)));
        for (const ObeMetaType*& type : classes) {
            type = ObeMetaType::Find(stream_.Read<HuxGUID>());
            if (!type) HuxException::Throw(kUnknownClass);
            stream_.MetaContext().SetStoredVersion(*type, stream_.Read<std::uint16_t>());
        }
        return classes;
    }

    template <class T>
    T ReadMemberOf(const std::vector<T>& table) {
        const auto index = stream_.Read<std::uint32_t>();
        if (index >= table.size()) stream_.ThrowError();
        return table[index];
    }

    void ConstructObjects(const std::vector<const ObeMetaType*>& classes) {
        for (std::uint32_t left = stream_.ReadCount(2 * sizeof(std::uint32_t)); left > 0; --left) {
            const ObeMetaType* type = ReadMemberOf(classes);
            ObeSegment* segment = ReadMemberOf(segments_);
            if (!type->Steps().construct) stream_.ThrowError();
            stream_.MetaContext().Addresses().Append(type->Steps().construct(type, segment));
        }
    }

    void ReadRoots() {
        for (ObeSegment* segment : segments_) {
            for (const Obe::ERoot index : kRoots) {
                auto root = stream_.Read<ObeRef<ObeIDed>>();
                ObeFixPtrsData(&root, stream_.MetaContext());
                segment->SetRoot(index, root);
            }
        }
    }

    template <class Step>
    void ForEachObject(Step step) {
        const ObeAddrVector& objects = stream_.MetaContext().Addresses();
        for (std::size_t index = 1; index <= objects.Count(); ++index)
            step(*objects[index]->GetMeta(), AsOwnClass(objects[index]));
    }

    void RestoreObjects() {
        ObeMetaContext& context = stream_.MetaContext();
        ForEachObject([&](const ObeMetaType& type, void* object) { type._Load(object, stream_); });
        ForEachObject([&](const ObeMetaType& type, void* object) { context.FixPtrs(type, object); });
        ForEachObject([&](const ObeMetaType& type, void* object) {
            if (const HuxResult result = context.PostRestore(type, object); result.IsError())
                HuxException::Throw({result.Source().data(), result.Code(), result.Line()});
        });
    }

    ObeDatabase& database_;
    ObeStream& stream_;
    std::vector<ObeSegment*> segments_;
    std::list<Obe::detail::Migration> migrations_;
};

}  // namespace

class ObeSegmentWriter {
public:
    ObeSegmentWriter(std::span<ObeSegment* const> segments, ObeStream& stream)
        : segments_(segments), stream_(stream), objects_(stream.saved_objects_.Objects()) {}

    void Write() {
        if (segments_.size() > kMaxSegments) stream_.ThrowError();
        stream_ << kMagic << kFormat;
        stream_.WriteCount(segments_.size());
        for (const ObeSegment* segment : segments_) {
            stream_.Write(segment->Guid());
            AddIdentifiedObjects(*segment);
        }
        stream_.WriteFramed([&] { WriteRecords(); });
        WriteClasses();
        WriteObjects();
        for (const ObeSegment* segment : segments_)
            for (const Obe::ERoot index : kRoots) stream_ << segment->Root(index);
        for (const auto& change : stream_.after_save_) change();
    }

private:
    void AddIdentifiedObjects(const ObeSegment& segment) {
        segment.ForEachBlock([&](void* block, std::size_t, const ObeMetaType* type) {
            if (!ObeMeta<ObeIDed>::Get()->IsMetaBaseOf(type)) return;
            const ObeVMeta* object = type->Steps().to_vmeta(block);
            if (!object->GetMeta()->IsTransient()) stream_.saved_objects_.Add(object);
        });
    }

    /// The list grows by the owned objects. One that lies in none of the segments goes with its owner.
    void WriteRecords() {
        homes_.reserve(objects_.size());
        AssignHomes(0);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            const ObeMetaType& type = *objects_[i]->GetMeta();
            if (!type.Steps().construct) stream_.ThrowError();
            type.SeedPtrs(AsOwnClass(objects_[i]), stream_.saved_objects_, static_cast<std::uint32_t>(i + 1));
            type._Save(AsOwnClass(objects_[i]), stream_);
            AssignHomes(homes_[i]);
        }
    }

    void AssignHomes(std::size_t owners_home) {
        while (homes_.size() < objects_.size()) {
            const std::size_t own = IndexOf(segments_, Obe::SegmentOf(objects_[homes_.size()]));
            homes_.push_back(own < segments_.size() ? own : owners_home);
        }
    }

    void WriteClasses() {
        stream_.WriteCount(stream_.saved_types_.size());
        for (const ObeMetaType* type : stream_.saved_types_) {
            const auto substitute = stream_.substitutes_.find(type);
            stream_.Write(type->ClassId());
            stream_.Write(substitute == stream_.substitutes_.end() ? type->Version()
                                                                   : substitute->second.version);
        }
    }

    void WriteObjects() {
        stream_.WriteCount(objects_.size());
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            stream_.WriteCount(IndexOf(stream_.saved_types_, objects_[i]->GetMeta()));
            stream_.WriteCount(homes_[i]);
        }
    }

    std::span<ObeSegment* const> segments_;
    ObeStream& stream_;
    const std::vector<const ObeVMeta*>& objects_;
    std::vector<std::size_t> homes_;  // The index of each object's segment.
};

void Obe::SaveSegments(std::span<ObeSegment* const> segments, ObeStream& stream) {
    ObeSegmentWriter(segments, stream).Write();
}

std::vector<ObeSegment*> Obe::LoadSegments(ObeDatabase& database, ObeStream& stream,
                                           std::span<const std::wstring> migrators) {
    return SegmentReader(database, stream).Read(migrators);
}
