/*
 * Splits a mould workpiece into core and cavity around a base body, and turns what the kernel
 * reports on the way into notes for the host. `QRxMold` keeps the inputs in members; a change goes
 * there first and then to a held kernel object, if there is one. `compute` builds a fresh kernel
 * object from the members, reads its rich errors into the result before their entities are cleared
 * away, and checks the base where the split failed and no error settled the cause.
 * `MoldBodyCopier` stands apart: it copies inputs and remembers where the copies came from.
 */
#include "qrx/Shape/mold.h"

#include <algorithm>

#include "platform/hux/messages.h"
#include "platform/obe/metaType.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/mold.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/bodyUtilities.h"
#include "qrx/construction/copies.h"
#include "qrx/profiles/split.h"
#include "qrx/queries/checkEntity.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

namespace {

constexpr const char* kSource = "Shape/mold";
constexpr HuxError kNoMould{kSource, 0xE012021C, 860};

/// The kernel's numbers, whose meanings `KAPI_MOLD` gives, and the results that stand for them.
constexpr ErrorMapRow kMouldErrors[] = {
    {{2}, {kSource, 0xE012020B, 56}},  {{10}, {kSource, 0xE012020C, 58}}, {{11}, {kSource, 0xE012020D, 60}},
    {{12}, {kSource, 0xE012020E, 62}}, {{14}, {kSource, 0xE012020F, 64}}, {{15}, {kSource, 0xE0120210, 66}},
    {{20}, {kSource, 0xE0120212, 68}}, {{40}, {kSource, 0xE0120213, 70}}, {{26}, {kSource, 0xE0120215, 72}},
    {{8}, {kSource, 0xE0120216, 74}},  {{32}, {kSource, 0xE0120217, 76}}, {{33}, {kSource, 0xE0120218, 78}},
};

HuxResult mould_result(const outcome& result) { return qrx::result_from_error_map(result, kMouldErrors); }

/// The action for each note type, in the order in which they are set.
constexpr std::pair<int, int> kActions[] = {
    {0, 2},  {2, 2},  {3, 1},  {4, 1},  {5, 2},  {8, 2},  {10, 2}, {11, 2}, {12, 3},
    {13, 2}, {14, 1}, {15, 1}, {16, 2}, {17, 1}, {18, 2}, {19, 2}, {20, 2}, {21, 2},
    {25, 2}, {26, 1}, {27, 2}, {28, 1}, {29, 1}, {30, 1}, {32, 2}, {33, 2}, {40, 1},
};

/// The note type of each mould rich error code, and how it bears on checking the base: C clears the flag, N
/// clears it where the error names an entity.
struct NoteOfCode {
    std::uint32_t type;
    // A space leaves the flag as it is.
    char flag;
};
// Indexed by the error code, from 0 to 37: code 9 gives type 8, and clears the flag if an entity
// is named. A row put in the middle would shift the types of all codes after it.
constexpr NoteOfCode kNotes[] = {
    {2, 'C'},  {3, ' '},  {4, ' '},  {5, ' '},  {6, ' '},  {9, 'C'},  {10, ' '}, {11, 'C'},
    {12, ' '}, {8, 'N'},  {13, ' '}, {14, ' '}, {15, ' '}, {16, 'C'}, {17, ' '}, {18, 'C'},
    {19, 'N'}, {20, 'C'}, {21, ' '}, {22, ' '}, {23, 'C'}, {24, 'C'}, {25, ' '}, {27, 'C'},
    {28, ' '}, {29, ' '}, {30, ' '}, {32, 'N'}, {33, 'N'}, {40, ' '}, {45, ' '}, {44, ' '},
    {43, ' '}, {41, ' '}, {46, ' '}, {42, ' '}, {47, ' '}, {48, ' '},
};

template <class Handles>
ObeVector<QRxBODY> first_of(const Handles& bodies, int count) {
    // A count beyond the list or below 0 takes what there is.
    const std::size_t n = std::min<std::size_t>(std::max(count, 0), bodies.size());
    return ObeVector<QRxBODY>(bodies.begin(), bodies.begin() + static_cast<std::ptrdiff_t>(n));
}

// Null also for an entity of another kind, such as a vertex, which then adds no problem body to
// the result.
QRxBODY owning_body(const QRxENTITY& entity) {
    VEK::ENTITY* kernel = xqrx::GetPointer(entity);
    if (!kernel) return {};
    switch (kernel->kind()) {
        case VEK::EntityKind::kBody:
            return QRxBODY(entity);
        case VEK::EntityKind::kFace:
            return qrx::get_body(QRxFACE(entity));
        case VEK::EntityKind::kEdge:
            return qrx::get_body(QRxEDGE(entity));
        default:
            return {};
    }
}

bool is_edge(const QRxENTITY& entity) {
    VEK::ENTITY* kernel = xqrx::GetPointer(entity);
    return kernel && kernel->kind() == VEK::EntityKind::kEdge;
}

/// Chains loose edges by shared vertices into one note each.
void chain_loose_edges(std::vector<QRxENTITY>& loose, qrx::MoldAnalysisResult& result) {
    while (!loose.empty()) {
        // The gap sizes of the errors that gave the edges are not carried over, so the value stays
        // -1.
        qrx::MoldNote note{.type = 2, .value = -1.0};
        const QRxEDGE first(loose.back());
        loose.pop_back();
        note.entities.push_back(first);
        // The two open ends of the chain, which move outwards as edges join. For a closed edge
        // both are the same vertex.
        QRxVERTEX ends[2] = {qrx::get_start_vertex(first), qrx::get_end_vertex(first)};
        // Passes go on until one attaches nothing, since an edge may fit only after another has
        // moved an end. With BC, CD, AB in the list, AB starts the chain; CD fits nowhere at
        // first, BC then moves the end to C, and the second pass takes CD.
        for (bool attached = true; attached;) {
            attached = false;
            // Backwards, so that erasing an entry moves only those already tried.
            for (std::size_t i = loose.size(); i-- > 0;) {
                const QRxEDGE edge(loose[i]);
                const QRxVERTEX start = qrx::get_start_vertex(edge), end = qrx::get_end_vertex(edge);
                bool joins = true;
                if (start == ends[0])
                    ends[0] = end;
                else if (end == ends[0])
                    ends[0] = start;
                else if (start == ends[1])
                    ends[1] = end;
                else if (end == ends[1])
                    ends[1] = start;
                else
                    joins = false;
                if (!joins) continue;
                // The entities stand in the order of joining, which need not be their order along
                // the chain.
                note.entities.push_back(edge);
                loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(i));
                attached = true;
            }
        }
        result.notes.push_back(std::move(note));
    }
}

