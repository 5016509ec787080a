/*
 * Saves kernel entities to text or binary files or to a caller's stream, and loads them into a
 * partition. A save to a path writes a temporary file first and moves it into place once it is
 * complete. A load from a path reads the blocks of the file and passes each entity through an
 * intake that filters bodies, applies their transforms, scales them on request and deletes the
 * rest. The stream functions use neither the temporary file nor the intake. Drawings are converted
 * to a text file in a private folder and loaded from there.
 */
#include "qrx/ObeZodu/kernelFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/gqge/matrix3d.h"
#include "platform/host/fileInterfaces.h"
#include "platform/hux/text.h"
#include "platform/hux/util.h"
#include "platform/hux/versionInfo.h"
#include "platform/os/paths.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/profiles/danglingEdges.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/detail/restore.h"
#include "qrx/session/results.h"
#include "qrx/session/saveVersion.h"

namespace qrx {
namespace {

constexpr HuxError kBodyNotClosed{"utility", 0xE0120142, 810};
constexpr HuxError kBodyWithDanglingEdge{"utility", 0xE0120143, 820};

constexpr double kHostUnits = 10.0;
// An edge with exactly 100 coedges still passes; one with 101 makes the body unfit.
constexpr std::size_t kMaxCoedgesOnEdge = 100;

/// Why a restored body is unfit, or null.
using BodyFilter = const HuxError* (*)(BODY*);

// Passes the kernel's file calls on to the caller's file, which it only refers to, so that file
// must outlive the bridge.
class QRxBinaryFileBridge : public BinaryFile {
public:
    explicit QRxBinaryFileBridge(QRxBinaryFile& file) : file_(file) {}

