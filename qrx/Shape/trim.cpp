/*
 * Drives a two-stage trim through one kernel object. Stage one hands it the options, tools and
 * blanks and has the blanks cut into numbered face groups; the queries then read groups and cut
 * edges back, and stage two removes the marked groups and finishes. Bodies and options wait in
 * members until stage one passes them on, so a setter called later has no effect on that run. The
 * marks for removal live in the kernel object, which Reset replaces.
 */
#include "qrx/Shape/trim.h"

#include "platform/vek/api/trimSheet.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

using qrx::result_from_boolean_outcome;
using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace {

constexpr const char* kSource = "Shape/trim";
constexpr HuxError kBadInput{kSource, 0xE0120198, 0};
constexpr HuxError kNoGroupChosen{kSource, 0xE01201C1, 0};
constexpr HuxError kNoBlank{kSource, 0xE01201C2, 0};
constexpr HuxError kNoTool{kSource, 0xE01201C3, 0};

// In rising order, which decides what GetCuttingToolType answers when several bits are set. Zero
// is left out, as a mask without bits never tests as on.
constexpr QRxTrim::QRxCuttingToolType kToolTypes[] = {QRxTrim::kToolType1, QRxTrim::kToolType2,
                                                      QRxTrim::kToolType4, QRxTrim::kToolType8};

using Relation = KAPI_TRIM_SHEET::tool_relation;

// A failed query is not reported: callers see whatever list the kernel left, perhaps an empty one.
std::vector<FACE*> group_of(const KAPI_TRIM_SHEET& kernel, int group) {
    std::vector<FACE*> faces;
    kernel.get_group(group, faces).ignore();
    return faces;
}

// Starts from the cuts of the whole operation and drops those that `wanted` turns down before
// handles are made, so `edges` gains just the matches.
template <class Wanted>
void append_cuts(const KAPI_TRIM_SHEET& kernel, ObeVector<QRxEDGE>& edges, Wanted wanted) {
    std::vector<EDGE*> cuts;
    kernel.recover_int_edges(cuts).ignore();
    std::erase_if(cuts, std::not_fn(wanted));
    xqrx::AppendCurrencies(edges, cuts);
}

}  // namespace

QRxTrim::QRxTrim(QRxTagManager* tagManager) : QRxTrim({}, tagManager) {}

QRxTrim::QRxTrim(ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxShape(tagManager), partition_(partition) {
    RenewKernelObject();
}

// A destructor's body runs before the members go, so the agent is destroyed while kernel_ still
// exists.
QRxTrim::~QRxTrim() { DestroyAnnoAgent(); }

// The base and the agent are both given the raw kernel pointer, so both must be told again
// whenever the object is replaced.
void QRxTrim::RenewKernelObject() {
    kernel_ = std::make_unique<KAPI_TRIM_SHEET>();
    SetKapiObj(kernel_.get());
    SetAnnoAgent(kernel_.get(), kTrimAgent);
}

void QRxTrim::Reset() {
    RenewKernelObject();
    tools_.clear();
    blanks_.clear();
    newTools_.clear();
    toolNodeIds_.clear();
    blankNodeIds_.clear();
    toolTypes_.clear();
    flags_ = 0;
}

// A value that is no entry of kToolTypes becomes kNoToolType: 3 leaves the flags at 0.
void QRxTrim::SetCuttingToolType(QRxCuttingToolType type) {
    flags_ = std::ranges::find(kToolTypes, type) != std::end(kToolTypes) ? type : kNoToolType;
}

// The lowest type that is on wins: flags of 6 hold 2 and 4 and give kToolType2, while flags of 16
// give kNoToolType.
QRxTrim::QRxCuttingToolType QRxTrim::GetCuttingToolType() const {
    const auto found =
        std::ranges::find_if(kToolTypes, [&](QRxCuttingToolType type) { return IsFlagOn(type); });
    return found == std::end(kToolTypes) ? kNoToolType : *found;
}

HuxResult QRxTrim::performStageOne(bool multipleBlanks) {
    const QRxSetActivePartition scope(partition_);
    // When one blank is required, an empty list already fails here as bad input; kNoBlank is
    // reached only if several blanks are allowed.
    if (!multipleBlanks && blanks_.size() != 1) return kBadInput;
    if (tools_.empty()) return kNoTool;
    if (blanks_.empty()) return kNoBlank;

    kernel_->set_extend_spurs(false);
    kernel_->set_extend_analytic_tool_face(extendAnalyticFaces_);
    if (noMerge_) kernel_->set_merge_options(KAPI_TRIM_SHEET::merge_option::kKeepCuts);
    if (stitchTolerance_ >= 0)
        HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->set_stitch_tol(stitchTolerance_)));
    for (const QRxBODY& tool : tools_)
        HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->add_tool_body(GetPointer(tool))));
    for (const QRxBODY& blank : blanks_)
        HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->add_blank_body(GetPointer(blank))));

    // A named local rather than a temporary, so that it is still alive while trim_stage_one runs.
    const QRxCopyMatchedAttributeController copyMatchedAttributes;
    HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->trim_stage_one()));
    std::vector<BODY*> extended;
    kernel_->get_new_tool_bodies(extended).ignore();
    xqrx::AppendCurrencies(newTools_, extended);
    return {};
}

