/*
 * Wraps the BK::Unfold sheet-metal unfolder and its kernel object for callers that work with
 * handles. Options, body and deformation methods are set first; compute then runs the unfold and
 * turns its result and notes into errors or warnings. The queries afterwards read the same kernel
 * notes, such as plates, junctions and punches, and append handles or curves to the caller's
 * lists. Separate parts walk the coedges of a contour and choose an alignment face by trial
 * unbending.
 */
#include "qrx/Shape/unfold.h"

#include <algorithm>

#include "platform/bendkit/marks.h"
#include "platform/gqge/arc3d.h"
#include "platform/gqge/extension/values.h"
#include "platform/hux/messages.h"
#include "platform/hux/registry.h"
#include "platform/hux/util.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/bend.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/contourRoll.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/nearestPoints.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/geometryHooks.h"
#include "qrx/session/results.h"
#include "qrx/sheetmetal/preferenceSwitch.h"

using GqGe::to_kernel;
using VEK::ufld::note_id;

namespace {

constexpr const char* kSource = "Shape/unfold";
constexpr wchar_t kVekUnfolderPreference[] = L"EnableVEKUnfolder";

/// Flat patterns before it adjust their sheet faces the old way.
constexpr long kAdjustsSheetFaces = 34;
/// From it on, an unfold makes centre lines.
constexpr long kCentreLines = 68;
/// From it on, sharp edges between plates count as bends of no radius.
constexpr long kZeroRadiusBends = 71;

// The two interfaces report the same codes and differ in the last field, which tells which path
// gave the warning.
constexpr HuxWarning kPlatesOverlap{kSource, 0xA01201AC, 657};
constexpr HuxWarning kPunchFailed{kSource, 0xA01201AE, 670};
constexpr HuxWarning kPlatesOverlapSDK{kSource, 0xA01201AC, 731};
constexpr HuxWarning kPunchFailedSDK{kSource, 0xA01201AE, 742};

// One row maps several kernel numbers to a single result; `warning` decides whether it is built as
// a HuxWarning or a HuxError.
struct SmResultRow {
    std::initializer_list<int> numbers;
    std::uint32_t code;
    std::uint32_t line;
    bool warning = false;
};

// Searched from the top, so a number should stand in one row only. A number without a row becomes
// kOtherUnfoldError.
const SmResultRow kUnfoldErrors[] = {
    {{41, 48, 80, 73, 49}, 0xE0120199, 193},
    {{42}, 0xE012019A, 198},
    {{43}, 0xE012019B, 202},
    {{44}, 0xE012019C, 206},
    {{45}, 0xE012019D, 210},
    {{46}, 0xE012019E, 214},
    {{47}, 0xE012019F, 218},
    {{63}, 0xE01201A0, 222},
    {{50, 51, 53}, 0xA01201AB, 228, true},
    {{54}, 0xE01201A9, 232},
    {{55}, 0xE01201A1, 236},
    {{56}, 0xE01201A2, 240},
    {{57}, 0xE01201A3, 244},
    {{58}, 0xE01201A4, 248},
    {{59}, 0xE01201A5, 252},
    {{60}, 0xE01201A6, 256},
    {{61}, 0xE01201A7, 260},
    {{62}, 0xE01201A8, 264},
    {{81}, 0xE012024E, 269},
    {{33}, 0xE015032E, 272},
};
constexpr HuxError kOtherUnfoldError{kSource, 0xE0120147, 274};

// Without a tag manager the answer is no, which selects the older annotation path.
bool asks_for_sdk(const QRxTagManager* tagManager) {
    return tagManager && tagManager->GetAnnoInterfaceType() == QRxTagManager::kSDKTracking;
}

// Version -1 passes every threshold. Against 68, version 67 fails, while 68 and -1 pass.
bool passes(long version, long threshold) { return version == -1 || version >= threshold; }

// Handle is deduced from `handles` alone, because the kernel type in the first parameter depends
// on it. New handles go behind those already there.
template <class Handle>
void append(const std::vector<typename Handle::kernel_type*>& entities, ObeVector<Handle>& handles) {
    handles.reserve(handles.size() + entities.size());
    for (auto* entity : entities) handles.push_back(xqrx::MakeCurrency(entity));
}

std::vector<VEK::FACE*> kernel_faces(const std::vector<QRxFACE>& faces) {
    std::vector<VEK::FACE*> kernel;
    for (const QRxFACE& face : faces) kernel.push_back(xqrx::GetPointer(face));
    return kernel;
}

// Keeps the sign while widening: 5 stays 5, and -1 becomes 18446744073709551615 rather than
// 4294967295. Plate and bend ids have to pass through here before they are compared with the
// kernel's 64-bit ids.
std::uint64_t widened(int id) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(id)); }

}  // namespace

std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>
    QRxUnfold::s_QRX_JunctionOrderAttribName = "QRX_UFLD_JUNCTION_ORDER_NR";

// Example: 48 matches the first row and gives error 0xE0120199, whereas 51 falls in the row marked
// as a warning and gives 0xA01201AB.
HuxResult qrx::unfold_result_from_smresult(const BK::SMRESULT& result) {
    if (result.is_ok()) return {};
    for (const SmResultRow& row : kUnfoldErrors) {
        for (const int number : row.numbers) {
            if (!(result == BK::SMRESULT(number))) continue;
            if (row.warning) return HuxWarning{kSource, row.code, row.line};
            return HuxError{kSource, row.code, row.line};
        }
    }
    return kOtherUnfoldError;
}

// A quarter turn, pi / 2, gives 90.
double qrx::to_degrees(double radians) { return radians * 180.0 / 3.141592653589793; }

QRxUnfold::QRxUnfold(QRxTagManager* tagManager, long flatPatternVersion)
    : QRxShape(tagManager), version_(flatPatternVersion) {
    SetKapiObj(get_KAPI());
    // Either the tag manager gets the kernel object or an annotation agent is attached, not both.
    // compute asks the same question again, so the interface type must not change in between if
    // the two are to match.
    if (asks_for_sdk(tagManager)) {
        tagManager->SetKapiObj(get_KAPI());
    } else {
        SetAnnoAgent(get_KAPI(), kUnfoldAgent);
    }
    // -1 is excluded by name because it is below 34 and would otherwise count as an old version.
    if (version_ != -1 && version_ < kAdjustsSheetFaces) set_legacy_option_adjust_sheet_faces();
    if (passes(version_, kZeroRadiusBends)) get_KAPI()->set_zero_radius_bend_option(true);
    get_KAPI()->set_flat_pattern_option(false);
    set_ignore_invalid_thickness();
}