/// Turns the rich errors into notes, and says whether the base is still to be checked.
bool notes_from_errors(const VEK::KAPI_MOLD& mould, const ObeRef<QRxPartition>& partition,
                       qrx::MoldAnalysisResult& result) {
    // Cleared by an error that already points at a cause, so that the base need not be checked for
    // one.
    bool check = true;
    result.notes.clear();
    std::vector<QRxENTITY> loose;
    for (int i = 0; i < mould.num_rich_errors(); ++i) {
        const KAPI_RICH_ERROR* error = mould.get_nth_rich_error(i);
        const VEK::KAPI_RICH_ERROR_ENTITY* problems[2] = {nullptr, nullptr};
        qrx::MoldNote note{.value = -1.0};
        if (const auto* boolean = dynamic_cast<const KAPI_BOOLEAN_RICH_ERROR*>(error)) {
            if (boolean->get_error_code() != 1) continue;
            note.type = 502;
            problems[0] = &boolean->problem_entity1();
            problems[1] = &boolean->problem_entity2();
            if (problems[0]->get_entity() || problems[1]->get_entity()) check = false;
        } else if (const auto* split = dynamic_cast<const KAPI_MOLD_RICH_ERROR*>(error)) {
            const int code = split->get_error_code();
            // A code outside the table gives a note of type 0 and leaves the flag alone.
            const NoteOfCode* of = code >= 0 && code < int(std::size(kNotes)) ? &kNotes[code] : nullptr;
            note.type = of ? of->type : 0;
            problems[0] = &split->problem_entity1();
            problems[1] = &split->problem_entity2();
            const bool names = problems[0]->get_entity() || problems[1]->get_entity();
            if (of && (of->flag == 'C' || (of->flag == 'N' && names))) check = false;
            double gap = 0;
            if (split->gap_size(gap).ok()) note.value = gap;
        } else {
            // Reached by other kinds of error, and by a null pointer, for which both casts give
            // null.
            continue;
        }
        for (const VEK::KAPI_RICH_ERROR_ENTITY* problem : problems) {
            if (!problem->get_entity()) continue;
            QRxENTITY used = xqrx::MakeCurrency(problem->get_entity());
            // The copy goes into `used` itself, so the source is passed as a handle of its own. An
            // entity that cannot be copied is left out of the note.
            const bool copied = problem->made_for_error();
            // Entities made for the error end with its stream: copies of them stay.
            if (copied && qrx::copy_entity(QRxENTITY(used), used, partition, false, true).IsError()) continue;
            // Taken after the copying: for a copied entity this is the body of the copy, and it
            // goes into both sets, which tells it from a body that was there before.
            const QRxBODY body = owning_body(used);
            if (body.IsNotNULL()) {
                result.problemBodies.insert(body);
                if (copied) result.copiedBodies.insert(body);
            }
            // Edges of type 2 wait for the end of the loop, as one chain can gather edges from
            // several errors.
            if (note.type == 2 && is_edge(used))
                loose.push_back(used);
            else
                note.entities.push_back(used);
        }
        // A type 2 note that named nothing but edges is dropped here, as the chains stand for it.
        // Notes of other types stay even without entities.
        if (note.type != 2 || !note.entities.empty()) result.notes.push_back(std::move(note));
    }
    chain_loose_edges(loose, result);
    return check;
}