HuxResult QRxTrim::computePostSelection(const ObeVector<int>& groupsToRemove) {
    const QRxSetActivePartition scope(partition_);
    if (groupsToRemove.empty()) return kNoGroupChosen;
    // min and max need a list that is not empty, which the check above ensures. With 4 groups, {0,
    // 4} fails on the 4 before a group is marked.
    if (std::ranges::min(groupsToRemove) < 0 || std::ranges::max(groupsToRemove) >= GetNumOfFaceGroups())
        return kBadInput;
    for (const int group : groupsToRemove)
        HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->set_group_to_remove(group)));
    return performStageTwo();
}

HuxResult QRxTrim::performStageTwo() {
    // trim_finished has to follow a successful stage two, and the annotated entities are handed
    // over once both have succeeded.
    HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->trim_stage_two()));
    HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(kernel_->trim_finished()));
    HandOverAnnotatedEntities();
    return {};
}

bool QRxTrim::InvertRemoveAreas() { return kernel_->reverse_remove_settings().ok(); }

int QRxTrim::GetNumOfFaceGroups() const { return kernel_->num_groups(); }

int QRxTrim::GetFaceGroupForFace(const QRxFACE& face) const {
    return kernel_->get_group_of_face(GetPointer(face));
}

void QRxTrim::GetFacesInGroup(int group, ObeVector<QRxFACE>& faces) const {
    xqrx::AppendCurrencies(faces, group_of(*kernel_, group));
}

// The first face stands for the whole group; an empty group gives a null body.
QRxBODY QRxTrim::GetBodyForFaceGroup(int group) const {
    const std::vector<FACE*> faces = group_of(*kernel_, group);
    return faces.empty() ? QRxBODY() : MakeCurrency(VEK::body_of(faces.front()));
}

void QRxTrim::GetFaceGroupsOnBody(const QRxBODY& body, ObeVector<int>& groups) const {
    for (int group = 0; group < GetNumOfFaceGroups(); ++group) {
        if (GetBodyForFaceGroup(group) == body) groups.push_back(group);
    }
}

void QRxTrim::GetIntersectionEdgesOnBody(const QRxBODY& body, ObeVector<QRxEDGE>& edges) const {
    append_cuts(*kernel_, edges, [&](const EDGE* cut) { return VEK::body_of(cut) == GetPointer(body); });
}

// A cut belongs to the group if it bounds one of its faces, so the edges of those faces are
// gathered first and the cuts tested against them.
void QRxTrim::GetIntersectionEdgesInFaceGroup(int group, ObeVector<QRxEDGE>& edges) const {
    ENTITY_LIST bounding;
    for (const FACE* face : group_of(*kernel_, group)) bounding.add_all(VEK::edges_of(face));
    append_cuts(*kernel_, edges, [&](const EDGE* cut) { return bounding.contains(cut); });
}

QRxTrim::QRxHalfSpaceContainment QRxTrim::GetHalfSpaceContainment(const QRxCOEDGE& coedge,
                                                                  const QRxBODY& toolBody) {
    // The kernel keeps the place in this walk, which get_next_tool_info moves on, so two walks
    // cannot be interleaved.
    kernel_->look_for_tool_info(GetPointer(coedge)).ignore();
    Relation relation = Relation::kUnknown;
    while (const FACE* face = kernel_->get_next_tool_info(relation)) {
        // Faces of other tools are passed over, and the first face of `toolBody` decides. If its
        // relation is unknown, the answer is kUnrelated, just as when no such face turns up.
        if (VEK::body_of(face) != GetPointer(toolBody)) continue;
        if (relation == Relation::kUnknown) break;
        return relation == Relation::kOutside ? kOutside : kInside;
    }
    return kUnrelated;
}

void QRxTrim::GetToolBodyFacesIncidentOnCoedge(const QRxCOEDGE& coedge, ObeVector<QRxFACE>& faces) const {
    kernel_->look_for_tool_info(GetPointer(coedge)).ignore();
    // The call has to have somewhere to write the relation; it is not read here.
    Relation relation = Relation::kUnknown;
    while (FACE* face = kernel_->get_next_tool_info(relation)) faces.push_back(MakeCurrency(face));
}

void QRxTrim::GetWireToolBodyOnCoedge(const QRxCOEDGE& coedge, ObeVector<QRxENTITY>& entities) const {
    kernel_->look_for_tool_info(GetPointer(coedge)).ignore();
    while (EDGE* edge = kernel_->get_next_wire_tool_info()) entities.push_back(MakeCurrency(edge));
}
