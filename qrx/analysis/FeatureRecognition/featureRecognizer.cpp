/*
 * Searches a solid body for features through the kernel's recogniser, wraps each usable record in
 * a class that can be queried, and can take the accepted ones off the body. A validator supplies
 * the types to look for, which become a kernel filter, and later accepts or rejects each feature
 * found. Compute runs this in order: search, test, then removal and repair. The wrappers hold bare
 * pointers to kernel records, so they depend on the kernel's recogniser staying alive. Their
 * getters ask the record at each call and fall back to false, zero or a default when it is null.
 */
#include "qrx/analysis/FeatureRecognition/featureRecognizer.h"

#include <algorithm>

#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/featureRecognition.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/copies.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace KFR = VEK::KAPI_FEATURE_RECOGNITION;
using namespace QRxFeatureRecognition;

namespace {

constexpr const char* kSource = "FeatureRecognition/QRxFeatureRecognizer";
// These two errors share one code; the last number tells them apart.
constexpr HuxError kRemoveWithoutRecognizer{kSource, 0xE0120155, 48};
constexpr HuxError kSearchWithoutInputs{kSource, 0xE0120155, 169};

// Gives null both for a null record and for a record of another class, so one test after the call
// covers both cases.
template <class Kind>
Kind* as_kind(KFR::FEATURE* record) {
    return dynamic_cast<Kind*>(record);
}

}  // namespace