void append_bodies(const ObeVector<QRxBODY>& bodies, std::vector<QRxENTITY>& out) {
    out.reserve(out.size() + bodies.size());
    out.insert(out.end(), bodies.begin(), bodies.end());
}

// Takes out one entry at most: a body listed twice stays listed once, and one that is not there
// changes nothing.
void remove_first(ObeVector<QRxBODY>& bodies, const QRxBODY& body) {
    if (const auto found = std::ranges::find(bodies, body); found != bodies.end()) bodies.erase(found);
}

ENTITY_LIST edge_list(const std::vector<QRxEDGE>& edges) {
    ENTITY_LIST list;
    for (const QRxEDGE& edge : edges) list.add(xqrx::GetPointer(QRxENTITY(edge)));
    return list;
}

}  // namespace

namespace qrx {

// Without `keepMap` nothing is recorded, and `GetOriginal` cannot answer for the entities of this
// copy.
HuxResult MoldBodyCopier::CopyBody(const QRxBODY& body, QRxBODY& copy, bool keepMap) {
    if (!keepMap) return copy_body(body, copy, target_, true, true);
    std::map<QRxENTITY, QRxENTITY> toCopy, toOriginal;
    const HuxResult copied = copy_body_and_get_entity_mapping(body, copy, toCopy, toOriginal, target_, true);
    if (copied.IsError()) return copied;
    // The one map takes pairs in both directions: from the given body to its copy, and from the
    // entities of the copy to their originals. `try_emplace` keeps an entry that is already there.
    map_.try_emplace(body, copy);
    for (const auto& [copyEntity, original] : toOriginal) map_.try_emplace(copyEntity, original);
    return {};
}

HuxResult MoldBodyCopier::CopyBodies(const std::vector<QRxBODY>& bodies, std::vector<QRxBODY>& copies,
                                     bool keepMap) {
    // A body that cannot be copied is passed over, and the first error is returned at the end.
    // `copies` is then shorter than `bodies`: if the second of three fails, the copy of the third
    // stands at index 1.
    HuxResult first;
    for (const QRxBODY& body : bodies) {
        QRxBODY copy;
        const HuxResult copied = CopyBody(body, copy, keepMap);
        if (copied.IsError()) {
            if (first.IsOk()) first = copied;
            continue;
        }
        copies.push_back(copy);
    }
    return first;
}

bool MoldBodyCopier::GetOriginal(const QRxENTITY& entity, QRxENTITY& original) const {
    const auto found = map_.find(entity);
    // An entry whose original is null counts as none, and `original` keeps its value whenever the
    // answer is false.
    if (found == map_.end() || found->second.IsNULL()) return false;
    original = found->second;
    return true;
}

// An error with the base or the workpiece ends the work before the lists are touched. An error in
// a list lets the rest be copied, and the first one is returned. One copier serves all the inputs,
// so with `keepMap` its map covers them together.
HuxResult CopyInputsAndMakeMap(MoldBodyCopier& copier, const QRxBODY& base, const std::vector<QRxBODY>& listA,
                               const std::vector<QRxBODY>& listB, const std::vector<QRxBODY>& listC,
                               const QRxBODY& workpiece, QRxBODY& baseCopy, std::vector<QRxBODY>& listACopies,
                               std::vector<QRxBODY>& listBCopies, std::vector<QRxBODY>& listCCopies,
                               QRxBODY& workpieceCopy, bool keepMap) {
    if (HuxResult copied = copier.CopyBody(base, baseCopy, keepMap); copied.IsError()) return copied;
    if (HuxResult copied = copier.CopyBody(workpiece, workpieceCopy, keepMap); copied.IsError())
        return copied;
    HuxResult first;
    for (auto [list, copies] :
         {std::pair{&listA, &listACopies}, {&listB, &listBCopies}, {&listC, &listCCopies}}) {
        const HuxResult copied = copier.CopyBodies(*list, *copies, keepMap);
        if (copied.IsError() && first.IsOk()) first = copied;
    }
    return first;
}

void CheckBaseBody(const QRxBODY& base, MoldAnalysisResult& result) {
    QRxCheckEntity checker(base, PartitionOf(base), false, false);
    checker.set_check_level(70);
    HuxResultMessageParent messages;
    // A check that cannot run adds nothing to the result, and its messages are dropped.
    if (checker.compute().IsError()) {
        messages.AbortMessages();
        return;
    }
    const int count = checker.get_num_errors();
    if (count <= 0) return;
    ObeVector<QRxENTITY> entities;
    std::vector<int> ids(static_cast<std::size_t>(count) + 1);
    checker.get_all_error_entities(entities, ids.data());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const bool crossing =
            ids[i] == QRxCheckEntity::kFacesIntersect || ids[i] == QRxCheckEntity::kWireEdgesCross;
        // Type 5 stands for faces or wire edges that cross each other, and type 6 for the
        // checker's other errors.
        result.notes.push_back({.type = crossing ? 5u : 6u, .value = -1.0, .entities = {entities[i]}});
    }
    if (!entities.empty()) result.problemBodies.insert(base);
}

}  // namespace qrx