// Owns the deformation methods and the kernel object. Both are deleted with the body's partition
// active, and the inner block ends that scope before the members are destroyed.
QRxUnfold::~QRxUnfold() {
    {
        const QRxSetActivePartition partition(body_);
        for (BK::Deformation* method : deformations_) delete method;
        // The agent is bound to the kernel object but never touches it as it goes.
        VEK::KAPI_UNFOLD* kernel = get_KAPI();
        SetKapiObj(nullptr);
        delete kernel;
        DestroyAnnoAgent();
    }
}

// The handle is kept as well as the kernel pointer: later calls use body_ to find the partition to
// work in.
void QRxUnfold::set_body(const QRxBODY& body) {
    const QRxSetActivePartition partition(body);
    body_ = body;
    BK::Unfold::set_body(xqrx::GetPointer(body));
}

void QRxUnfold::set_thickness(double thickness) { BK::Unfold::set_thickness(thickness); }

void QRxUnfold::set_alignment(const QRxFACE& face, const GqGePoint3d& point, const GqGeVector3d& direction) {
    const QRxSetActivePartition partition(face);
    BK::Unfold::set_alignment(xqrx::GetPointer(face), to_kernel(point), to_kernel(direction));
}

void QRxUnfold::get_alignment(QRxFACE&, GqGePoint3d&, GqGeVector3d&) const {}

void QRxUnfold::MarkRigid(const QRxFACE& face) { mark_rigid(xqrx::GetPointer(face)); }
void QRxUnfold::MarkRigid(const std::vector<QRxFACE>& faces) { mark_rigid(kernel_faces(faces)); }
void QRxUnfold::MarkDeformable(const QRxFACE& face) { mark_deformable(xqrx::GetPointer(face)); }
void QRxUnfold::MarkDeformable(const std::vector<QRxFACE>& faces) { mark_deformable(kernel_faces(faces)); }

// An empty list returns before the kernel is asked, so faces excluded earlier stay excluded. The
// check also makes front() valid, whose partition is used for the whole list.
void QRxUnfold::set_excluded_faces_for_junctions(const std::vector<QRxFACE>& faces) {
    if (faces.empty()) return;
    const QRxSetActivePartition partition(faces.front());
    BK::Unfold::set_excluded_faces_for_junctions(kernel_faces(faces));
}

// As with the excluded faces, an empty list changes nothing, and the first entity gives the
// partition.
void QRxUnfold::set_unfolded_bends(const std::vector<QRxENTITY>& entities) {
    if (entities.empty()) return;
    const QRxSetActivePartition partition(entities.front());
    std::vector<VEK::ENTITY*> kernel;
    for (const QRxENTITY& entity : entities) kernel.push_back(xqrx::GetPointer(entity));
    BK::Unfold::set_unfolded_bends(kernel);
}

// Writes the same kernel option as set_nonmanifold_unfold, so the later call wins. True gives 2
// here but 0 there.
void QRxUnfold::set_partial_unfold(const bool& partial) {
    BK::Unfold::set_partial_unfold(partial);
    if (get_KAPI()) get_KAPI()->set_nonmanifold_option(partial ? 2 : 0);
}

void QRxUnfold::set_nonmanifold_unfold(const bool& nonManifold) {
    if (get_KAPI()) get_KAPI()->set_nonmanifold_option(nonManifold ? 0 : 2);
}

void QRxUnfold::set_for_refold(bool forRefold) {
    if (get_KAPI()) get_KAPI()->set_for_refold(forRefold);
}

void QRxUnfold::set_bypass_option() {
    if (get_KAPI()) get_KAPI()->set_bypass_option(true);
}

// Leaves a note that ties a face to an id, which get_punch_error_report later matches with the id
// of a failed punch.
void QRxUnfold::set_punch_face_remove_hint(const QRxFACE& face, unsigned long long hint) {
    // The low 32 bits are kept and read as signed: 0x100000005 becomes 5, while 0x80000000 turns
    // negative and is refused below.
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(hint & 0xFFFFFFFFu));
    if (face.IsNULL() || id < 0 || !get_KAPI()) return;
    auto note = std::make_unique<VEK::ufld::punch_face_hint>(xqrx::GetPointer(face));
    note->set_hint_id(id);
    // The note moves into the kernel object, so `note` is empty afterwards.
    get_KAPI()->insert_note(note_id::punch_face_hint, std::move(note));
}

void QRxUnfold::TagUnfoldBendFace(QRxFACE face, double innerRadius, double angle, double kFactor,
                                  bool centreOnFront, int plateSurfaceType) {
    const QRxSetActivePartition partition(face);
    get_KAPI()
        ->set_flat_bend_attrib_data(xqrx::GetPointer(face), innerRadius, angle, kFactor, centreOnFront,
                                    static_cast<VEK::ufld::unfolder_plate_surface_type>(plateSurfaceType))
        .ignore();
}

void QRxUnfold::TagNoMergeBend(QRxFACE face) {
    const QRxSetActivePartition partition(face);
    KAPI_LEGACY::add_unfold_non_merge_bend_attrib(xqrx::GetPointer(face)).ignore();
}

bool QRxUnfold::IsNoMergeBend(QRxFACE face) {
    const QRxSetActivePartition partition(face);
    return KAPI_LEGACY::face_has_unfold_non_merge_bend_attrib(xqrx::GetPointer(face));
}

bool QRxUnfold::set_pos_track_attrib_data(QRxFACE face, GqGePoint3d point, unsigned long long& id) {
    // A local of the kernel's id type is needed, as std::uint64_t and unsigned long long may be
    // different types and a reference would not bind. It also leaves the caller's id alone on
    // failure.
    std::uint64_t made = 0;
    const bool ok =
        get_KAPI()->set_pos_track_attrib_data(xqrx::GetPointer(face), to_kernel(point), made).ok();
    if (ok) id = made;
    return ok;
}

bool QRxUnfold::unset_pos_track_attrib_data(QRxFACE face, unsigned long long id) {
    return get_KAPI()->unset_pos_track_attrib_data(xqrx::GetPointer(face), id).ok();
}

// `matrix` is written even if the lookup fails, so the return value has to be checked before it is
// used.
bool QRxUnfold::get_pos_track_attrib_data(QRxFACE face, GqGeMatrix3d& matrix, unsigned long long& id) {
    VEK::transf moved;
    const bool ok = get_KAPI()->get_pos_track_attrib_data(xqrx::GetPointer(face), id, moved).ok();
    matrix = qrx::make_matrix3d(moved);
    return ok;
}

