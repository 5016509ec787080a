/*
 * Holds the mass properties of a body with a mask of those that are available, and calculates just
 * what a request still lacks. Calculate first clears the flags of values that are too coarse,
 * widens what is missing to its prerequisites, then runs CalculateSolid and CalculateArea, and on
 * failure falls back to Invalidate. Values with the state Override outlive a calculation. A state
 * can also be rescaled to a new density, added to another or moved, and the mask tells which
 * fields take part.
 */
#include "qrx/analysis/mass/massPropState.h"

#include "platform/host/legacyMassProperties.h"
#include "platform/hux/messages.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/entity.h"
#include "qrx/analysis/mass/massProp.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/analysis/mesh/meshUtil.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"

using namespace MPFLAGS;

namespace {

constexpr unsigned kAmounts = Volume | Mass;
constexpr unsigned kCentres = CenterOfVolume | CenterOfMass;
constexpr unsigned kOfSolid = kAmounts | kCentres | Inertia;
constexpr unsigned kOfHost = CosmeticProps | QTYOverrides;

// An absolute difference: masses of 1e-9 and 5e-9 count as equal.
constexpr double kSameNumber = 1e-8;

/// Each property of the solid brings the simpler ones with it, and outdates those of the host.
unsigned with_implied(unsigned needed) {
    // The order matters, as each test relies on the bits added above it. Inertia alone, 0x10,
    // grows to 0x1C, then 0x1F and at last 0xDF.
    if (needed & Inertia) needed |= kCentres;
    if (needed & kCentres) needed |= kCentres | kAmounts;
    if (needed & kAmounts) needed |= kAmounts | kOfHost;
    return needed;
}

/// Nothing can improve on the best, so that is recorded as meeting its request.
double recorded(double achieved, double requested) { return requested <= 0 ? requested : achieved; }

double positive_or_one(double value) { return value > 0 ? value : 1; }

// Weights of 1 at x = 0 and 3 at x = 4 give x = 3. Where the weights add up to 0 or less, the
// divisor is 1 instead.
GqGePoint3d weighted_mean(const GqGePoint3d& a, double weightOfA, const GqGePoint3d& b, double weightOfB) {
    return (a * weightOfA + b.asVector() * weightOfB) / positive_or_one(weightOfA + weightOfB);
}

MassVolState state_of_sum(MassVolState a, MassVolState b) {
    return IsOverridden(a) || IsOverridden(b) ? CalcbasedOverride : a;
}

}  // namespace

QRxMassPropState::QRxMassPropState(ObeRef<QRxMassProp> properties) {
    if (const QRxMassProp* source = properties.Get()) Initialize(source->GetState());
}

void QRxMassPropState::SetVolume(double volume, double volumePrecision, double areaPrecision) {
    SetFlag(true, Volume);
    volume_ = volume;
    volume_precision_ = volumePrecision;
    area_precision_ = areaPrecision;
    volume_state_ = Override;
}

void QRxMassPropState::SetMass(double mass) {
    SetFlag(true, Mass);
    mass_ = mass;
    mass_state_ = Override;
}

void QRxMassPropState::SetCosmeticProperties(double mass, double volume, double area) {
    SetFlag(true, CosmeticProps);
    cosmetic_ = {mass, volume, area};
}

void QRxMassPropState::SetQTYProperties(double mass, double volume, double area) {
    SetFlag(true, QTYOverrides);
    qty_ = {mass, volume, area};
}

void QRxMassPropState::ClearOverrides(bool mass, bool volume) {
    if (mass) mass_state_ = Calculated;
    if (volume) volume_state_ = Calculated;
    // Without its flag the value counts as missing, so the next calculation that wants it makes it
    // anew.
    SetFlag(false, (mass ? Mass : 0) | (volume ? Volume : 0));
}

bool QRxMassPropState::HasNegligibleDensity() const { return std::abs(density_) <= qrx::get_resabs(); }

// Rescales what depends on density without asking the kernel; an overridden mass stays. density_
// changes last, because the steps before it need the old one: a calculated mass of 10 at density 2
// becomes 15 at density 3.
void QRxMassPropState::SetDensity(double density) {
    if (density == density_) return;
    const auto scale = [&](double& mass, double volume) {
        mass = (HasNegligibleDensity() ? volume : mass / density_) * density;
    };
    if (mass_state_ == Calculated) scale(mass_, volume_);
    if (AreCosmeticPropsAvailable()) scale(cosmetic_.mass, cosmetic_.volume);
    if (AreQTYOverridesAvailable()) scale(qty_.mass, qty_.volume);
    // The kept inertia has the old density as a factor, so it cannot be rescaled from next to
    // nothing.
    if (HasNegligibleDensity()) SetFlag(false, Inertia);
    if (IsInertiaAvailable()) inertia_ *= density / density_;
    density_ = density;
}