// Makes no kernel object; that is left to `compute`, which builds its own from these members.
QRxMold::QRxMold(QRxBODY base, int runoffCount, const std::vector<QRxBODY>& runoffs, int holePatchCount,
                 const std::vector<QRxBODY>& holePatches, int insertCount,
                 const std::vector<QRxBODY>& inserts, QRxBODY workpiece, const GqGeVector3d& pull,
                 double maxFixupTol, std::int32_t version, ObeRef<QRxPartition> partition,
                 QRxTagManager* tagManager)
    : QRxShape(tagManager),
      base_(base),
      workpiece_(workpiece),
      pull_(pull),
      maxFixupTol_(maxFixupTol),
      partition_(partition),
      version_(version) {
    const auto fill = [](ObeVector<QRxBODY>& list, int count, const std::vector<QRxBODY>& given) {
        // The count sizes the reservation alone, held between 0 and the number given (10 for 3
        // bodies reserves 3); the insertion takes every body given.
        list.reserve(static_cast<std::size_t>(std::clamp<int>(count, 0, int(given.size()))));
        list.insert(list.end(), given.begin(), given.end());
    };
    fill(runoffs_, runoffCount, runoffs);
    fill(holePatches_, holePatchCount, holePatches);
    fill(inserts_, insertCount, inserts);
}

// The held kernel object is this class's to delete. The agent goes first, then the object, and the
// pointer is cleared so that the base class, destroyed afterwards, does not find a deleted one.
QRxMold::~QRxMold() {
    DestroyAnnoAgent();
    delete GetKapiObj();
    SetKapiObj(nullptr);
}

VEK::KAPI_MOLD* QRxMold::HeldMould() const { return dynamic_cast<VEK::KAPI_MOLD*>(GetKapiObj()); }