namespace QRxFeatureRecognition {

QRxFeature::~QRxFeature() = default;

// With a null record the vector stays as it was. If a copy fails, the faces already appended
// remain.
void QRxFeature::GetFeatureFaces(ObeVector<QRxFACE>& faces, ObeRef<QRxPartition> partition) const {
    if (!record_) return;
    VEK::vek_array<VEK::FACE*> own;
    record_->get_faces(own);
    // A removed feature's faces are deleted: neither they nor copies of them are handed out.
    std::erase_if(own, [](const VEK::FACE* face) { return !face || !face->alive(); });
    // Taking the larger of the two keeps the request from falling below the present capacity.
    faces.reserve(std::max(faces.capacity(), own.size()));
    for (VEK::FACE* face : own) {
        const QRxFACE handle = xqrx::MakeCurrency(face);
        // Without a partition the caller gets handles to the body's own faces, not to copies.
        if (partition.IsNull()) {
            faces.push_back(handle);
            continue;
        }
        QRxENTITY copy;
        if (qrx::copy_single_ent(handle, copy, GqGeMatrix3d(), partition).IsError()) return;
        faces.push_back(QRxFACE(copy));
    }
}

// The cast relies on the kernel numbering its change types as EChangeType does. A number outside 0
// to 2 is reported as either: 2 gives kRemovesMaterial, 3 gives kEitherChange.
EChangeType QRxFeature::GetChange() const {
    if (!record_) return kEitherChange;
    const int change = int(record_->get_change_type());
    return change >= 0 && change <= 2 ? EChangeType(change) : kEitherChange;
}

// Turns the kernel's running type number into the bit used in requests. The table is indexed by
// that number: 2 gives 4 (kExtrusion), 5 gives 256 (kCAM), 6 gives 32 (kSweep). Unknown numbers
// give 0, which matches no requested type. The numbers must agree with the switch in FindFeatures.
EFeatureType QRxFeature::GetType() const {
    if (!record_) return EFeatureType(0);
    constexpr std::uint32_t kReported[] = {0, 0, 4, 8, 16, 256, 32, 64, 128, 512};
    const int type = int(record_->get_type());
    // The kernel has one type for fillets and chamfers, so the record itself has to say which it
    // is; the table's entry for 1 is not read.
    if (type == 1) return as_kind<KFR::FEATURE_BLEND>(record_)->is_chamfer() ? kChamfer : kFillet;
    return EFeatureType(type > 1 && type <= 9 ? kReported[type] : 0);
}

// A null record counts as not removed.
bool QRxFeature::HasBeenRemoved() const { return record_ && record_->has_been_removed(); }

QRxBlendFeature::QRxBlendFeature(KFR::FEATURE_BLEND* record) : QRxFeature(record) {}

// On false, neither bound has been written.
bool QRxBlendFeature::GetRadiusRange(double& min, double& max) const {
    const auto* blend = as_kind<KFR::FEATURE_BLEND>(Record());
    if (!blend) return false;
    blend->get_radius_range(min, max);
    return true;
}

bool QRxBlendFeature::IsChamfer() const {
    const auto* blend = as_kind<KFR::FEATURE_BLEND>(Record());
    return blend && blend->is_chamfer();
}

QRxSweepFeature::QRxSweepFeature(KFR::FEATURE_SWEEP* record) : QRxFeature(record) {}

namespace {

// Shared by GetProfile and GetPath, which differ just in the kernel call passed as `make`. The
// caller's body is assigned after that call succeeds, so a failure leaves it unchanged.
template <class Make>
bool new_body(KFR::FEATURE* record, QRxBODY& body, Make make) {
    const auto* sweep = as_kind<KFR::FEATURE_SWEEP>(record);
    if (!sweep) return false;
    VEK::BODY* made = nullptr;
    if (!make(*sweep, made).ok()) return false;
    body = xqrx::MakeCurrency(made);
    return true;
}

}  // namespace

bool QRxSweepFeature::GetProfile(QRxBODY& profile) const {
    return new_body(Record(), profile,
                    [](const KFR::FEATURE_SWEEP& s, VEK::BODY*& b) { return s.get_profile(b); });
}

bool QRxSweepFeature::GetPath(QRxBODY& path) const {
    return new_body(Record(), path, [](const KFR::FEATURE_SWEEP& s, VEK::BODY*& b) { return s.get_path(b); });
}

bool QRxSweepFeature::GetProfileArea(double& area) const {
    const auto* sweep = as_kind<KFR::FEATURE_SWEEP>(Record());
    return sweep && sweep->get_profile_area(area);
}

QRxExtrusionFeature::QRxExtrusionFeature(KFR::FEATURE_EXTRUSION* record) : QRxSweepFeature(record) {}

// The kernel writes to a local first, so the caller's vector changes on success alone.
bool QRxExtrusionFeature::GetDirection(GqGeVector3d& direction) const {
    const auto* extrusion = as_kind<KFR::FEATURE_EXTRUSION>(Record());
    VEK::unit_vector found;
    if (!extrusion || !extrusion->get_direction(found)) return false;
    direction = qrx::to_gqge(found);
    return true;
}

bool QRxExtrusionFeature::GetLength(double& length) const {
    const auto* extrusion = as_kind<KFR::FEATURE_EXTRUSION>(Record());
    return extrusion && extrusion->get_length(length);
}

QRxRevolutionFeature::QRxRevolutionFeature(KFR::FEATURE_REVOLUTION* record) : QRxSweepFeature(record) {}

// Root and direction are both set or both left alone, because they are converted after the kernel
// has answered for the pair.
bool QRxRevolutionFeature::GetAxis(GqGePoint3d& root, GqGeVector3d& direction) const {
    const auto* revolution = as_kind<KFR::FEATURE_REVOLUTION>(Record());
    VEK::position point;
    VEK::unit_vector along;
    if (!revolution || !revolution->get_axis(point, along)) return false;
    root = qrx::to_gqge(point);
    direction = qrx::to_gqge(along);
    return true;
}

QRxRadialHoleFeature::QRxRadialHoleFeature(KFR::FEATURE_RADIAL_HOLE* record) : QRxRevolutionFeature(record) {}

KFR::FEATURE_RADIAL_HOLE* QRxRadialHoleFeature::RadialHoleFeature() const {
    return as_kind<KFR::FEATURE_RADIAL_HOLE>(Record());
}

// Generates the getters for a hole's measurements. They return a plain double, so 0.0 can mean a
// missing record as well as a measured zero.
#define QRX_HOLE_VALUE(Name, kernel)            \
    double QRxRadialHoleFeature::Name() const { \
        const auto* hole = RadialHoleFeature(); \
        return hole ? hole->kernel() : 0.0;     \
    }
QRX_HOLE_VALUE(InnerCylinderRadius, inner_cylinder_radius)
QRX_HOLE_VALUE(InnerCylinderDepth, inner_cylinder_depth)
QRX_HOLE_VALUE(HoleBaseAngle, hole_base_angle)
QRX_HOLE_VALUE(HoleRimRadius, hole_rim_radius)
QRX_HOLE_VALUE(HoleRimDepth, hole_rim_depth)
QRX_HOLE_VALUE(HoleRimAngle, hole_rim_angle)
#undef QRX_HOLE_VALUE

GqGePoint3d QRxRadialHoleFeature::HoleTopPoint() const {
    // The origin stands in when there is no record.
    const auto* hole = RadialHoleFeature();
    return hole ? qrx::to_gqge(hole->hole_top_point()) : GqGePoint3d(0, 0, 0);
}

GqGeVector3d QRxRadialHoleFeature::HoleDirection() const {
    // The fallback is the X axis and not a zero vector, so the result still has unit length.
    const auto* hole = RadialHoleFeature();
    return hole ? qrx::to_gqge(hole->hole_direction()) : GqGeVector3d(1, 0, 0);
}

QRxPocketProtrusionFeature::QRxPocketProtrusionFeature(KFR::FEATURE_POCKET_PROTRUSION* record)
    : QRxFeature(record) {}

bool QRxPocketProtrusionFeature::GetDepth(double& depth) const {
    const auto* pocket = as_kind<KFR::FEATURE_POCKET_PROTRUSION>(Record());
    return pocket && pocket->get_depth(depth);
}

QRxCAMFeature::QRxCAMFeature(KFR::FEATURE_CAM* record) : QRxFeature(record) {}

KFR::FEATURE_CAM* QRxCAMFeature::CAMFeature() const { return as_kind<KFR::FEATURE_CAM>(Record()); }

bool QRxCAMFeature::GetLocation(GqGePoint3d& location) const {
    const auto* cam = CAMFeature();
    VEK::position found;
    if (!cam || !cam->get_location(found)) return false;
    location = qrx::to_gqge(found);
    return true;
}

// The index goes to the kernel as given, and the kernel's answer decides whether the direction is
// written.
bool QRxCAMFeature::GetDirection(GqGeVector3d& direction, std::size_t index) const {
    const auto* cam = CAMFeature();
    VEK::vector found;
    if (!cam || !cam->get_direction(found, index)) return false;
    direction = qrx::to_gqge(found);
    return true;
}

// Generates the indexed measurements. The caller's variable goes straight to the kernel, without
// the local copy that GetLocation and GetDirection use for conversion.
#define QRX_CAM_VALUE(Name, kernel)                                    \
    bool QRxCAMFeature::Name(double& value, std::size_t index) const { \
        const auto* cam = CAMFeature();                                \
        return cam && cam->kernel(value, index);                       \
    }
QRX_CAM_VALUE(GetLength, get_length)
QRX_CAM_VALUE(GetWidth, get_width)
QRX_CAM_VALUE(GetHeight, get_height)
QRX_CAM_VALUE(GetRadius, get_radius)
QRX_CAM_VALUE(GetDiameter, get_diameter)
QRX_CAM_VALUE(GetAngle, get_angle)
#undef QRX_CAM_VALUE

bool QRxCAMFeature::IsHole() const {
    // Holes take two ranges of subtypes, with the slots' 20 to 27 between them: 19 and 28 are
    // holes, 24 is a slot, 33 is neither. A missing record counts as 0, which lies outside the
    // ranges of both IsHole and IsSlot.
    const auto* cam = CAMFeature();
    const int subtype = cam ? cam->get_subtype() : 0;
    return (subtype >= 1 && subtype <= 19) || (subtype >= 28 && subtype <= 32);
}

bool QRxCAMFeature::IsSlot() const {
    const auto* cam = CAMFeature();
    const int subtype = cam ? cam->get_subtype() : 0;
    return subtype >= 20 && subtype <= 27;
}

// Generic and tunnel features add no measurements; what they offer comes from QRxFeature.
QRxGenericFeature::QRxGenericFeature(KFR::FEATURE_GENERIC* record) : QRxFeature(record) {}
QRxTunnelFeature::QRxTunnelFeature(KFR::FEATURE_TUNNEL* record) : QRxFeature(record) {}

}  // namespace QRxFeatureRecognition