// Takes ownership: the destructor deletes what is listed here. A method may serve many faces and
// be the default too, so it is listed once; a second entry would be deleted twice. Null is not
// listed.
void QRxUnfold::keepDeformation(BK::Deformation* method) {
    if (method && std::ranges::find(deformations_, method) == deformations_.end())
        deformations_.push_back(method);
}

// The method is taken over before the faces are walked, and so is owned even if `faces` is empty.
HuxResult QRxUnfold::add_local_deformation(const std::vector<QRxFACE>& faces, BK::Deformation* method) {
    keepDeformation(method);
    for (const QRxFACE& face : faces) BK::Unfold::add_local_deformation(xqrx::GetPointer(face), method);
    return {};
}

void QRxUnfold::set_default_deformation_method(BK::Deformation* method) {
    keepDeformation(method);
    BK::Unfold::set_default_deformation_method(method);
}

HuxResult QRxUnfold::analyze() {
    const QRxSetActivePartition partition(body_);
    return qrx::unfold_result_from_smresult(BK::Unfold::analyze());
}

HuxResult QRxUnfold::compute() {
    const QRxSetActivePartition partition(body_);
    return asks_for_sdk(GetTagManager()) ? computeUsingSDKInterface() : computeUsingOldInterface();
}

// Shared by both interfaces, which differ in the last field of their warnings and in whether there
// is an annotation scope to clean up. `result` comes in as a success and is overwritten as
// problems are found.
void QRxUnfold::runAndWarn(HuxResult& result, std::uint32_t interferenceLine, std::uint32_t punchLine,
                           QRxAnnoScopeCtrl* cleanUp) {
    // Has to be set before the unfold below, which is what makes the lines.
    if (passes(version_, kCentreLines)) get_KAPI()->set_centerline_flag(true);
    if (const BK::SMRESULT done = BK::Unfold::compute(); !done.is_ok())
        result = qrx::unfold_result_from_smresult(done);
    // A failed unfold ends here, so its error is not replaced by a warning from the notes.
    if (!result.IsOk()) return;
    if (!get_KAPI()->get_note_collection(note_id::plate_interference).empty())
        result = HuxWarning{kSource, 0xA01201AC, interferenceLine};
    // The SDK path passes null and skips this step. It stands between the two note checks:
    // interference is looked up before the clean-up, punch errors after it.
    if (cleanUp) cleanUp->CleanUpAnno().ignore();
    if (result.IsOk() && !get_KAPI()->get_note_collection(note_id::punch_error).empty())
        result = HuxWarning{kSource, 0xA01201AE, punchLine};
}

HuxResult QRxUnfold::computeUsingOldInterface() {
    HuxResult result;
    const QRxSetActivePartition partition(body_);
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    runAndWarn(result, kPlatesOverlap.line, kPunchFailed.line, &annotations);
    return result;
}

HuxResult QRxUnfold::computeUsingSDKInterface() {
    HuxResult result;
    // The scope lasts until the return, so it covers the whole run. The body's partition is
    // already active, set by compute.
    QRxAnnoScopeCtrl_SDK annotations(this, GetTagManager());
    runAndWarn(result, kPlatesOverlapSDK.line, kPunchFailedSDK.line, nullptr);
    return result;
}

void QRxUnfold::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxUnfold::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& data) const {
    GetTrackedProgenitors(entity, data);
}

void QRxUnfold::ProcessAnnotatedEntities() { HandOverAnnotatedEntities(); }

QRxBODY QRxUnfold::get_body() const { return xqrx::MakeCurrency(get_KAPI()->get_body()); }

// Asks the unfolder once and keeps the answer, so the list is best fetched after the unfold. An
// empty answer is not remembered and the question is put again next time. The reference is to the
// member itself.
const ObeVector<QRxFACE>& QRxUnfold::get_unbent_faces() {
    if (unbentFaces_.empty()) append(BK::Unfold::get_unbent_faces(), unbentFaces_);
    return unbentFaces_;
}

namespace {

using FaceQuery = void (BK::Unfold::*)(std::vector<VEK::FACE*>&) const;
using PlateFaceQuery = void (BK::Unfold::*)(std::uint64_t, std::vector<VEK::FACE*>&) const;

// Lets the getters below share one body: the member pointer says which list to fetch, and the
// result is appended as handles.
void ask(const BK::Unfold& unfold, FaceQuery query, ObeVector<QRxFACE>& faces) {
    std::vector<VEK::FACE*> found;
    (unfold.*query)(found);
    append(found, faces);
}

// As above, for the queries of a single plate, whose id is widened first.
void ask(const BK::Unfold& unfold, PlateFaceQuery query, int id, ObeVector<QRxFACE>& faces) {
    std::vector<VEK::FACE*> found;
    (unfold.*query)(widened(id), found);
    append(found, faces);
}

}  // namespace

// `fromReport` picks the source of the list. The casts are needed because the cache getters are
// overloaded, with and without a plate id, and a bare name would not say which is meant.
void QRxUnfold::get_front_faces(ObeVector<QRxFACE>& faces, bool fromReport) {
    ask(*this,
        fromReport ? FaceQuery(&BK::Unfold::get_front_faces_from_report)
                   : FaceQuery(&BK::Unfold::get_front_faces_from_cache),
        faces);
}
void QRxUnfold::get_back_faces(ObeVector<QRxFACE>& faces, bool fromReport) {
    ask(*this,
        fromReport ? FaceQuery(&BK::Unfold::get_back_faces_from_report)
                   : FaceQuery(&BK::Unfold::get_back_faces_from_cache),
        faces);
}
void QRxUnfold::get_front_bendfaces(ObeVector<QRxFACE>& faces, bool fromReport) {
    ask(*this,
        fromReport ? FaceQuery(&BK::Unfold::get_front_bendfaces_from_report)
                   : FaceQuery(&BK::Unfold::get_front_bend_faces_from_cache),
        faces);
}
void QRxUnfold::get_back_bendfaces(ObeVector<QRxFACE>& faces, bool fromReport) {
    ask(*this,
        fromReport ? FaceQuery(&BK::Unfold::get_back_bendfaces_from_report)
                   : FaceQuery(&BK::Unfold::get_back_bend_faces_from_cache),
        faces);
}
// Here the parameter type of `ask` picks the overload that takes a plate id, so no cast is needed.
void QRxUnfold::get_front_faces(int plateId, ObeVector<QRxFACE>& faces) {
    ask(*this, &BK::Unfold::get_front_faces_from_cache, plateId, faces);
}
void QRxUnfold::get_back_faces(int plateId, ObeVector<QRxFACE>& faces) {
    ask(*this, &BK::Unfold::get_back_faces_from_cache, plateId, faces);
}
void QRxUnfold::get_front_bendfaces(int plateId, ObeVector<QRxFACE>& faces) {
    ask(*this, &BK::Unfold::get_front_bend_faces_from_cache, plateId, faces);
}
void QRxUnfold::get_back_bendfaces(int plateId, ObeVector<QRxFACE>& faces) {
    ask(*this, &BK::Unfold::get_back_bend_faces_from_cache, plateId, faces);
}

