/*
 * Cuts a blank by a tool with a two-stage selective boolean and keeps only the chosen pieces. Each
 * operation builds one `Picking`, which makes the blank's partition active, backs the blank up and
 * runs stage one; the operation then chooses among the pieces and ends with stage two, with the
 * backup or with nothing. The choice goes by face tracking ids, which small visitors read as they
 * walk the faces of a cell, or by a plain index. `cut` has to come first, since neither the pieces
 * nor the backup exist before it.
 */
#include "qrx/profiles/cellPicking.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/vek/api/copy.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/trackingIds.h"
#include "qrx/construction/copies.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"

namespace qrx {
namespace {

void strip_and_delete(QRxBODY& body) {
    if (body.IsNULL()) return;
    StripFaceTrackingAttribs(body, /*reset=*/false);
    // The handle is emptied before the delete, so a second call on it does nothing.
    delete_entity(std::exchange(body, {}));
}

std::optional<std::int32_t> tracking_id(FACE* face) {
    std::int32_t id = 0;
    return GetFaceTrackingAttribData(xqrx::MakeCurrency(face), id) ? std::optional(id) : std::nullopt;
}

/// A blank between the two stages, with the backup that stands in for it when nothing is to change.
class Picking {
public:
    /// With `restores`, a failed stage leaves the backup; otherwise it leaves nothing.
    Picking(QRxBODY& blank, bool restores) : scope_(blank), blank_(blank), restores_(restores) {}
    ~Picking() { strip_and_delete(backup_); }

    HuxResult cut(QRxBODY& tool) {
        QRxCellGraph graph;
        // The backup has to come first, because stage one turns the blank itself into cells.
        HuxResult result = copy_body_with_face_tracking(blank_, backup_, {});
        if (result.IsOk()) result = selective_boolean_stage1(blank_, tool, graph);
        // A tool that is the same body as the blank is not deleted here, since `give_up` deletes
        // the blank.
        if (!result.IsOk() && tool != blank_) strip_and_delete(tool);
        // Where not even a copy was made, the blank has not been cut yet and stays; discarding it
        // would leave nothing to take its place.
        if (!result.IsOk() && backup_.IsNotNULL()) give_up();
        tool = {};
        pieces_ = graph.labelled(QRxCellGraph::kInBlank).vertices();
        return result;
    }

    const std::vector<CELL*>& pieces() const { return pieces_; }

    HuxResult keep(const std::vector<CELL*>& cells) {
        ENTITY_LIST list(cells);
        const HuxResult result = selective_boolean_stage2(blank_, list, /*regularise=*/true);
        // The error still goes to the caller, although the blank is whole again or null by then.
        if (!result.IsOk()) give_up();
        return result;
    }

    HuxResult keep_all() { return discard(/*restore=*/true); }
    HuxResult keep_none() { return discard(/*restore=*/false); }
    HuxResult give_up() { return discard(restores_); }

private:
    HuxResult discard(bool restore) {
        discard_selective_boolean_result(restore, blank_, backup_);
        return {};
    }

    // Outlives the body of the destructor, so the backup is deleted while this partition is still
    // active.
    const QRxSetActivePartition scope_;
    QRxBODY& blank_;
    const bool restores_;
    QRxBODY backup_;
    std::vector<CELL*> pieces_;
};

struct SelBoolVisitorUsingKeepFaces final : IVisitCELL3DFACES {
    explicit SelBoolVisitorUsingKeepFaces(std::int32_t keepId) : keepId(keepId) {}

    // A face without an id gives an empty optional, which equals no number.
    bool VisitFace(FACE* face, bool) override { return found = tracking_id(face) == keepId; }

    bool found = false;
    std::int32_t keepId;
};

struct SelBoolVisitor final : IVisitCELL3DFACES {
    SelBoolVisitor(bool sense1, bool sense2, std::int32_t id1, std::int32_t id2)
        : sense1(sense1), sense2(sense2), id1(id1), id2(id2) {}

