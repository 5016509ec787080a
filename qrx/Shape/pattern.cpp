/*
 * Sets up and runs the kernel operations that repeat tool bodies or faces at the places of a
 * pattern. Each pattern setter converts the host's geometry and goes through replace_pattern,
 * which builds the kernel pattern and gives it to the operation. The two derived classes supply
 * the concrete operation and callback, and the callback carries failed occurrences and entities to
 * be named back out of the kernel. set_blank or set_tool_faces has to come before compute, because
 * they set anchor_, whose partition compute runs in.
 */
#include "qrx/Shape/pattern.h"

#include "platform/gqge/plane.h"
#include "platform/vek/api/patterns.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using qrx::to_kernel;
using qrx::to_kernel_unit;

namespace {

/// Passes what the kernel reports on to the pattern, and to the host's naming object through `Name`.
template <class Base, void (QRxPatternNaming::*Name)(const VEK::pattern_entity*, int)>
class PatternCallback final : public Base {
public:
    explicit PatternCallback(QRxPattern* pattern) : pattern_(pattern) {}

    // The number lands in the pattern's own list, from which get_failed_occurrences copies it out.
    int occurrence_failed(int occurrence) override {
        pattern_->add_failed_occurrence(occurrence);
        return 0;
    }
    // The naming object is looked up at each call, so it may be set or changed after the callback
    // was registered. It passes through a void pointer, so the host must have converted it from
    // exactly QRxPatternNaming*; a pointer to a derived class could be off under multiple
    // inheritance.
    int name_entities(const VEK::pattern_entity* entities, int count) override {
        auto* naming = static_cast<QRxPatternNaming*>(pattern_->get_naming_cb_obj());
        if (naming && count > 0) (naming->*Name)(entities, count);
        return 0;
    }

private:
    // Borrowed back pointer: the pattern owns this callback through callback_, and so outlives it.
    QRxPattern* pattern_;
};

using Pattern_Bodies_CB = PatternCallback<VEK_PATTERN_BODIES_CB, &QRxPatternNaming::NameBodyOccurrence>;
using Pattern_Faces_CB = PatternCallback<VEK_PATTERN_FACES_CB, &QRxPatternNaming::NameFaceOccurrence>;

}  // namespace

// Registering the callback is left to the derived constructors, which know the concrete types that
// the kernel call needs.
QRxPattern::QRxPattern(std::unique_ptr<VEK::KAPI_PATTERN> operation,
                       std::unique_ptr<VEK::pattern_callback> callback)
    : callback_(std::move(callback)), operation_(std::move(operation)) {}

// Defined here because the header only forward declares the kernel classes, and unique_ptr needs
// the complete types to delete them.
QRxPattern::~QRxPattern() = default;

// Answers true whatever the numbers are, since nothing is checked here. set_pattern is virtual, so
// a derived class decides how the new pattern reaches the kernel.
template <class Kind, class... Arguments>
bool QRxPattern::replace_pattern(Arguments&&... arguments) {
    // The old pattern goes first, so if building the new one throws, the operation is left with
    // none and not with a freed one.
    clear_pattern();
    pattern_ = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
    set_pattern();
    return true;
}

void QRxPattern::clear_pattern() {
    // The kernel operation only borrows it.
    operation_->set_pattern(nullptr).ignore();
    pattern_.reset();
}

// The steps keep their length, which is the spacing: a step1 of (3, 4, 0) puts neighbours 5 apart.
bool QRxPattern::set_linear_pattern(int count1, const GqGeVector3d& step1, int count2,
                                    const GqGeVector3d& step2) {
    const VEK::vector first = to_kernel(step1), second = to_kernel(step2);
    return replace_pattern<kapi_linear_pattern>(count1, &first, count2, &second, 1, nullptr);
}

// Here the directions are reduced to unit length and the arrays alone give the distances: (3, 4,
// 0) becomes (0.6, 0.8, 0).
bool QRxPattern::set_linear_pattern(int count1, const GqGeVector3d& direction1, const double* spacings1,
                                    int count2, const GqGeVector3d& direction2, const double* spacings2) {
    const VEK::unit_vector first = to_kernel_unit(direction1), second = to_kernel_unit(direction2);
    return replace_pattern<kapi_linear_pattern>(count1, &first, spacings1, count2, &second, spacings2, 1,
                                                nullptr, nullptr);
}

bool QRxPattern::set_circular_pattern(const GqGePoint3d& centre, const GqGeVector3d& axis, int count,
                                      double angle) {
    return replace_pattern<kapi_elliptical_pattern>(to_kernel(centre), to_kernel_unit(axis), count, angle);
}

bool QRxPattern::set_circular_pattern(const GqGePoint3d& centre, const GqGeVector3d& axis, int count,
                                      const double* angles) {
    return replace_pattern<kapi_elliptical_pattern>(to_kernel(centre), to_kernel_unit(axis), count, angles);
}