// The member changes whatever the kernel answers, so after an error the next `compute` still uses
// the new base. The other setters, and the methods that add and remove bodies, work the same way.
HuxResult QRxMold::SetBase(const QRxBODY& base) {
    base_ = base;
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->set_base(xqrx::GetPointer(base))) : HuxResult();
}

HuxResult QRxMold::SetWorkpiece(const QRxBODY& workpiece) {
    workpiece_ = workpiece;
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->set_workpiece(xqrx::GetPointer(workpiece))) : HuxResult();
}

HuxResult QRxMold::SetPullDirection(const GqGeVector3d& pull) {
    pull_ = pull;
    VEK::KAPI_MOLD* mould = HeldMould();
    // The kernel gets a unit vector, while the member keeps the length as given and `CreateKapi`
    // makes it a unit vector again.
    return mould ? mould_result(mould->set_pull_direction(VEK::unit_vector(pull.x, pull.y, pull.z)))
                 : HuxResult();
}

HuxResult QRxMold::SetMaxFixupTol(double tolerance) {
    maxFixupTol_ = tolerance;
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->set_max_fixup_tol(tolerance)) : HuxResult();
}

HuxResult QRxMold::AddInsert(const QRxBODY& insert) {
    inserts_.push_back(insert);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->add_insert(xqrx::GetPointer(insert))) : HuxResult();
}

HuxResult QRxMold::AddRunoff(const QRxBODY& runoff, const std::vector<QRxEDGE>& edges) {
    runoffs_.push_back(runoff);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->add_runoff(xqrx::GetPointer(runoff), edge_list(edges))) : HuxResult();
}

HuxResult QRxMold::AddHolePatch(const QRxBODY& patch, const std::vector<QRxEDGE>& edges) {
    holePatches_.push_back(patch);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->add_hole_patch(xqrx::GetPointer(patch), edge_list(edges)))
                 : HuxResult();
}

HuxResult QRxMold::RemoveInsert(const QRxBODY& insert) {
    remove_first(inserts_, insert);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->remove_insert(xqrx::GetPointer(insert))) : HuxResult();
}

HuxResult QRxMold::RemoveRunoff(const QRxBODY& runoff) {
    remove_first(runoffs_, runoff);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->remove_runoff(xqrx::GetPointer(runoff))) : HuxResult();
}

HuxResult QRxMold::RemoveHolePatch(const QRxBODY& patch) {
    remove_first(holePatches_, patch);
    VEK::KAPI_MOLD* mould = HeldMould();
    return mould ? mould_result(mould->remove_hole_patch(xqrx::GetPointer(patch))) : HuxResult();
}

void QRxMold::GetRunoffs(std::vector<QRxENTITY>& runoffs) const { append_bodies(runoffs_, runoffs); }
void QRxMold::GetHolePatches(std::vector<QRxENTITY>& patches) const { append_bodies(holePatches_, patches); }
void QRxMold::GetInserts(std::vector<QRxENTITY>& inserts) const { append_bodies(inserts_, inserts); }

HuxResult QRxMold::SetMoldActionTypes(VEK::KAPI_MOLD* mould) {
    if (!mould) return kNoMould;
    // A refusal is ignored, so a type that the kernel does not take leaves the others to be set.
    for (const auto& [note, action] : kActions)
        mould->set_mold_action_type(VEK::MOLD_NOTE_TYPE(note), VEK::KAPI_MOLD_ACTION_TYPE(action)).ignore();
    return {};
}

// The caller owns the object returned. The results of the calls that add bodies are ignored, so a
// body that the kernel refuses does not show here.
VEK::KAPI_MOLD* QRxMold::CreateKapi(const QRxBODY& base, int runoffCount, const ObeVector<QRxBODY>& runoffs,
                                    int holePatchCount, const ObeVector<QRxBODY>& holePatches,
                                    int insertCount, const ObeVector<QRxBODY>& inserts,
                                    const QRxBODY& workpiece, const GqGeVector3d& pull, double maxFixupTol) {
    const QRxSetActivePartition active(base);
    auto* mould = new VEK::KAPI_MOLD(xqrx::GetPointer(base), xqrx::GetPointer(workpiece),
                                     VEK::unit_vector(pull.x, pull.y, pull.z));
    for (const QRxBODY& body : first_of(runoffs, runoffCount))
        mould->add_runoff(xqrx::GetPointer(body)).ignore();
    for (const QRxBODY& body : first_of(holePatches, holePatchCount))
        mould->add_hole_patch(xqrx::GetPointer(body)).ignore();
    for (const QRxBODY& body : first_of(inserts, insertCount))
        mould->add_insert(xqrx::GetPointer(body)).ignore();
    mould->set_max_fixup_tol(maxFixupTol).ignore();
    mould->set_initial_stitch_tol(5e-5).ignore();
    return mould;
}