void QRxMassPropState::Invalidate() {
    mask_ = (mass_state_ == Override ? Mass : 0) | (volume_state_ == Override ? Volume : 0);
    if (IsInvalid()) volume_precision_ = area_precision_ = kNotCalculated;
}

bool QRxMassPropState::IsMassOverrideAvailable(const QRxMassPropRequestor& request) const {
    return request.GetMassReqFlag() == AcceptOverride && mass_state_ == Override;
}

bool QRxMassPropState::IsVolumeOverrideAvailable(const QRxMassPropRequestor& request) const {
    return request.GetVolumeReqFlag() == AcceptOverride && volume_state_ == Override;
}

bool QRxMassPropState::IsMassVolOverrideAvailable(const QRxMassPropRequestor& request) const {
    // Flags of the host do not count. A request for Volume and Mass with just the mass overridden
    // leaves 0x3 & ~0x2 = 0x1, so the answer is no, as it is for an empty request.
    const unsigned wanted = request.GetFlags() & ~kOfHost;
    const unsigned overridden =
        (IsMassOverrideAvailable(request) ? Mass : 0) | (IsVolumeOverrideAvailable(request) ? Volume : 0);
    return wanted != 0 && (wanted & ~overridden) == 0;
}

bool QRxMassPropState::RecalcRequired(const QRxMassPropRequestor& request) const {
    const unsigned wanted = request.GetFlags();
    if (Available(Final)) return false;
    if (!PrereqsAvailable(wanted)) return true;
    // Accepted overrides are taken as they are, so this comes before the precision test.
    if (IsMassVolOverrideAvailable(request)) return false;
    if (!PrereqsAvailable(kAmounts)) return true;
    // A larger number is coarser: a kept 0.01 does not serve a request for 0.001. Host values are
    // held to both precisions.
    return ((wanted & (kOfSolid | kOfHost)) && volume_precision_ > request.GetVolumePrecision()) ||
           ((wanted & (SurfaceArea | kOfHost)) && area_precision_ > request.GetAreaPrecision());
}

bool QRxMassPropState::RecalcRequired(const QRxMassPropRequestor& request, double density) const {
    return density == density_ ? RecalcRequired(request) : !IsMassVolOverrideAvailable(request);
}

void QRxMassPropState::CalculateForNullBody(double density) {
    // Leaves just the flags of overridden values, so the two tests below spare those and zero the
    // rest.
    Invalidate();
    if (!IsMassAvailable()) mass_ = cosmetic_.mass = qty_.mass = 0;
    if (!IsVolumeAvailable()) volume_ = cosmetic_.volume = qty_.volume = 0;
    area_ = cosmetic_.area = qty_.area = 0;
    volume_precision_ = area_precision_ = 0;
    density_ = density;
    mask_ = kAmounts | SurfaceArea | Final;
}

/// `precision` comes as the request, and leaves as what was achieved.
bool QRxMassPropState::CalculateSolid(const QRxBODY& body, unsigned needed, double& precision) {
    double volume = 0;
    // For other bodies the volume and the calculated mass are 0 and marked available, and there is
    // no inertia.
    if (VEK::KAPI_QUERY::is_mixed_body(xqrx::GetPointer(QRxENTITY(body))) || qrx::is_ClosedSolidBody(body)) {
        const int level = needed & Inertia    ? qrx::kAllMassProperties
                          : needed & kCentres ? qrx::kVolumeAndCentre
                                              : qrx::kVolumeOnly;
        double principal[3], moments[3], products[3], achieved = 0;
        GqGeVector3d axes[3];
        if (!qrx::body_mass_pr(body, level, precision, volume, centre_of_volume_, principal, moments,
                               products, axes, achieved)
                 .IsOk())
            return false;
        // A request for 0 is recorded as 0 even if 1e-6 was achieved; otherwise the same request
        // would find the result too coarse and calculate again.
        precision = recorded(achieved, precision);
        // Scaled by density_, which Calculate has therefore set before.
        if (needed & Inertia) inertia_ = QRxInertiaTensor(moments, products) * density_;
        SetFlag(true, needed & kOfSolid);
    } else {
        SetFlag(false, Inertia);
        SetFlag(true, kAmounts);
    }
    if (volume_state_ == Calculated) volume_ = volume;
    // Uses the calculated volume and not volume_, so an overridden volume leaves the calculated
    // mass alone.
    if (mass_state_ == Calculated) mass_ = volume * density_;
    if (IsCenterOfMassAvailable()) centre_of_mass_ = centre_of_volume_;
    return true;
}