    std::size_t read(void* buffer, std::size_t size, bool swap) override {
        return file_.read(buffer, size, swap);
    }
    void write(const void* data, std::size_t size, bool swap) override { file_.write(data, size, swap); }
    std::int64_t current_position() override { return file_.current_position(); }
    std::int64_t go_to_position(std::int32_t position) override { return file_.go_to_position(position); }

private:
    QRxBinaryFile& file_;
};

/// A new folder that only this user can enter, which goes with all it holds.
class PrivateFolder {
public:
    PrivateFolder() : path_(Hux::MakeNarrowString(HuxUtil::GetTempDirectory(true)) + "qrx-XXXXXX") {
        // `mkdtemp` replaces the six X's in the string itself. On failure the path is emptied,
        // which tells the caller and also keeps the destructor from removing anything.
        if (!mkdtemp(path_.data())) path_.clear();
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    /// Empty if it could not be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

/// A new file beside a regular one, which takes that one's place, or its own if there is none, only once it
/// is whole: a save that fails leaves what was there. Until `Replace` it is removed when the object goes.
/// What is not a regular file, such as a device, is written in place.
class ReplacingFile {
public:
    ReplacingFile(const char* path, bool text) : target_(os::native_path(path)) {
        std::error_code ignored;
        // Through a link, the file that it names is the one replaced.
        if (std::filesystem::is_symlink(target_, ignored)) {
            const std::filesystem::path named = std::filesystem::canonical(target_, ignored);
            // If the link cannot be resolved, the path stays that of the link itself.
            if (!named.empty()) target_ = named.string();
        }
        const char* mode = text ? "w" : "wb";
        struct stat status {};
        const bool exists = stat(target_.c_str(), &status) == 0;
        // Renaming over a device would put a regular file in its place, so it is opened directly.
        // `temporary_` stays empty, which marks this case for `Replace` and the destructor.
        if (exists && !S_ISREG(status.st_mode)) {
            file_ = std::fopen(target_.c_str(), mode);
            return;
        }
        // The temporary file sits in the target's own folder because `rename` works only within
        // one file system.
        temporary_ = target_ + ".XXXXXX";
        const int descriptor = mkstemp(temporary_.data());
        if (descriptor < 0) {
            temporary_.clear();
            return;
        }
        // `mkstemp` makes a file that only its owner can read and write. This gives it the
        // permissions of the file it will replace, or those that a new file would normally get.
        fchmod(descriptor, exists ? status.st_mode & 07777 : NewFileMode());
        file_ = fdopen(descriptor, mode);
        // No stream has taken over the descriptor, so it is closed here. `temporary_` stays set,
        // and the destructor removes the empty file.
        if (!file_) close(descriptor);
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile() {
        if (file_) std::fclose(file_);
        // Reached with a name only if the file was not put in place, since `Replace` clears the
        // name after a successful rename.
        if (!temporary_.empty()) std::remove(temporary_.c_str());
    }

    /// Null if it could not be made.
    std::FILE* Get() const { return file_; }

    /// Writes the file out and puts it in place of the other; false, with the other as it was, if either
    /// fails.
    bool Replace() {
        if (!file_) return false;
        // A file written in place has nothing to rename, so closing it without an error is all
        // that counts. The exchange keeps the destructor from closing it again.
        if (temporary_.empty()) return vek_fclose(std::exchange(file_, nullptr)) == 0;
        // The data must reach the disk before the rename; otherwise a crash could leave the
        // target's name on an incomplete file. The close is a separate statement so that it
        // happens even when the flush fails.
        const bool stored = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
        const bool closed = vek_fclose(std::exchange(file_, nullptr)) == 0;
        if (!stored || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
        temporary_.clear();
        return true;
    }

private:
    static mode_t NewFileMode() {
        // The mask can be read only by setting it, so the second call puts it back. With a mask of
        // 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
    }

    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

const char* path_or_default(const char* path, bool text) {
    return path ? path : text ? "dump.sat" : "dump.sab";
}

// Returns a string by value. The callers pass its `c_str()` straight into another call, and the
// temporary lives until that call has returned.
std::string narrow_path(const wchar_t* path, bool text) {
    return path ? Hux::MakeNarrowString(path) : path_or_default(nullptr, text);
}

/// `file` is the arguments that name one to `KAPI_SAVE`.
template <class... File>
outcome write_block(const ObeVector<QRxENTITY>& entities, double units, File... file) {
    ENTITY_LIST list;
    for (const QRxENTITY& entity : entities) list.add(xqrx::GetPointer(entity));
    const std::string product =
        "Velmora Talvern " + Hux::MakeNarrowString(HuxVersionInfo::Software(false).VersionInfoLabel());
    int major = 0;
    int minor = 0;
    GetModelerSaveVersion(major, minor);
    // Needs a name: an unnamed object would be destroyed at the end of this statement, before the
    // save begins.
    const vek_interrupt_disabler uninterrupted;
    // `file` expands to a stream and its text flag for a path, or to a single bridge for a
    // caller's file.
    return KAPI_SAVE(file..., product, units, major, minor).execute_save(list);
}

/// Whether anything but white space follows.
bool has_more(std::FILE* file) {
    // Starts as a space so that the loop reads at least one character. The first one that is not
    // skipped is pushed back, because the next restore has to begin with it.
    int next = ' ';
    while (next == ' ' || next == '\n' || next == '\r') next = vek_getc(file);
    return next != EOF && vek_ungetc(next, file) != EOF;
}

/// Files may carry trailing data, so only the first block has to be sound.
outcome read_blocks(const char* path, bool text, ENTITY_LIST& entities) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        vek_fopen(path_or_default(path, text), text ? "r" : "rb"), vek_fclose);
    KAPI_RESTORE restore(file.get(), text);
    const outcome first = run_restore(restore, entities);
    // Each run continues where the last one stopped. A later block that fails only ends the loop:
    // two sound blocks followed by stray text still return the success of the first.
    for (bool sound = first.ok(); sound && has_more(file.get());) sound = run_restore(restore, entities).ok();
    return first;
}

void scale_to_host_units(const QRxBODY& body) {
    // Stays negative if no unit is reported, and a value that is not positive means no scaling.
    // Units of 25.4 give a factor of 2.54, while 10 gives 1 and leaves the body alone.
    double units = -1;
    GetFileUnits(units);
    const double factor = units / kHostUnits;
    if (units > 0 && std::abs(factor - 1) > std::numeric_limits<double>::epsilon())
        transform_body(GqGeMatrix3d::scaling(factor, GqGePoint3d::kOrigin), body);
}

const HuxError* accept_any(BODY*) { return nullptr; }

const HuxError* accept_closed(BODY* body) {
    const auto is_unfit = [](const EDGE* edge) {
        // An edge with a curve but only one coedge bounds a single face, so the body is open
        // there. Edges without geometry, such as the apex of a cone, are exempt.
        return (edge->geometry() && edge->coedges().size() == 1) ||
               edge->coedges().size() > kMaxCoedgesOnEdge;
    };
    if (std::ranges::any_of(VEK::edges_of(body), is_unfit)) return &kBodyNotClosed;
    ObeVector<QRxEDGE> edges;
    get_all_edges(xqrx::MakeCurrency(body), edges);
    return has_dangling_no_merge_edge(edges, nullptr) ? &kBodyWithDanglingEdge : nullptr;
}

/// Sorts the restored entities into the bodies that the caller gets, and the rest, which it deletes.
class Intake {
public:
    Intake(BodyFilter filter, bool scale) : filter_(filter), scale_(scale) {}

    void Take(ENTITY* entity) {
        BODY* body = VEK::entity_cast<BODY>(entity);
        if (body && Prepare(body)) {
            bodies_.push_back(xqrx::MakeCurrency(body));
        } else {
            // Only noted for now, because the body that owns this entity may come later in the
            // list.
            left_out_.push_back(entity);
        }
    }

    /// A face that was saved on its own comes with its whole body, which nobody would own.
    HuxResult Finish(ObeVector<QRxENTITY>& entities) {
        for (const ENTITY* entity : left_out_) {
            ENTITY* top = VEK::top_owner(entity);
            // Several left-out faces can share one body; once the first has led to its deletion,
            // `alive` stops the others from deleting it again. A body that was accepted is spared
            // even if one of its faces was listed separately.
            if (top->alive() && std::ranges::count(bodies_, xqrx::MakeCurrency(top)) == 0)
                delete_kernel_entity(top);
        }
        entities.insert(entities.end(), bodies_.begin(), bodies_.end());
        // A rejection counts only when no body was accepted: of two bodies with one open, the
        // closed one is returned with success. A failed transform is reported in any case, and the
        // accepted bodies are handed over along with it.
        if (first_failure_.ok() && first_rejection_ && bodies_.empty()) return *first_rejection_;
        return result_from_outcome(first_failure_);
    }

private:
    bool Prepare(BODY* body) {
        if (const HuxError* rejection = filter_(body)) {
            if (!first_rejection_) first_rejection_ = rejection;
            return false;
        }
        // Works the body's transform into its geometry before scaling. If that fails, the body is
        // left out, so `Finish` deletes it.
        if (!body->transform().is_identity()) {
            const outcome placed = KAPI_EUCLIDEAN_TRANSFORM::apply_transform(body);
            if (first_failure_.ok()) first_failure_ = placed;
            if (!placed.ok()) return false;
        }
        if (scale_) scale_to_host_units(xqrx::MakeCurrency(body));
        return true;
    }

    BodyFilter filter_;
    bool scale_;
    std::vector<QRxENTITY> bodies_;
    std::vector<const ENTITY*> left_out_;
    const HuxError* first_rejection_ = nullptr;
    outcome first_failure_;
};

// The intake is taken by value because it collects the results of a single load. If the first
// block cannot be read, `entities` stays as it was.
HuxResult load_bodies(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const char* path,
                      bool text, Intake intake) {
    const QRxSetActivePartition active(partition);
    ENTITY_LIST restored;
    if (const outcome read = read_blocks(path, text, restored); !read.ok()) return result_from_outcome(read);
    for (ENTITY* entity : restored) intake.Take(entity);
    return intake.Finish(entities);
}

HuxResult load_first_body(QRxBODY& body, ObeRef<QRxPartition> partition, const char* path, bool text,
                          Intake intake) {
    ObeVector<QRxENTITY> bodies;
    const HuxResult result = load_bodies(bodies, partition, path, text, std::move(intake));
    // The body can be null even on success, when the file held no body and none was rejected.
    body = result.IsOk() && !bodies.empty() ? bodies.front() : QRxENTITY();
    return result;
}

}  // namespace

HuxResult save(const ObeVector<QRxENTITY>& entities, const char* path, bool text, double units) {
    ReplacingFile file(path_or_default(path, text), text);
    const outcome written = write_block(entities, units, file.Get(), text);
    // Returning without `Replace` leaves it to the destructor to remove the unfinished file, so
    // the old one stays.
    if (!written.ok()) return result_from_outcome(written);
    return result_from_outcome(file.Replace() ? written : outcome(VEK::error::kFile));
}

HuxResult save(const ObeVector<QRxENTITY>& entities, const wchar_t* path, bool text, double units) {
    return save(entities, narrow_path(path, text).c_str(), text, units);
}

HuxResult save(const QRxBODY& body, const char* path, bool text, double units) {
    return save(ObeVector<QRxENTITY>{body}, path, text, units);
}

HuxResult save(const QRxBODY& body, const wchar_t* path, bool text, double units) {
    return save(ObeVector<QRxENTITY>{body}, path, text, units);
}

HuxResult load(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const char* path, bool text,
               bool scale) {
    return load_bodies(entities, partition, path, text, Intake(accept_closed, scale));
}

HuxResult load(QRxBODY& body, ObeRef<QRxPartition> partition, const char* path, bool text, bool scale) {
    return load_first_body(body, partition, path, text, Intake(accept_closed, scale));
}

// Differs from `load` only in its filter: open bodies and those with dangling edges are accepted
// too.
HuxResult load_sat(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const char* path,
                   bool text, bool scale) {
    return load_bodies(entities, partition, path, text, Intake(accept_any, scale));
}

HuxResult load_sat(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const wchar_t* path,
                   bool text, bool scale) {
    return load_sat(entities, partition, narrow_path(path, text).c_str(), text, scale);
}

HuxResult load_sat(QRxBODY& body, ObeRef<QRxPartition> partition, const char* path, bool text, bool scale) {
    return load_first_body(body, partition, path, text, Intake(accept_any, scale));
}

HuxResult load_sat(QRxBODY& body, ObeRef<QRxPartition> partition, const wchar_t* path, bool text,
                   bool scale) {
    return load_sat(body, partition, narrow_path(path, text).c_str(), text, scale);
}

bool ReadBodiesFromDWG(const std::wstring& dwgPath, ObeRef<QRxPartition> partition,
                       std::list<QRxBODY>& bodies) {
    auto* drawings = EKxFind<EKxGqIOxUtilities>();
    // The lookup is tried again only after the module has been made available.
    if (!drawings && HuxUtil::EnsureGqIOAvailable()) drawings = EKxFind<EKxGqIOxUtilities>();
    if (!drawings) return false;

    // Must live until the load below is done, since its destructor removes the converted file.
    const PrivateFolder folder;
    const std::string converted = folder.Path() + "/DWG_Bodies.sat";
    if (folder.Path().empty() || !drawings->ConvertBodies(dwgPath, Hux::MakeWideString(converted)))
        return false;
    ObeVector<QRxENTITY> loaded;
    if (!load(loaded, partition, converted.c_str(), /*text=*/true, /*scale=*/false).IsOk()) return false;
    bodies.insert(bodies.end(), loaded.begin(), loaded.end());
    return true;
}

// Reports success whatever the kernel answers, so a caller sets `units` beforehand to a value that
// it can recognise, as `scale_to_host_units` does with -1.
HuxResult GetFileUnits(double& units) {
    KAPI_RESTORE::get_global_restore_units(units).ignore();
    return {};
}

// Answers 0 however much was read or written, and notes that the position was asked for.
std::int64_t QRxBinaryFile::current_position() {
    position_asked_ = true;
    return 0;
}

std::int64_t QRxBinaryFile::go_to_position(std::int32_t) { return 0; }

bool SaveEntities(const ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool, double units) {
    if (!file) return false;
    QRxBinaryFileBridge bridge(*file);
    return write_block(entities, units, &bridge).ok();
}

bool SaveEntities_with_approxmate(ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool unused,
                                  double units) {
    return SaveEntities(entities, file, unused, units);
}

// Reads one block and returns entities of every kind, without filtering bodies or applying their
// transforms. It makes no partition active, so the caller has to. `entities` is unchanged if the
// restore fails.
bool LoadEntities(ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool, bool scale) {
    if (!file) return false;
    QRxBinaryFileBridge bridge(*file);
    KAPI_RESTORE restore(&bridge);
    ENTITY_LIST restored;
    if (!run_restore(restore, restored).ok()) return false;
    for (ENTITY* entity : restored) {
        entities.push_back(xqrx::MakeCurrency(entity));
        if (scale && entity->kind() == VEK::EntityKind::kBody) scale_to_host_units(entities.back());
    }
    return true;
}

}  // namespace qrx
