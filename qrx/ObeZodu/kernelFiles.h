#pragma once

#include <list>
#include <string>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// The kernel's own files, as text or binary. A null path means "dump.sat" or "dump.sab". `units` is the
// length of a model unit in millimetres; with `scale`, a load converts to the host's centimetres.
namespace qrx {

/// Writes the entities with all that they belong to. A file that cannot be opened or written in full is a
/// failure.
HuxResult save(const ObeVector<QRxENTITY>& entities, const char* path, bool text, double units);
HuxResult save(const ObeVector<QRxENTITY>& entities, const wchar_t* path, bool text, double units);
HuxResult save(const QRxBODY& body, const char* path, bool text, double units);
HuxResult save(const QRxBODY& body, const wchar_t* path, bool text, double units);

/// Approximates what the save version cannot hold. Every version that the kernel writes holds all its
/// geometry exactly, so the file is that of `save`.
template <class Entities, class Char>
HuxResult save_with_approxmate(const Entities& entities, const Char* path, bool text, double units) {
    return save(entities, path, text, units);
}

/// Appends the closed bodies of a file, with their transforms applied, and deletes everything else that it
/// held. Fails when bodies were rejected and none is left. Of several blocks, those before a damaged one
/// count.
HuxResult load(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const char* path, bool text,
               bool scale);
/// Gives the first body; null on failure, and when there is none.
HuxResult load(QRxBODY& body, ObeRef<QRxPartition> partition, const char* path, bool text, bool scale);

/// As `load`, but takes every body: sheets and wires too.
HuxResult load_sat(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const char* path,
                   bool text, bool scale);
HuxResult load_sat(ObeVector<QRxENTITY>& entities, ObeRef<QRxPartition> partition, const wchar_t* path,
                   bool text, bool scale);
HuxResult load_sat(QRxBODY& body, ObeRef<QRxPartition> partition, const char* path, bool text, bool scale);
HuxResult load_sat(QRxBODY& body, ObeRef<QRxPartition> partition, const wchar_t* path, bool text, bool scale);

/// Appends the bodies of a drawing, which the host's `EKxGqIOxUtilities` converts. False on any failure.
bool ReadBodiesFromDWG(const std::wstring& dwgPath, ObeRef<QRxPartition> partition,
                       std::list<QRxBODY>& bodies);

/// The units of the last restored file; unchanged if there was none. Always succeeds.
HuxResult GetFileUnits(double& units);

/// A binary file of the host's.
class QRxBinaryFile {
public:
    virtual ~QRxBinaryFile() = default;

    /// Returns the number of bytes read.
    virtual std::size_t read(void* buffer, std::size_t size, bool swap) = 0;
    virtual void write(const void* data, std::size_t size, bool swap) = 0;
    /// A file without positions answers 0 to both.
    virtual std::int64_t current_position();
    virtual std::int64_t go_to_position(std::int32_t position);

protected:
    bool position_asked_ = false;
};

/// Write and read one block of such a file. `LoadEntities` restores into the active partition, and appends
/// all the entities that were saved.
bool SaveEntities(const ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool /*unused*/, double units);
bool SaveEntities_with_approxmate(ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool /*unused*/,
                                  double units);
bool LoadEntities(ObeVector<QRxENTITY>& entities, QRxBinaryFile* file, bool /*unused*/, bool scale);

}  // namespace qrx
