#pragma once

#include <cstdint>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Whole selective booleans that cut `blank` by `tool` and keep some of its pieces. The tool always ends, and
// its handle is cleared. `blank` comes back as the result, as a copy of what it was, or null: never half
// done.
namespace qrx {

/// Keeps the pieces that have a face with the tracking id `keepId` or, without `keepMatching`, the others.
/// Where nothing is cut, or after a failure, the whole blank counts as matching. No face matches an id below
/// 1.
HuxResult selective_boolean_using_keep_faces(QRxBODY& blank, std::int32_t keepId, QRxBODY& tool,
                                             bool keepMatching);

/// Keeps the first piece whose first face with one of the two tracking ids is not reversed, as seen from that
/// piece, in the way that the id's sense says. Null where there is none; unchanged where nothing is cut.
HuxResult selective_boolean_find_first_matching_lump(QRxBODY& blank, QRxBODY& tool, bool sense1, bool sense2,
                                                     std::int32_t id1, std::int32_t id2);

/// Keeps the piece at `index`. Beyond the last one, the blank is null and `index` becomes -1; a negative
/// index leaves an empty body.
HuxResult selective_boolean_get_lump(QRxBODY& blank, QRxBODY& tool, int& index);

/// A copy whose faces have the tracking ids of their originals. A null partition stands for the body's.
HuxResult copy_body_with_face_tracking(const QRxBODY& body, QRxBODY& copy, ObeRef<QRxPartition> partition);

/// Deletes the blank. With `keepMatching` the copy takes its place, and otherwise it is deleted too.
void discard_selective_boolean_result(bool keepMatching, QRxBODY& blank, QRxBODY& copy);

}  // namespace qrx