QRxEKxFeatureValidator::~QRxEKxFeatureValidator() = default;

// The types are compared as a combined mask, so the order of entries does not matter: extrusion
// then revolution equals revolution then extrusion, both with two entries and mask 12. A null
// validator is never the same.
bool QRxEKxFeatureValidator::HasSameFilters(QRxEKxFeatureValidator* other) const {
    return other && other->GetFeatureInfos().size() == GetFeatureInfos().size() &&
           other->GetFeatureTypes() == GetFeatureTypes();
}

// A copy made earlier keeps its entries, since it has lists of its own. After a reset, a type can
// be given new bounds, which SetFeatureInfo otherwise ignores.
void QRxEKxFeatureValidator::Reset() {
    preserved_.clear();
    infos_.clear();
}

// The two lists are checked separately. Asking for kFillet with 1 to 5, then again with 2 to 9 and
// `preserve`, keeps the bounds 1 to 5 but still adds kFillet to the preserved types.
void QRxEKxFeatureValidator::SetFeatureInfo(EFeatureType type, double min, double max, bool preserve) {
    if (!IsTypeExists(type)) infos_.push_back(std::make_shared<FilterFeatureInfo>(type, min, max));
    if (preserve && !IsPreservedFeatureTypeExists(type)) preserved_.push_back(type);
}