void QRxMold::AddNoMergeAttribute(const QRxBODY& body) {
    if (body.IsNULL()) return;
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    for (const QRxEDGE& edge : edges) qrx::add_no_merge_attribute(edge);
}

void QRxMold::AddNoMergeAttribute(const ObeVector<QRxBODY>& bodies) {
    for (const QRxBODY& body : bodies) AddNoMergeAttribute(body);
}

void QRxMold::RemoveNoMergeAttribute(const QRxBODY& body) {
    if (body.IsNULL()) return;
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    for (const QRxEDGE& edge : edges) {
        if (qrx::is_no_merge_entity(edge)) qrx::remove_no_merge_attribute(edge);
    }
}

void QRxMold::RemoveNoMergeAttribute(const ObeVector<QRxBODY>& bodies) {
    for (const QRxBODY& body : bodies) RemoveNoMergeAttribute(body);
}

HuxResult QRxMold::compute(qrx::MoldAnalysisResult& result) {
    HuxResult computed;
    // Declared before the mould, so that the mould is destroyed while the partition is still
    // active.
    const QRxSetActivePartition active(partition_);
    std::unique_ptr<VEK::KAPI_MOLD> mould(
        CreateKapi(base_, int(runoffs_.size()), runoffs_, int(holePatches_.size()), holePatches_,
                   int(inserts_.size()), inserts_, workpiece_, pull_, maxFixupTol_));
    // At version 62 and above the marks are put on the inputs before the split. At 61 and below
    // the inputs are left alone, and the finished halves lose their marks instead, in `keep`.
    const bool marks = GetTagManager() && version_ >= 62;
    if (marks) {
        // All marks are cleared before new ones are set: a body that is both a runoff and an
        // insert would otherwise lose its new marks again.
        RemoveNoMergeAttribute(base_);
        RemoveNoMergeAttribute(runoffs_);
        RemoveNoMergeAttribute(holePatches_);
        RemoveNoMergeAttribute(inserts_);
        RemoveNoMergeAttribute(workpiece_);
        AddNoMergeAttribute(runoffs_);
        AddNoMergeAttribute(holePatches_);
    }
    // A failed split thus does not leave the halves of an earlier one behind.
    core_ = cavity_ = QRxBODY();
    (void)SetMoldActionTypes(mould.get());

    // Takes the entities that the kernel makes for its errors, outside the undo record. Its stream
    // has to be handed over before the split runs, and has to last until the notes are read.
    auto* errors = new (ObeMeta<QRxScratchPartitionBase>::Get(), Obe::TransientSegment(Obe::eUntransacted))
        QRxScratchPartitionBase(true);
    mould->enable_new_rich_errors(errors->HistoryStream()).ignore();
    mould->set_check_level(10).ignore();
    const outcome split = mould->compute();
    // Read after a good split too, and before `Clear` ends the entities that the errors point to.
    const bool check = notes_from_errors(*mould, partition_, result);
    errors->Clear();
    delete errors;

    if (split.ok()) {
        const auto keep = [&](VEK::BODY* made, QRxBODY& half) {
            half = xqrx::MakeCurrency(made);
            // A null half is kept as null, and without a tag manager a half stays as the kernel
            // made it.
            if (half.IsNULL() || !GetTagManager()) return;
            if (version_ < 62) RemoveNoMergeAttribute(half);
            (void)qrx::regularise_body(half);
        };
        keep(mould->get_core(), core_);
        keep(mould->get_cavity(), cavity_);
    } else {
        computed = mould_result(split);
        if (check) qrx::CheckBaseBody(base_, result);
    }
    return computed;
}