bool QRxMassPropState::CalculateArea(const QRxBODY& body, double precision) {
    ObeVector<QRxLUMP> lumps;
    qrx::get_all_lumps(body, lumps);
    double area = 0, achieved = 0;
    if (!lumps.empty() && !qrx::entity_area(body, precision, area, achieved).IsOk()) return false;
    area_ = area;
    area_precision_ = recorded(achieved, precision);
    SetFlag(true, SurfaceArea);
    return true;
}

void QRxMassPropState::Calculate(const QRxBODY& body, double density, const QRxMassPropRequestor& request) {
    if (body.IsNULL()) return CalculateForNullBody(density);
    // A deleted body has no properties, not those of nothing: it fails as a kernel computation does.
    if (!xqrx::GetPointer(QRxENTITY(body))->alive()) return Invalidate();
    if (density != density_) {
        // Asks the RecalcRequired that ignores density, since the other would count the change
        // itself as a need. A negligible old density goes the long way, as inertia cannot be
        // rescaled from it.
        if (!HasNegligibleDensity() && !RecalcRequired(request)) return SetDensity(density);
        Invalidate();
        density_ = density;
    }
    // Without their flags, values that are too coarse count as missing in the next step.
    // Overridden numbers still survive, as CalculateSolid checks their state.
    if (volume_precision_ > request.GetVolumePrecision()) SetFlag(false, kOfSolid | kOfHost);
    if (area_precision_ > request.GetAreaPrecision()) SetFlag(false, SurfaceArea | kOfHost);
    const unsigned needed = with_implied(request.GetFlags() & ~mask_ & ~kOfHost);
    // Has to be asked before the calculation sets flags. with_implied has put the host flags into
    // needed, so host values do not count as kept.
    const bool keepsSome = Available(~needed);

    HuxResultMessageParent messages;
    double precision = request.GetVolumePrecision();
    if (((needed & kOfSolid) && !CalculateSolid(body, needed, precision)) ||
        ((needed & (kOfSolid | SurfaceArea)) && !CalculateArea(body, request.GetAreaPrecision()))) {
        Invalidate();
        return messages.AbortMessages();
    }
    // With values kept, a finer precision from before must not give way to a coarser request:
    // 0.001 stays when 0.01 is asked.
    volume_precision_ = keepsSome ? std::min(precision, volume_precision_) : precision;
}

void QRxMassPropState::Calculate(const QRxMeshData& mesh, double, const QRxMassPropRequestor&) {
    PSC::CONTEXT* context = nullptr;
    if (!QRxMeshUtil::CreateMeshContext(context)) return;
    QRxMeshUtil::EnableHistory(context, false);
    PSC::MESH* made = nullptr;
    // If no mesh can be made, the fields keep their values, but the context still has to be
    // deleted.
    if (QRxMeshUtil::CreateMesh(context, mesh.GetVertices(), mesh.GetTriangleIndices(), made)) {
        area_ = QRxMeshUtil::GetArea(made);
        volume_ = QRxMeshUtil::GetVolume(made);
        centre_of_volume_ = centre_of_mass_ = QRxMeshUtil::GetCentreOfGravity(made);
    }
    QRxMeshUtil::DeleteMeshContext(context);
}

/// This is a copy of `a` so far.
void QRxMassPropState::AddSolid(const QRxMassPropState& a, const QRxMassPropState& b) {
    if (!b.PrereqsAvailable(kAmounts)) return;
    // The weights come from `a`, since the members of this object change on the way. Volumes 1 and
    // 3 with precisions 0.01 and 0.002 give (0.01 + 0.006) / 4 = 0.004.
    if (a.PrereqsAvailable(kAmounts)) {
        volume_ += b.volume_;
        mass_ += b.mass_;
        if (volume_ > 0)
            volume_precision_ = (a.volume_precision_ * a.volume_ + b.volume_precision_ * b.volume_) / volume_;
    } else {
        std::tie(volume_, mass_, volume_precision_) = std::tie(b.volume_, b.mass_, b.volume_precision_);
    }

    if (!b.PrereqsAvailable(kCentres)) return;
    // `a` needs its amounts as weights and its centres as points; if either is missing, the
    // centres of `b` are taken.
    const bool bothHaveCentres = a.PrereqsAvailable(kAmounts | kCentres);
    centre_of_volume_ = bothHaveCentres
                            ? weighted_mean(a.centre_of_volume_, a.volume_, b.centre_of_volume_, b.volume_)
                            : b.centre_of_volume_;
    centre_of_mass_ = bothHaveCentres ? weighted_mean(a.centre_of_mass_, a.mass_, b.centre_of_mass_, b.mass_)
                                      : b.centre_of_mass_;
    if (b.IsInertiaAvailable())
        inertia_ = a.PrereqsAvailable(kOfSolid) ? a.inertia_ + b.inertia_ : b.inertia_;
}