// Makes an entry flagged remove-all, without bounds. If the type already has a bounded entry, that
// one stays and is not widened.
void QRxEKxFeatureValidator::SetFeatureInfo(EFeatureType type, bool preserve) {
    if (!IsTypeExists(type)) infos_.push_back(std::make_shared<FilterFeatureInfo>(type));
    if (preserve && !IsPreservedFeatureTypeExists(type)) preserved_.push_back(type);
}

// Joins the type bits: entries for 4 and 64 give 68. It reads the list through the virtual getter,
// so an override's entries count here, while FindFeatureInfo looks in this class's own list.
std::uint32_t QRxEKxFeatureValidator::GetFeatureTypes() const {
    std::uint32_t types = 0;
    for (const auto& info : GetFeatureInfos()) types |= info->Type();
    return types;
}

// The entry still belongs to the list; the pointer must not be kept past a Reset.
QRxEKxFeatureValidator::FilterFeatureInfo* QRxEKxFeatureValidator::FindFeatureInfo(EFeatureType type) const {
    const auto found = std::ranges::find_if(infos_, [&](const auto& info) { return info->Type() == type; });
    return found == infos_.end() ? nullptr : found->get();
}

bool QRxEKxFeatureValidator::IsPreservedFeatureTypeExists(EFeatureType type) const {
    return std::ranges::count(preserved_, type) > 0;
}

// A null body leaves the kernel's recogniser unset, and a later Compute then returns
// kSearchWithoutInputs.
QRxFeatureRecognizer::QRxFeatureRecognizer(const QRxBODY& body) : body_(body) {
    if (body.IsNotNULL()) kernel_ = std::make_shared<VEK::KAPI_FEATURE_RECOGNIZER>(xqrx::GetPointer(body));
}

QRxFeatureRecognizer::QRxFeatureRecognizer(const QRxFeatureRecognizer&) = default;
QRxFeatureRecognizer& QRxFeatureRecognizer::operator=(const QRxFeatureRecognizer&) = default;

// The wrappers go before the kernel's recogniser, which owns their records.
QRxFeatureRecognizer::~QRxFeatureRecognizer() { Clear(); }

// The plain pointers go before the owners they point into. Feature pointers handed out earlier
// dangle after this, unless a copy of the recogniser still shares those features.
void QRxFeatureRecognizer::Clear() {
    features_.clear();
    owned_.clear();
}