// Fills a kernel list instead of handles, for callers that go on working with the kernel. The
// result is a success even if the plate has no faces.
HuxResult QRxUnfold::get_front_faces(int plateId, VEK::ENTITY_LIST& faces) {
    std::vector<VEK::FACE*> found;
    get_front_faces_from_cache(widened(plateId), found);
    faces.add_all(found);
    return {};
}

HuxResult QRxUnfold::get_back_faces(int plateId, VEK::ENTITY_LIST& faces) {
    std::vector<VEK::FACE*> found;
    get_back_faces_from_cache(widened(plateId), found);
    faces.add_all(found);
    return {};
}

// The base class has a getter of the same name, so the call must be qualified; without that it
// would look for this class's own overloads.
void QRxUnfold::get_bend_centerline_front(int bendId, ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    BK::Unfold::get_bend_centerline_front(widened(bendId), found);
    append(found, edges);
}
void QRxUnfold::get_bend_centerline_back(int bendId, ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    BK::Unfold::get_bend_centerline_back(widened(bendId), found);
    append(found, edges);
}
void QRxUnfold::get_bend_centerlines_front(ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    BK::Unfold::get_bend_centerlines_front(found);
    append(found, edges);
}
void QRxUnfold::get_bend_centerlines_back(ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    BK::Unfold::get_bend_centerlines_back(found);
    append(found, edges);
}

void QRxUnfold::get_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces) {
    std::vector<VEK::FACE*> found;
    BK::Unfold::get_adjacent_faces(xqrx::GetPointer(face), found);
    append(found, faces);
}

// A null face is turned away here, and `faces` stays as it was.
void QRxUnfold::get_partner_bend_faces(QRxFACE& face, ObeVector<QRxFACE>& faces) {
    if (face.IsNULL()) return;
    std::vector<VEK::FACE*> found;
    BK::Unfold::get_partner_bend_faces(xqrx::GetPointer(face), found);
    append(found, faces);
}

// Reads the four lists from the cache. None of the queries returns an outcome, so the result comes
// from a default-constructed one.
HuxResult QRxUnfold::get_face_report(ObeVector<QRxFACE>& front, ObeVector<QRxFACE>& back,
                                     ObeVector<QRxFACE>& frontBends, ObeVector<QRxFACE>& backBends) {
    get_front_faces(front, false);
    get_back_faces(back, false);
    get_front_bendfaces(frontBends, false);
    get_back_bendfaces(backBends, false);
    return qrx::result_from_outcome(outcome());
}

QRxFACE QRxUnfold::get_front_face(const QRxEDGE& edge) {
    return xqrx::MakeCurrency(BK::Unfold::get_front_face(xqrx::GetPointer(edge)));
}

QRxFACE QRxUnfold::get_detail_face(const QRxEDGE& edge) {
    return xqrx::MakeCurrency(BK::Unfold::get_detail_face(xqrx::GetPointer(edge)));
}

bool QRxUnfold::IsFrontFace(const QRxFACE& face) const { return is_front_face(xqrx::GetPointer(face)); }
bool QRxUnfold::IsBackFace(const QRxFACE& face) const { return is_back_face(xqrx::GetPointer(face)); }

// Finds the edges by the extent attribute that they carry. UnTagUnfoldedJunctions removes it, so
// this has to be called before that. Without a body the list stays as it was and the result is a
// success.
HuxResult QRxUnfold::getBendExtents(ObeVector<QRxEDGE>& edges) const {
    if (!BK::Unfold::get_body()) return {};
    for (const QRxEDGE& edge : qrx::edges_of(xqrx::MakeCurrency(BK::Unfold::get_body()))) {
        if (BK::get_fp_extent_attrib(xqrx::GetPointer(edge))) edges.push_back(edge);
    }
    return {};
}

HuxResult QRxUnfold::GetLoftedFlangeNotchEdges(ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    get_lofted_flanges_notch_edges(found);
    append(found, edges);
    return {};
}

HuxResult QRxUnfold::getVarickEdges(ObeVector<QRxEDGE>& edges) const {
    std::vector<VEK::EDGE*> found;
    get_varick_edges(found);
    append(found, edges);
    return {};
}

void QRxUnfold::get_replace_edges(std::list<QRxEDGE>& edges) {
    std::vector<VEK::EDGE*> found;
    get_replacement_edges(found);
    for (VEK::EDGE* edge : found) edges.push_back(xqrx::MakeCurrency(edge));
}

// Plate notes cover bends and flat plates alike, and type 0 marks a bend. Angle and radius are
// passed on just as the kernel reports them.
HuxResult QRxUnfold::get_Bends(std::vector<QRxBend>& bends) const {
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->type != 0) continue;
        QRxBend bend;
        append(report->front_faces, bend.frontFaces);
        append(report->back_faces, bend.backFaces);
        bend.order = report->bend_order;
        bend.angle = report->angle;
        bend.radius = report->radius;
        bends.push_back(std::move(bend));
    }
    return {};
}

// Looks in two places: a plate note of type 0 settles it, and otherwise a centre line that names
// the id is enough.
bool QRxUnfold::IsBend(int plateId) const {
    const std::uint64_t id = widened(plateId);
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->plate_id != id) continue;
        if (report->type == 0) return true;
        // The plate note has been found and is no bend, so the search ends, but the centre lines
        // are still asked.
        break;
    }
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::center_line).all<VEK::ufld::center_line_report>()) {
        if (std::ranges::find(report->plate_ids, id) != report->plate_ids.end()) return true;
    }
    return false;
}

// The first note with the id decides. This is not the opposite of IsBend: an id of another type
// that a centre line names is both, and an unknown id that no centre line names is neither.
bool QRxUnfold::IsPlate(int plateId) const {
    const std::uint64_t id = widened(plateId);
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->plate_id == id) return report->type != 0;
    }
    return false;
}

