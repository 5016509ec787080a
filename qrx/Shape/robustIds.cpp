/*
 * Reads and rewrites the id strings held in attributes on a body's topology. Contour-roll marks
 * are edited through one shared walk that takes a rewriting function, so prefixing and replacing
 * differ only in the function they pass. Position tracks sit on faces and are handled by direct
 * loops. Edits are made with the entity's partition active, and null bodies or faces are passed
 * over silently.
 */
#include "qrx/Shape/robustIds.h"

#include <cstdio>
#include <functional>
#include <optional>

#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/attributes/transformKinds.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"

namespace qrx {
namespace {

/// The new id of a mark, or none to leave it as it is.
using Rewrite = std::function<std::optional<std::string>(const std::string&)>;

// Asks `rewrite` about each mark's current id. Where it gives none, no edit is opened, so an
// unchanged mark adds nothing to the history.
void rewrite_roll_marks(const QRxENTITY& entity, const Rewrite& rewrite) {
    ENTITY* owner = entity_of(entity);
    for (auto [attrib, def] : find_all_attribs<QRxMBxContourRollExtentAttribDef>(owner)) {
        const std::optional<std::string> renamed = rewrite(def->GetRobustId());
        if (!renamed) continue;
        const QRxSetActivePartition inPartition(entity);
        edit_attrib<QRxMBxContourRollExtentAttribDef>(
            attrib, [&](QRxMBxContourRollExtentAttribDef* mark) { mark->SetRobustId(*renamed); });
    }
}

/// The body itself, then its faces, then its edges.
void rewrite_roll_marks_of(const QRxBODY& body, const Rewrite& rewrite) {
    if (body.IsNULL()) return;
    rewrite_roll_marks(body, rewrite);
    ObeVector<QRxFACE> faces;
    get_all_faces(body, faces);
    for (const QRxFACE& face : faces) rewrite_roll_marks(face, rewrite);
    ObeVector<QRxEDGE> edges;
    get_all_edges(body, edges);
    for (const QRxEDGE& edge : edges) rewrite_roll_marks(edge, rewrite);
}

// `RobustId` has its own allocator and is therefore a different type from `std::string`, so the
// characters are copied by range.
std::string plain(const RobustId& text) { return {text.begin(), text.end()}; }

}  // namespace

void PrependStringToRobustIds(QRxBODY body, const RobustId& prefix) {
    // The comma is added whatever the prefix holds: "A" turns "7" into "A,7", and an empty prefix
    // turns it into ",7".
    const std::string head = plain(prefix) + ",";
    rewrite_roll_marks_of(body, [&](const std::string& id) { return std::optional(head + id); });
}

void ReplaceStringInRobustIds(QRxBODY body, const RobustId& oldText, const RobustId& newText) {
    const std::string from = plain(oldText);
    const std::string to = plain(newText);
    rewrite_roll_marks_of(body, [&](const std::string& id) -> std::optional<std::string> {
        if (from.size() > id.size()) return {};
        const std::size_t at = id.find(from);
        // An empty id has nothing to put the new text before.
        if (at == std::string::npos || at == id.size()) return {};
        std::string renamed = id;
        // Only the first match changes: with "A" to "B", the id "A,7,A" becomes "B,7,A". With an
        // empty `from` the match is at 0 with length 0, so this inserts: "7" becomes "B7".
        renamed.replace(at, from.size(), to);
        return renamed;
    });
}

void prepend_features_ids_to_punch_id(const QRxFACE& face, const std::vector<std::uint32_t>& featureIds) {
    std::string prefix;
    for (const std::uint32_t id : featureIds) {
        char piece[32];
        // Ids 5 and 4294967295 give "5,-1,-1,-1,", as the second prints as -1. The longest piece,
        // "-2147483648,-1,", has 15 characters and fits the buffer with its terminator.
        std::snprintf(piece, sizeof piece, "%d,-1,", static_cast<std::int32_t>(id));
        prefix += piece;
    }
    if (face.IsNULL()) return;
    const QRxSetActivePartition inPartition(face);
    for (auto [attrib, def] : find_all_attribs<QRxUFRobustPositionTrackAttribDef>(entity_of(face))) {
        edit_attrib<QRxUFRobustPositionTrackAttribDef>(attrib, [&](QRxUFRobustPositionTrackAttribDef* track) {
            track->robustId = prefix + track->robustId;
        });
    }
}

// Adds to what the set already holds, and equal ids from several faces end up as one entry. It
// only reads, so no partition is made active.
void get_robust_punch_ids(const QRxBODY& body, std::set<RobustId>& punchIds) {
    if (body.IsNULL()) return;
    for (FACE* face : VEK::faces_of(entity_of(body))) {
        for (auto [attrib, def] : find_all_attribs<QRxUFRobustPositionTrackAttribDef>(face)) {
            punchIds.emplace(def->robustId.begin(), def->robustId.end());
        }
    }
}

}  // namespace qrx