// The validator is kept as a bare pointer and used again by GetValidFeatures, so it must outlive
// this call for as long as that may be called.
HuxResult QRxFeatureRecognizer::Compute(QRxEKxFeatureValidator* validator, bool remove) {
    validator_ = validator;
    if (const HuxResult found = FindFeatures(); found.IsError()) return found;
    if (!remove) return {};
    // The whole list is gathered before anything is removed, because the test reads the features'
    // faces and removal deletes them.
    std::vector<KFR::FEATURE*> records;
    for (QRxFeature* feature : features_) {
        if (feature && IsFeatureValid(validator, feature)) records.push_back(feature->Record());
    }
    // Having nothing to remove is a success here, whereas remove_Features answers an empty list
    // with an error.
    if (records.empty()) return {};
    if (!kernel_) return kRemoveWithoutRecognizer;
    return remove_Features(records);
}

HuxResult QRxFeatureRecognizer::FindFeatures() {
    // This test comes before Clear, so a search without body or validator keeps the earlier
    // features. A search that fails in the kernel leaves none.
    if (!kernel_ || !validator_) return kSearchWithoutInputs;
    Clear();
    const std::uint32_t types = validator_->GetFeatureTypes();
    // Held until the function returns, so the search runs with the body's partition active.
    const QRxSetActivePartition active(body_);
    kernel_->set_arro_mode(arro_);
    if (seed_.IsNotNULL()) (void)kernel_->add_seed_face(xqrx::GetPointer(seed_), false);
    SetRecognizeFilter(types, validator_->IsLegacyPocket());
    VEK::vek_array<KFR::FEATURE*> records;
    if (const outcome found = kernel_->find_features(records); !found.ok())
        return qrx::result_from_outcome(found);
    owned_.reserve(records.size());
    features_.reserve(records.size());
    // The plain pointer has to be taken before the move, which empties `feature`. Space is
    // reserved beforehand, so neither push reallocates, and both lists keep the same order.
    const auto add = [&](std::shared_ptr<QRxFeature> feature) {
        features_.push_back(feature.get());
        owned_.push_back(std::move(feature));
    };
    for (KFR::FEATURE* record : records) {
        if (!record) continue;
        // The constructors are private to this class, so make_shared cannot reach them.
        switch (int(record->get_type())) {
            case 1:
                add(std::shared_ptr<QRxFeature>(new QRxBlendFeature(as_kind<KFR::FEATURE_BLEND>(record))));
                break;
            case 2:
                add(std::shared_ptr<QRxFeature>(
                    new QRxExtrusionFeature(as_kind<KFR::FEATURE_EXTRUSION>(record))));
                break;
            case 3:
                add(std::shared_ptr<QRxFeature>(
                    new QRxRevolutionFeature(as_kind<KFR::FEATURE_REVOLUTION>(record))));
                break;
            case 4:
                add(std::shared_ptr<QRxFeature>(
                    new QRxPocketProtrusionFeature(as_kind<KFR::FEATURE_POCKET_PROTRUSION>(record))));
                break;
            case 5:
                add(std::shared_ptr<QRxFeature>(new QRxCAMFeature(as_kind<KFR::FEATURE_CAM>(record))));
                break;
            case 6:
                add(std::shared_ptr<QRxFeature>(new QRxSweepFeature(as_kind<KFR::FEATURE_SWEEP>(record))));
                break;
            case 7:
                add(std::shared_ptr<QRxFeature>(
                    new QRxRadialHoleFeature(as_kind<KFR::FEATURE_RADIAL_HOLE>(record))));
                break;
            case 8:
                add(std::shared_ptr<QRxFeature>(
                    new QRxGenericFeature(as_kind<KFR::FEATURE_GENERIC>(record))));
                break;
            case 9:
                add(std::shared_ptr<QRxFeature>(new QRxTunnelFeature(as_kind<KFR::FEATURE_TUNNEL>(record))));
                break;
            // A record of an unlisted type is dropped without an error, so there can be fewer
            // features than records.
            default:
                break;
        }
    }
    return {};
}