// Compares kernel pointers with the faces listed in the plate notes, whereas IsFrontFace puts the
// question to the unfolder.
bool QRxUnfold::is_reported_front_face(const QRxFACE& face) const {
    const VEK::FACE* kernel = xqrx::GetPointer(face);
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (std::ranges::find(report->front_faces, kernel) != report->front_faces.end()) return true;
    }
    return false;
}

// The kernel call leaves its answer as notes, so it has to run before they are read. Each note
// becomes one new entry in `cycles`, behind those already there.
void QRxUnfold::get_bend_cycles(QRxFACE& face, QRxEDGE& first, QRxEDGE& second,
                                std::vector<std::vector<QRxFACE>>& cycles) {
    const QRxSetActivePartition partition(body_);
    if (!get_KAPI()) return;
    get_KAPI()
        ->get_bend_cycles(xqrx::GetPointer(face), xqrx::GetPointer(first), xqrx::GetPointer(second), true,
                          false)
        .ignore();
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::bend_cycle).all<VEK::ufld::bend_cycle_report>()) {
        VEK::ENTITY_LIST faces;
        report->get_cycle_faces(faces);
        // The reference stays valid because `cycles` does not grow again until this cycle has been
        // filled.
        std::vector<QRxFACE>& cycle = cycles.emplace_back();
        for (VEK::ENTITY* entity : faces)
            cycle.push_back(xqrx::MakeCurrency(static_cast<VEK::FACE*>(entity)));
    }
}

// A face goes into `faces` and also into the list of its side. For a note with 2 back faces and 1
// front face, `faces` gains 3, the back ones first. The search does not stop at a match, so
// several notes with one id add up.
void QRxUnfold::get_new_punch_faces(unsigned long long punchId, ObeVector<QRxFACE>& faces,
                                    ObeVector<QRxFACE>& front, ObeVector<QRxFACE>& back) {
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::punch).all<VEK::ufld::punch_report>()) {
        if (report->punch_id != punchId) continue;
        for (VEK::FACE* face : report->back_faces) {
            faces.push_back(xqrx::MakeCurrency(face));
            back.push_back(xqrx::MakeCurrency(face));
        }
        for (VEK::FACE* face : report->front_faces) {
            faces.push_back(xqrx::MakeCurrency(face));
            front.push_back(xqrx::MakeCurrency(face));
        }
    }
}

// Puts the cursor back at the start, where a walk with next() begins. A null coedge means that the
// contour is empty.
QRxCOEDGE QRxContour::coedge() {
    cursor_ = 0;
    return coedges_.empty() ? QRxCOEDGE() : coedges_.front();
}

// Does not wrap. With 3 coedges, calls after coedge() give the second, the third and then null,
// which leaves the cursor at 3, one past the end. More calls keep it there.
QRxCOEDGE QRxContour::next() {
    if (cursor_ + 1 >= coedges_.size()) {
        cursor_ = coedges_.size();
        return {};
    }
    return coedges_[++cursor_];
}

// From one past the end this gives the last coedge: with 3 coedges, a cursor of 3 becomes 2. At
// the start it gives null and the cursor stays.
QRxCOEDGE QRxContour::previous() {
    if (cursor_ == 0 || coedges_.empty()) return {};
    // The minimum keeps the index inside the list even if the cursor lies beyond its end; the
    // check above rules out taking 1 from 0.
    cursor_ = std::min(cursor_, coedges_.size()) - 1;
    return coedges_[cursor_];
}

// Unlike the version with the cursor, this one wraps: after the last coedge comes the first, and a
// lone coedge follows itself. A coedge that is not in the contour gives null.
QRxCOEDGE QRxContour::next(const QRxCOEDGE& c) const {
    const auto found = std::ranges::find(coedges_, c);
    if (found == coedges_.end()) return {};
    return std::next(found) == coedges_.end() ? coedges_.front() : *std::next(found);
}

// Wraps the other way, from the first coedge to the last, and leaves the cursor alone.
QRxCOEDGE QRxContour::previous(const QRxCOEDGE& c) const {
    const auto found = std::ranges::find(coedges_, c);
    if (found == coedges_.end()) return {};
    return found == coedges_.begin() ? coedges_.back() : *std::prev(found);
}

bool QRxVekUnfolderEnabler::IsEnabled() { return qrx::read_sheet_metal_switch(kVekUnfolderPreference); }

void QRxVekUnfolderEnabler::Enable(bool enable) {
    qrx::write_sheet_metal_switch(kVekUnfolderPreference, enable);
}

namespace {

struct ErrorTypeRow {
    std::int32_t type;
    std::uint32_t code;
    std::uint32_t line;
};

// These numbers come from graphic error notes and are unrelated to those in kUnfoldErrors, though
// the codes are shared: type 3 here and 42 there both give 0xE012019A. The last field tells them
// apart.
constexpr ErrorTypeRow kErrorTypes[] = {
    {1, 0xE01201A3, 788}, {2, 0xE012019E, 792}, {7, 0xE012019F, 796}, {3, 0xE012019A, 800},
    {4, 0xE01201A9, 804}, {5, 0xE01201A1, 808}, {6, 0xE01201A7, 812}, {8, 0xE01201A0, 816},
};
constexpr HuxError kOtherErrorType{kSource, 0xE0120199, 821};
constexpr HuxWarning kPunchReport{kSource, 0xA01201AE, 883};

// A type without a row, such as 9, gives kOtherErrorType.
HuxResult error_of_type(std::int32_t type) {
    for (const ErrorTypeRow& row : kErrorTypes) {
        if (row.type == type) return HuxError{kSource, row.code, row.line};
    }
    return kOtherErrorType;
}

// Appends one curve per edge of the entity, moved by `matrix` if there is one. The curves are
// released into plain pointers, so the caller has to delete them.
void append_curves(const QRxENTITY& entity, std::vector<GqGeCurve3d*>& curves,
                   const GqGeMatrix3d* matrix = nullptr) {
    for (const QRxEDGE& edge : qrx::edges_of(entity)) {
        std::unique_ptr<GqGeCurve3d> curve =
            qrx::make_curve3d(edge, Obe::TransientSegment(Obe::eUntransacted), true, false);
        // An edge may yield no curve, so the number of curves can be smaller than the number of
        // edges.
        if (!curve) continue;
        if (matrix) curve->transformBy(*matrix);
        curves.push_back(curve.release());
    }
}

// A junction can lack a plate on one side and then holds kNoPlate there; such an id must not be
// used as a plate.
bool valid_plate(std::uint64_t id) { return id != VEK::ufld::junction_report::kNoPlate; }

}  // namespace