bool QRxPattern::set_triangular_pattern(int count1, const GqGeVector3d& step1, int count2,
                                        const GqGeVector3d& step2, bool trimmed) {
    const VEK::vector first = to_kernel(step1), second = to_kernel(step2);
    return replace_pattern<kapi_triangular_pattern>(count1, &first, count2, &second, trimmed);
}

// With null places or a count of zero or less the loop does not run, and a pattern without
// transforms is set.
bool QRxPattern::set_general_pattern(int count, const GqGeMatrix3d* places) {
    std::vector<VEK::transf> transforms;
    for (int i = 0; places && i < count; ++i) transforms.push_back(qrx::make_transf(places[i]));
    return replace_pattern<kapi_general_pattern>(static_cast<int>(transforms.size()), transforms.data());
}

bool QRxPattern::set_mirror_pattern_legacy(const GqGePlane& plane) {
    return replace_pattern<KAPI_LEGACY::kapi_mirror_pattern_legacy>(to_kernel(plane.pointOnPlane()),
                                                                    to_kernel(plane.normal()));
}

void QRxPattern::hand_over_pattern() { operation_->set_pattern(pattern_.get()).ignore(); }

// This can only turn occurrences off, never on again, and a number that the kernel refuses goes
// unreported.
bool QRxPattern::suppress(const std::vector<std::uint32_t>& occurrences) {
    for (std::uint32_t occurrence : occurrences)
        operation_->suppress_occurrence(static_cast<int>(occurrence), true).ignore();
    return true;
}

bool QRxPattern::set_pattern_transform(const GqGeMatrix3d& placement) {
    return operation_->set_pattern_transform(qrx::make_transf(placement)).ok();
}

bool QRxPattern::set_naming_callback(void* naming) {
    naming_ = naming;
    return true;
}

HuxResult QRxPattern::compute() {
    const QRxSetActivePartition scope(anchor_);
    return qrx::result_from_outcome(operation_->compute());
}

// The callback is registered once the base is complete. The downcast holds because this
// constructor has just created that very type.
QRxPatternBody::QRxPatternBody()
    : QRxPattern(std::make_unique<KAPI_PATTERN_BODIES>(), std::make_unique<Pattern_Bodies_CB>(this)) {
    operation().register_callback(static_cast<Pattern_Bodies_CB*>(callback_.get())).ignore();
}

// The unchecked cast relies on the constructor having passed in this type and on operation_ not
// being replaced afterwards.
KAPI_PATTERN_BODIES& QRxPatternBody::operation() { return static_cast<KAPI_PATTERN_BODIES&>(*operation_); }

bool QRxPatternBody::set_blank(const QRxBODY& blank) {
    anchor_ = blank;
    return operation().set_blank(xqrx::GetPointer(anchor_)).ok();
}

bool QRxPatternBody::set_boolean_type(qrx::Bool_type type) {
    return operation().set_boolean_type(qrx::to_kernel_bool_type(type)).ok();
}

bool QRxPatternBody::set_tool_bodies(const ObeVector<QRxBODY>& tools, const std::uint32_t& seed) {
    return operation().set_tool_bodies(xqrx::GetPointers(tools), static_cast<int>(seed)).ok();
}

bool QRxPatternBody::get_blank_modified(bool& modified) {
    return operation().get_blank_modified(modified).ok();
}

QRxPatternFaceSet::QRxPatternFaceSet()
    : QRxPattern(std::make_unique<KAPI_PATTERN_FACES>(), std::make_unique<Pattern_Faces_CB>(this)) {
    operation().register_callback(static_cast<Pattern_Faces_CB*>(callback_.get())).ignore();
}

KAPI_PATTERN_FACES& QRxPatternFaceSet::operation() { return static_cast<KAPI_PATTERN_FACES&>(*operation_); }

// The owner of the first face becomes the blank for the whole set, so all faces must lie on one
// body. The chain stops at the first failure, as the later calls need the owner.
bool QRxPatternFaceSet::set_tool_faces(const ObeVector<QRxFACE>& faces, const std::uint32_t& seed) {
    if (faces.empty()) return false;
    anchor_ = faces.front();
    ENTITY* owner = nullptr;
    return KAPI_QUERY::get_owner(xqrx::GetPointer(anchor_), owner).ok() &&
           operation().set_blank(owner).ok() &&
           operation().set_tool_faces(owner, xqrx::GetPointers(faces), static_cast<int>(seed)).ok();
}

// Runs in the scratch partition, unlike compute. The result starts as kNoFaces, so a check that
// fails without writing it answers false.
bool QRxPatternFaceSet::check_pattern_faces() {
    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    KAPI_PATTERN_FACES::faceset_check result = KAPI_PATTERN_FACES::kNoFaces;
    operation().check_facesets(result).ignore();
    return result == KAPI_PATTERN_FACES::kValid;
}