// Translates the request bits into the kernel's filter. Extrusions, revolutions, sweeps and
// generic features are looked for only where they remove material.
void QRxFeatureRecognizer::SetRecognizeFilter(std::uint32_t types, bool legacyPocket) {
    KFR::feature_recognition_filter filter;
    constexpr auto kRemoves = KFR::change_type::kRemovesMaterial;
    const auto has = [&](std::uint32_t bit) { return (types & bit) != 0; };
    filter.set_recognize_blends(has(kFillet));
    filter.set_recognize_chamfers(has(kChamfer));
    filter.set_recognize_extrusions(has(kExtrusion), kRemoves);
    filter.set_recognize_revolutions(has(kRevolution), kRemoves);
    filter.set_recognize_sweeps(has(kSweep), kRemoves);
    filter.set_recognize_generic(has(kGeneric), kRemoves);
    filter.set_recognize_radial_holes(has(kRadialHole));
    // Reads the request bit 0x800. Bit 256 is what such a feature reports, and asking for it alone
    // switches nothing on here.
    filter.set_recognize_cam_features(has(kCAMRequest));
    filter.set_recognize_tunnels(has(kTunnel));
    // Legacy mode looks at 16 alone and ignores 0x400. Otherwise the two bits combine: 16 finds
    // what removes material, 0x400 what adds it, 0x410 both, and neither bit switches the search
    // off.
    if (legacyPocket) {
        filter.set_recognize_pocket_protrusions(has(kPocketProtrusion), kRemoves);
    } else if (has(kPocketProtrusion)) {
        filter.set_recognize_pocket_protrusions(
            true, has(kProtrusionRequest) ? KFR::change_type::kEither : kRemoves);
    } else if (has(kProtrusionRequest)) {
        filter.set_recognize_pocket_protrusions(true, KFR::change_type::kAddsMaterial);
    } else {
        filter.set_recognize_pocket_protrusions(false, KFR::change_type::kEither);
    }
    kernel_->set_recognition_filter(filter);
}

// Preserved faces outrank the validator: one such face among the feature's faces rejects it, and
// the validator is not asked.
bool QRxFeatureRecognizer::IsFeatureValid(QRxEKxFeatureValidator* validator, QRxFeature* feature) {
    if (!validator || !feature) return false;
    if (!preserveFaces_.empty() && feature->Record()) {
        VEK::vek_array<VEK::FACE*> faces;
        feature->Record()->get_faces(faces);
        // Preserved faces are stored as handles, so each kernel face is wrapped before it is
        // compared.
        const auto preserved = [&](VEK::FACE* face) {
            return face && std::ranges::count(preserveFaces_, QRxFACE(xqrx::MakeCurrency(face))) > 0;
        };
        if (std::ranges::any_of(faces, preserved)) return false;
    }
    return validator->IsValid(feature);
}

// Appends to the caller's list and tests afresh at each call, so faces preserved since the search
// count too. Before the first Compute there is no validator and nothing is added.
void QRxFeatureRecognizer::GetValidFeatures(std::vector<QRxFeature*>& features) {
    features.reserve(features.size() + features_.size());
    for (QRxFeature* feature : features_) {
        if (feature && IsFeatureValid(validator_, feature)) features.push_back(feature);
    }
}

// Faces add up over calls. A duplicate changes no result, as one match is enough.
void QRxFeatureRecognizer::AddPreserveFaces(const ObeVector<QRxFACE>& faces) {
    preserveFaces_.insert(preserveFaces_.end(), faces.begin(), faces.end());
}

// The wrappers stay in the recogniser's list afterwards; HasBeenRemoved tells which features are
// gone.
HuxResult QRxFeatureRecognizer::remove_Features(std::vector<KFR::FEATURE*>& records) {
    if (records.empty() || !kernel_) return kRemoveWithoutRecognizer;
    const QRxSetActivePartition active(body_);
    const outcome removed = kernel_->remove_features(int(records.size()), records.data(), nullptr, false);
    if (!removed.ok()) return qrx::result_from_outcome(removed);
    // Repair follows a successful removal only. Its result is the one returned, so an error from
    // here can mean that the features are already off the body.
    return qrx::result_from_outcome(kernel_->repair_after_feature_removal());
}