// One report per graphic error note, with the note's type turned into a result and its entities
// into handles. The notes stay in the kernel until delete_error_reports is called.
std::vector<QRxUnfold::ErrorReport> QRxUnfold::get_error_reports() const {
    std::vector<ErrorReport> reports;
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::graphic_error).all<VEK::ufld::graphic_error_report>()) {
        ErrorReport& made = reports.emplace_back();
        made.result = error_of_type(report->get_type());
        VEK::ENTITY_LIST entities;
        report->get_entities(entities);
        for (VEK::ENTITY* entity : entities) made.entities.push_back(xqrx::MakeCurrency(entity));
    }
    return reports;
}

// Deals with one failed punch per call: it gives the faces hinted for that punch and then erases
// the note, so the next call gets the next failure. Once none is left the result is a success, and
// `faces` and `flag` are untouched.
HuxResult QRxUnfold::get_punch_error_report(ObeVector<QRxENTITY>& faces, bool& flag) {
    const VEK::ufld::note_collection& errors = get_KAPI()->get_note_collection(note_id::punch_error);
    const auto reports = errors.all<VEK::ufld::punch_error_report>();
    if (reports.empty()) return {};
    // Copied out of the note, which is erased further down.
    const std::int32_t punch = reports.front()->punch_id;
    for (const auto* hint :
         get_KAPI()->get_note_collection(note_id::punch_face_hint).all<VEK::ufld::punch_face_hint>()) {
        if (hint->get_hint_id() == punch)
            faces.push_back(xqrx::MakeCurrency(static_cast<VEK::ENTITY*>(hint->get_face())));
    }
    flag = false;
    const HuxResult result = kPunchReport;
    // The note has to be found by its position, since erase_note takes an index. The loop ends
    // right after the erasure, when the indices and the pointer in `reports` no longer hold.
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (errors[i] == reports.front()) {
            get_KAPI()->erase_note(note_id::punch_error, i);
            break;
        }
    }
    return result;
}

ObeVector<_QRxUnfolderBendTableError> QRxUnfold::get_unfold_method_errors() const {
    ObeVector<_QRxUnfolderBendTableError> errors;
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::k_factor_error).all<VEK::ufld::k_factor_error_report>()) {
        const auto params = report->get_params();
        // The third real goes before the first: reals of {a, b, c} give {0, c, a}.
        errors.push_back({0, params.reals[2], params.reals[0]});
    }
    return errors;
}

void QRxUnfold::delete_error_reports() { get_KAPI()->delete_graphic_error_reports().ignore(); }

void QRxUnfold::get_error_geom(const ObeVector<QRxENTITY>& entities, std::vector<GqGeCurve3d*>& first,
                               std::vector<GqGeCurve3d*>& second) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
        KAPI_HISTORY::NOP_Operator bracket;
        bracket.nop_begin().ignore();
        // Just the second entity goes to `second`. With three entities, the curves of the first
        // and the third end up together in `first`.
        append_curves(entities[i], i == 1 ? second : first);
        bracket.nop_end().ignore();
    }
}

namespace {

// The counterpart of append_curves for a list of kernel edges. Here too the caller gets ownership
// of the curves, and edges without one are skipped.
void curves_of(const std::vector<VEK::EDGE*>& edges, std::vector<GqGeCurve3d*>& curves) {
    for (VEK::EDGE* edge : edges) {
        std::unique_ptr<GqGeCurve3d> curve = qrx::make_curve3d(
            xqrx::MakeCurrency(edge), Obe::TransientSegment(Obe::eUntransacted), true, false);
        if (curve) curves.push_back(curve.release());
    }
}

}  // namespace

void QRxUnfold::get_interfering_geom(std::vector<GqGeCurve3d*>& curves) {
    // Both scopes have to be open before the edges are fetched and stay open until the curves are
    // made, as the kernel may build the geometry just for this answer.
    const QRxObeUseScratchPartition scratch;
    const QRxObeTransientSegmentForGqGe transient;
    std::vector<VEK::EDGE*> edges;
    BK::Unfold::get_interfering_geom(edges);
    curves_of(edges, curves);
}

// Keeps the two sides of the interference in separate lists, where the version above puts them
// into one.
void QRxUnfold::get_interfering_geom(std::vector<GqGeCurve3d*>& first, std::vector<GqGeCurve3d*>& second) {
    const QRxObeUseScratchPartition scratch;
    const QRxObeTransientSegmentForGqGe transient;
    std::vector<VEK::EDGE*> one, other;
    BK::Unfold::get_interfering_geom(one, other);
    curves_of(one, first);
    curves_of(other, second);
}

// Limits the question to one pair of plates, given by their ids.
void QRxUnfold::get_interfering_geom(const unsigned long long& first, const unsigned long long& second,
                                     std::vector<GqGeCurve3d*>& curves) {
    const QRxObeUseScratchPartition scratch;
    const QRxObeTransientSegmentForGqGe transient;
    std::vector<VEK::EDGE*> edges;
    BK::Unfold::get_interfering_geom(first, second, edges);
    curves_of(edges, curves);
}

void QRxUnfold::get_plate_geom(unsigned long long plate, std::vector<GqGeCurve3d*>& curves) {
    std::vector<VEK::EDGE*> edges;
    BK::Unfold::get_plate_geom(plate, edges);
    curves_of(edges, curves);
}

// Collects the curves for every failed pair. A plate in two pairs is drawn twice: failures of 1
// with 2 and of 2 with 3 add the curves of plate 2 two times.
void QRxUnfold::get_separation_failure_data(std::vector<GqGeCurve3d*>& curves) {
    const QRxSetActivePartition partition(body_);
    for (const auto* report : get_KAPI()
                                  ->get_note_collection(note_id::separation_failure)
                                  .all<VEK::ufld::separation_failure_report>())
        get_separation_failure_data(report->first_id, report->second_id, curves);
}

void QRxUnfold::get_separation_failure_data(const unsigned long long& first, const unsigned long long& second,
                                            std::vector<GqGeCurve3d*>& curves) {
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->plate_id != first && report->plate_id != second) continue;
        // The faces are moved by the transform of their own plate, so the two plates of a pair may
        // be moved differently.
        const GqGeMatrix3d matrix = qrx::make_matrix3d(report->get_transf());
        // Works face by face, so an edge between two front faces of a plate yields a curve for
        // each of them.
        for (VEK::FACE* face : report->front_faces) append_curves(xqrx::MakeCurrency(face), curves, &matrix);
        for (VEK::FACE* face : report->back_faces) append_curves(xqrx::MakeCurrency(face), curves, &matrix);
    }
}