    bool VisitFace(FACE* face, bool cellFaceReversed) override {
        const std::optional<std::int32_t> id = tracking_id(face);
        if (id != id1 && id != id2) return false;
        // Two reversals cancel out. A reversed face that the cell does not reverse gives true,
        // which matches a sense of false; if the cell reverses it too, that gives false, which
        // matches a sense of true. Where both ids are equal, `sense1` decides.
        found = (face->reversed() != cellFaceReversed) != (id == id1 ? sense1 : sense2);
        return true;
    }

    bool found = false;
    bool sense1, sense2;
    std::int32_t id1, id2;
};

template <class Visitor>
bool finds(Visitor visitor, CELL* cell) {
    visit_cell3d_faces(visitor, cell);
    return visitor.found;
}

}  // namespace

HuxResult selective_boolean_using_keep_faces(QRxBODY& blank, std::int32_t keepId, QRxBODY& tool,
                                             bool keepMatching) {
    if (keepId < 1) {
        if (keepMatching) strip_and_delete(blank);
        strip_and_delete(tool);
        return {};
    }
    Picking picking(blank, /*restores=*/keepMatching);
    HUX_RETURN_UNLESS_OK(picking.cut(tool));
    if (picking.pieces().size() < 2) return picking.give_up();

    // Of three pieces, one of which has the id, `keepMatching` keeps that one; without it the
    // other two stay.
    std::vector<CELL*> kept = picking.pieces();
    std::erase_if(
        kept, [&](CELL* cell) { return finds(SelBoolVisitorUsingKeepFaces(keepId), cell) != keepMatching; });
    // With nothing to drop, the backup comes back, so the blank does not keep the cuts.
    if (kept.size() == picking.pieces().size()) return picking.keep_all();
    return kept.empty() ? picking.keep_none() : picking.keep(kept);
}

HuxResult selective_boolean_find_first_matching_lump(QRxBODY& blank, QRxBODY& tool, bool sense1, bool sense2,
                                                     std::int32_t id1, std::int32_t id2) {
    Picking picking(blank, /*restores=*/true);
    HUX_RETURN_UNLESS_OK(picking.cut(tool));
    if (picking.pieces().size() < 2) return picking.keep_all();

    const auto match = std::ranges::find_if(
        picking.pieces(), [&](CELL* cell) { return finds(SelBoolVisitor(sense1, sense2, id1, id2), cell); });
    return match == picking.pieces().end() ? picking.keep_none() : picking.keep({*match});
}

HuxResult selective_boolean_get_lump(QRxBODY& blank, QRxBODY& tool, int& index) {
    Picking picking(blank, /*restores=*/true);
    HUX_RETURN_UNLESS_OK(picking.cut(tool));
    if (index < 0) return picking.keep({});
    // With three pieces, 2 picks the last one, while 3 gives a null blank and -1.
    if (index < std::ssize(picking.pieces())) return picking.keep({picking.pieces()[index]});
    index = -1;
    return picking.keep_none();
}

HuxResult copy_body_with_face_tracking(const QRxBODY& body, QRxBODY& copy, ObeRef<QRxPartition> partition) {
    if (partition == ObeRef<QRxPartition>()) partition = PartitionOf(body);
    KAPI_COPY copier;
    QRxENTITY made;
    const HuxResult result =
        copy_entity(copier, body, made, partition, /*allowPlainCopy=*/true, /*withAttributes=*/true);
    // Handed over before the check, so that whatever a failed copy has made still reaches the
    // caller, who can delete it.
    copy = made;
    HUX_RETURN_UNLESS_OK(result);

    // A copied mark has no id, and as the older one it would hide the id that is added here.
    StripFaceTrackingAttribs(copy, /*reset=*/false);
    for (const QRxFACE& face : faces_of(body)) {
        if (const std::optional<std::int32_t> id = tracking_id(xqrx::GetPointer(face)))
            CreateFaceTrackingAttrib(QRxFACE(xqrx::MakeCurrency(copier.get_copy(xqrx::GetPointer(face)))),
                                     *id);
    }
    return {};
}

void discard_selective_boolean_result(bool keepMatching, QRxBODY& blank, QRxBODY& copy) {
    strip_and_delete(blank);
    // The exchange empties `copy`, so the delete below acts only where the copy was not used.
    if (keepMatching) blank = std::exchange(copy, {});
    strip_and_delete(copy);
}

}  // namespace qrx