QRxMassPropState QRxMassPropState::operator+(const QRxMassPropState& other) const {
    QRxMassPropState sum = *this;
    // A property counts as available when either side has it; one invalid side makes the whole sum
    // invalid.
    sum.mask_ = IsInvalid() || other.IsInvalid() ? 0 : mask_ | other.mask_;
    if (sum.IsInvalid()) return sum;
    sum.AddSolid(*this, other);
    if (other.IsSurfaceAreaAvailable() && IsSurfaceAreaAvailable()) {
        sum.area_ += other.area_;
        sum.area_precision_ =
            (area_precision_ * area_ + other.area_precision_ * other.area_) / positive_or_one(sum.area_);
    } else if (other.IsSurfaceAreaAvailable()) {
        sum.area_ = other.area_;
        sum.area_precision_ = other.area_precision_;
    }
    sum.mass_state_ = state_of_sum(mass_state_, other.mass_state_);
    sum.volume_state_ = state_of_sum(volume_state_, other.volume_state_);
    sum.cosmetic_ = cosmetic_ + other.cosmetic_;
    sum.qty_ = qty_ + other.qty_;
    return sum;
}

QRxMassPropState& QRxMassPropState::operator+=(const QRxMassPropState& other) {
    // Lets a running sum begin with an empty state, which plain + would keep invalid.
    return *this = IsInvalid() ? other : *this + other;
}

QRxMassPropState& QRxMassPropState::TransformBy(const GqGeMatrix3d& motion) {
    // Comes before the centres move, because the tensor needs the old centre. Without mass and
    // centre it cannot follow the motion and is dropped.
    if (PrereqsAvailable(Inertia | Mass | CenterOfMass))
        inertia_.TransformBy(motion, centre_of_mass_, mass_);
    else
        SetFlag(false, Inertia);
    if (IsCenterOfMassAvailable()) centre_of_mass_ = motion * centre_of_mass_;
    if (IsCenterOfVolumeAvailable()) centre_of_volume_ = motion * centre_of_volume_;
    return *this;
}

// operator== compares these with a tolerance, so a new number has to be listed here to take part.
// Mask, states and centres are compared there directly.
std::array<double, 18> QRxMassPropState::Numbers() const {
    const auto [xx, yy, zz, yz, xz, xy] = inertia_.GetElements();
    return {volume_,
            mass_,
            xx,
            yy,
            zz,
            yz,
            xz,
            xy,
            area_,
            volume_precision_,
            area_precision_,
            density_,
            cosmetic_.mass,
            cosmetic_.volume,
            cosmetic_.area,
            qty_.mass,
            qty_.volume,
            qty_.area};
}

bool QRxMassPropState::operator==(const QRxMassPropState& other) const {
    if (this == &other) return true;
    return mask_ == other.mask_ && mass_state_ == other.mass_state_ && volume_state_ == other.volume_state_ &&
           centre_of_volume_ == other.centre_of_volume_ && centre_of_mass_ == other.centre_of_mass_ &&
           std::ranges::equal(Numbers(), other.Numbers(),
                              [](double a, double b) { return std::abs(a - b) < kSameNumber; });
}

void QRxMassPropState::Migrate(const PLxMassPropState& legacy) {
    volume_ = legacy.volume;
    mass_ = legacy.mass;
    centre_of_volume_ = legacy.centre_of_volume;
    centre_of_mass_ = legacy.centre_of_mass;
    inertia_.GetElements() = std::to_array(legacy.inertia);
    area_ = legacy.area;
    volume_precision_ = legacy.volume_precision;
    area_precision_ = legacy.area_precision;
    mask_ = legacy.mask;
    density_ = legacy.density;
    mass_state_ = static_cast<MassVolState>(legacy.mass_state);
    volume_state_ = static_cast<MassVolState>(legacy.volume_state);
    cosmetic_ = {legacy.cosmetic_mass, legacy.cosmetic_volume, legacy.cosmetic_area};
    // Nothing is read for qty_, so amounts held from before must not remain.
    qty_ = {};
}