void QRxUnfold::get_junction_planes(std::vector<GqGePlane>& planes) {
    const QRxSetActivePartition partition(body_);
    if (!get_KAPI()) return;
    // Has to come before the junction notes are read, since it is what computes their planes. Its
    // outcome is ignored.
    get_KAPI()->compute_extent_planes().ignore();
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>()) {
        // Takes real and virtual junctions alike, as long as there is a plate on both sides.
        if (valid_plate(report->first_id) && valid_plate(report->second_id))
            planes.push_back(qrx::make_GqGePlane(report->get_plane()));
    }
}

// Narrower than the version for GqGePlane: only virtual junctions count here. The handles are made
// from the address of the plane in the note, not from its values.
void QRxUnfold::get_junction_planes(std::vector<QRxplane>& planes) {
    const QRxSetActivePartition partition(body_);
    if (!get_KAPI()) return;
    get_KAPI()->compute_extent_planes().ignore();
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>()) {
        if (report->is_virtual && valid_plate(report->first_id) && valid_plate(report->second_id))
            planes.push_back(
                QRxplane(xqrx::MakeCurrency(static_cast<const VEK::surface*>(&report->get_plane()))));
    }
}

// Pairs planes with plate ids by index, so both lists should come in with the same length. A plate
// gets the plane of the first virtual junction that names it: junctions 1-2 on P and 2-3 on Q give
// ids 1, 2, 3 with planes P, P, Q.
void QRxUnfold::get_virtual_junction_planes(std::vector<GqGePlane>& planes,
                                            std::vector<unsigned long long>& ids) {
    const QRxSetActivePartition partition(body_);
    if (!get_KAPI()) return;
    get_KAPI()->compute_extent_planes().ignore();
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>()) {
        if (!report->is_virtual || !valid_plate(report->first_id) || !valid_plate(report->second_id))
            continue;
        for (const std::uint64_t id : {report->first_id, report->second_id}) {
            // Also skips ids that the caller had in the list already.
            if (std::ranges::find(ids, id) != ids.end()) continue;
            ids.push_back(id);
            planes.push_back(qrx::make_GqGePlane(report->get_plane()));
        }
    }
}

void QRxUnfold::get_zero_bend_edges(ObeVector<QRxEDGE>& edges) const {
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>())
        append(report->zero_radius_edges, edges);
}

// Marks the same edges that get_zero_bend_edges returns, so the junction notes must still be
// there.
void QRxUnfold::TagZeroBends() {
    for (const auto* report :
         get_KAPI()->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>()) {
        for (VEK::EDGE* edge : report->zero_radius_edges) {
            // Opened anew for each edge, so that the attribute is made in the partition of the
            // edge that carries it.
            const QRxSetActivePartition partition(static_cast<VEK::ENTITY*>(edge));
            qrx::ensure_attrib<QRxUFZeroRadiusEdgeAttribDef>(edge, std::string());
        }
    }
}

// Takes off the marks that getBendExtents looks for, along with the temporary attribute against
// merging on the same edges.
void QRxUnfold::UnTagUnfoldedJunctions() {
    VEK::BODY* body = BK::Unfold::get_body();
    if (!body) return;
    const QRxSetActivePartition partition(static_cast<VEK::ENTITY*>(body));
    // The edges are gathered first and changed afterwards, so the body is not altered while its
    // edges are being walked.
    std::vector<VEK::EDGE*> marked;
    for (const QRxEDGE& edge : qrx::edges_of(xqrx::MakeCurrency(body))) {
        if (BK::get_fp_extent_attrib(xqrx::GetPointer(edge))) marked.push_back(xqrx::GetPointer(edge));
    }
    for (VEK::EDGE* edge : marked) {
        BK::remove_fp_extent_attrib(edge);
        BK::remove_temporary_nomerge_attrib(edge);
    }
}

// Clears the four labels from the faces and then removes the cell data from the body. Outcomes are
// ignored, so a face without a label does not stop the rest.
void QRxUnfold::remove_leaked_CT(QRxBODY& body) {
    const QRxSetActivePartition partition(body);
    for (const QRxFACE& face : qrx::faces_of(body)) {
        for (const char* label : {"sb_tool", "sb_tool_void", "sb_blank", "sb_blank_void"})
            KAPI_GENERIC_NAMED_ATTRIB::remove(xqrx::GetPointer(QRxENTITY(face)), label).ignore();
    }
    KAPI_CTOP::remove(xqrx::GetPointer(body)).ignore();
}

namespace {

constexpr wchar_t kArcUnrollPreference[] = L"UseArcUnrollAPI";

/// Read only; absent or unreadable is false.
bool uses_arc_unroll() {
    HuxResultMessageParent messages;
    bool on = false;
    HuxScopedKey system, preferences, sheetMetal;
    // Each key is opened only if the one before it was, and a failure leaves `on` false. The last
    // condition is negated: it is a failed read that sets `on` back, in case the value was
    // touched.
    if (HuxUtil::GetSystemKey(HKEY_CURRENT_USER, system.Receive()).IsOk() &&
        HuxPref_Reg::OpenKey(system, HuxUtil::GetSystemPreferencesKeyString(), HuxPref_Reg::kReadWrite,
                             preferences.Receive())
            .IsOk() &&
        HuxPref_Reg::OpenKey(preferences, HuxUtil::GetPreferencesSheetMetalKeyString(),
                             HuxPref_Reg::kReadWrite, sheetMetal.Receive())
            .IsOk() &&
        !HuxPref_Reg::Read(sheetMetal, kArcUnrollPreference, on).IsOk())
        on = false;
    // A missing key is a normal case, so messages raised by the attempts are dropped.
    messages.AbortMessages();
    return on;
}

/// The kernel's choice on the body as the unbends left it, if that face was there before them.
QRxFACE align_face_after(const QRxBODY& body, double value, const std::vector<QRxFACE>& faces,
                         const ObeVector<QRxFACE>& before) {
    // The kernel chooses among the given faces. A choice that is missing from `before` was made by
    // the unbending and would mean nothing to the caller, so it becomes null.
    VEK::ENTITY_LIST candidates;
    for (const QRxFACE& face : faces) candidates.add(xqrx::GetPointer(QRxENTITY(face)));
    const QRxFACE chosen =
        xqrx::MakeCurrency(VEK::KAPI_UNFOLD::get_align_face(xqrx::GetPointer(body), value, candidates));
    return std::ranges::find(before, chosen) != before.end() ? chosen : QRxFACE();
}

}  // namespace

// Unrolls the contour rolls, described by arcs, inside a history bracket, and asks for the face on
// the flattened body. There is no early return, so the bracket is closed and the arcs are deleted
// on every path.
QRxFACE qrx::get_align_face_by_arcs(const QRxBODY& body, double value, const std::vector<QRxFACE>& faces) {
    QRxFACE answer;
    std::vector<GqGeCurve3d*> arcs;
    std::vector<ObeVector<QRxFACE>> groups;
    // Fills two parallel lists, where groups[k] holds the faces of arcs[k]. The result is not
    // acted on: without arcs, the choice is made on the body as it is.
    qrx::get_contour_roll_entities_arc(body, arcs, groups).IsOk();
    // Taken before the unbends, as align_face_after uses it to recognise faces that they created.
    const ObeVector<QRxFACE> before = qrx::faces_of(body);
    KAPI_HISTORY::NOP_Operator bracket;
    bracket.nop_begin().ignore();
    outcome unbent;
    if (!arcs.empty()) {
        VEK::KAPI_UNBEND unbend(xqrx::GetPointer(body));
        for (std::size_t k = 0; k < arcs.size(); ++k) {
            const auto* arc = dynamic_cast<const GqGeCircArc3d*>(arcs[k]);
            // Skips curves that are not circular arcs, rolls without faces and rolls that are
            // already flat.
            if (!arc || groups[k].empty() || qrx::is_unrolled_entity(groups[k].front())) continue;
            // Example with centre (0,0,0), normal (0,0,1), start (2,0,0) and end (0,2,0):
            // fromCentre is (2,0,0), the tangent (0,1,0) and the angle a quarter turn. The
            // direction passed on towards the centre is (-1,0,0).
            const GqGePoint3d start = arc->startPoint();
            const GqGeVector3d fromCentre = start - arc->center();
            const GqGeVector3d toEnd = arc->endPoint() - arc->center();
            const GqGeVector3d tangent = arc->normal().crossProduct(fromCentre).normal();
            const double angle = fromCentre.angleTo(toEnd, arc->normal());
            // The first face is the fallback; the loop prefers the first one without extent data.
            QRxFACE onFace = groups[k].front();
            for (const QRxFACE& face : groups[k]) {
                if (!qrx::has_contour_roll_extent_face_data(face)) {
                    onFace = face;
                    break;
                }
            }
            // Starts out as the arc's own start, so there is a usable point even if the search
            // leaves it unchanged.
            GqGePoint3d nearest = start;
            qrx::find_nearest_point_on_entity(onFace, start, nearest, false);
            const VEK::position point = to_kernel(nearest);
            unbend.set_unbend(GqGe::to_kernel_unit(tangent), arc->radius(), to_kernel(start),
                              GqGe::to_kernel_unit(-fromCentre), angle, 1, &point);
        }
        // If each roll was skipped there is nothing to compute, and a default outcome lets the
        // choice go ahead on the unchanged body.
        unbent = unbend.get_unbend_count() > 0 ? unbend.compute(true) : outcome();
    }
    // Must run before the bracket is closed, because the choice depends on the body in its unbent
    // state. After a failed unbend the answer stays null.
    if (unbent.ok()) answer = align_face_after(body, value, faces, before);
    bracket.nop_end().ignore();
    for (GqGeCurve3d* arc : arcs) delete arc;
    return answer;
}

// Does the same as get_align_face_by_arcs, which it calls if the preference is on, but describes
// each roll by its faces, its start and end edges and its radius.
QRxFACE QRxUnfold::get_align_face(const QRxBODY& body, double value, const std::vector<QRxFACE>& faces) {
    const QRxSetActivePartition partition(body);
    if (uses_arc_unroll()) return qrx::get_align_face_by_arcs(body, value, faces);
    std::vector<qrx::RollId> ids;
    std::vector<double> radii, angles;
    std::vector<ObeVector<QRxFACE>> faceGroups;
    std::vector<ObeVector<QRxEDGE>> edgeGroups;
    {
        // The block limits the message scope to this query. If it fails, its messages are dropped
        // and the answer is null, before a history bracket has been opened.
        HuxResultMessageParent messages;
        if (!qrx::get_contour_roll_entities_data(body, ids, radii, angles, faceGroups, edgeGroups).IsOk()) {
            messages.AbortMessages();
            return {};
        }
    }
    const ObeVector<QRxFACE> before = qrx::faces_of(body);
    KAPI_HISTORY::NOP_Operator bracket;
    bracket.nop_begin().ignore();
    outcome unbent;
    if (!ids.empty()) {
        VEK::KAPI_UNBEND unbend(xqrx::GetPointer(body));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // The lists run in parallel by index, so skipping a roll here leaves out its edges and
            // radius as well.
            if (faceGroups[i].empty() || qrx::is_unrolled_entity(faceGroups[i].front())) continue;
            VEK::ENTITY_LIST zone, starts, ends;
            // The zone to unbend leaves out faces marked as the start or end of the roll.
            for (const QRxFACE& face : faceGroups[i]) {
                if (!qrx::has_contour_roll_start_face_data(face) &&
                    !qrx::has_contour_roll_end_face_data(face))
                    zone.add(xqrx::GetPointer(QRxENTITY(face)));
            }
            for (const QRxEDGE& edge : edgeGroups[i]) {
                qrx::RollId id = ids[i];
                // Checked against this roll's own id, so that edges are sorted by their part in
                // it. An edge marked as both counts as a start.
                if (qrx::has_contour_roll_start_edge_data(edge, id)) {
                    starts.add(xqrx::GetPointer(QRxENTITY(edge)));
                } else if (qrx::has_contour_roll_end_edge_data(edge, id)) {
                    ends.add(xqrx::GetPointer(QRxENTITY(edge)));
                }
            }
            unbend.set_unbend(zone, starts, ends, radii[i]).ignore();
        }
        // With nothing to unbend, the default outcome counts as a success and the kernel chooses
        // on the body as it stands.
        unbent = unbend.get_unbend_count() > 0 ? unbend.compute(true) : outcome();
    }
    if (unbent.ok()) {
        // Held in a local because the bracket must be closed after the choice and before the
        // return; the failing path closes it separately below.
        const QRxFACE chosen = align_face_after(body, value, faces, before);
        bracket.nop_end().ignore();
        return chosen;
    }
    bracket.nop_end().ignore();
    return {};
}
