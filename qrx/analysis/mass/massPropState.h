#pragma once

#include <limits>

#include "platform/obe/ref.h"
#include "qrx/analysis/mass/inertiaTensor.h"
#include "qrx/analysis/mass/massPropRequestor.h"
#include "qrx/session/handles.h"

class QRxMassProp;
class QRxMeshData;
struct PLxMassPropState;

/// The mass properties of a body, with a mask of those that are valid. The inertia is about the origin, and
/// weighted by the density.
class QRxMassPropState {
public:
    QRxMassPropState() = default;
    /// The default state for a reference that reaches nothing.
    QRxMassPropState(ObeRef<QRxMassProp> properties);

    std::uint16_t GetMask() const { return mask_; }
    void SetFlag(bool on, unsigned bits) { mask_ = on ? mask_ | bits : mask_ & ~bits; }
    bool IsInvalid() const { return mask_ == 0; }
    bool IsVolumeAvailable() const { return Available(MPFLAGS::Volume); }
    bool IsMassAvailable() const { return Available(MPFLAGS::Mass); }
    bool IsCenterOfVolumeAvailable() const { return Available(MPFLAGS::CenterOfVolume); }
    bool IsCenterOfMassAvailable() const { return Available(MPFLAGS::CenterOfMass); }
    bool IsInertiaAvailable() const { return Available(MPFLAGS::Inertia); }
    bool IsSurfaceAreaAvailable() const { return Available(MPFLAGS::SurfaceArea); }
    bool AreCosmeticPropsAvailable() const { return Available(MPFLAGS::CosmeticProps); }
    bool AreQTYOverridesAvailable() const { return Available(MPFLAGS::QTYOverrides); }

    double GetVolume() const { return volume_; }
    double GetMass() const { return mass_; }
    GqGePoint3d GetCenterOfVolume() const { return centre_of_volume_; }
    GqGePoint3d GetCenterOfMass() const { return centre_of_mass_; }
    const QRxInertiaTensor& GetInertia() const { return inertia_; }
    QRxInertiaTensor& GetInertia() { return inertia_; }
    double GetSurfaceArea() const { return area_; }
    /// Both are the largest double before a calculation, and 0 after one for the best precision.
    double GetVolumePrecision() const { return volume_precision_; }
    double GetAreaPrecision() const { return area_precision_; }
    double GetDensity() const { return density_; }
    MPFLAGS::MassVolState GetMassState() const { return mass_state_; }
    MPFLAGS::MassVolState GetVolumeState() const { return volume_state_; }
    double GetCosmeticMass() const { return cosmetic_.mass; }
    double GetCosmeticVolume() const { return cosmetic_.volume; }
    double GetCosmeticArea() const { return cosmetic_.area; }
    double GetQTYMass() const { return qty_.mass; }
    double GetQTYVolume() const { return qty_.volume; }
    double GetQTYArea() const { return qty_.area; }

    // The host's own values, which become available. Calculations keep an overridden volume or mass.
    void SetVolume(double volume, double volumePrecision, double areaPrecision);
    void SetMass(double mass);
    void SetCosmeticProperties(double mass, double volume, double area);
    void SetQTYProperties(double mass, double volume, double area);
    void ClearOverrides(bool mass, bool volume);

    // These change nothing else.
    void SetSurfaceArea(double area) { area_ = area; }
    void SetQTYMass(double mass) { qty_.mass = mass; }
    void SetQTYVolume(double volume) { qty_.volume = volume; }
    void SetMassState(MPFLAGS::MassVolState state) { mass_state_ = state; }
    void SetVolumeState(MPFLAGS::MassVolState state) { volume_state_ = state; }
    void ResetDensity(double density) { density_ = density; }

    /// Scales the masses and the inertia. From a negligible density the inertia cannot be scaled, and is
    /// dropped.
    void SetDensity(double density);

    /// Drops all but an overridden volume or mass.
    void Invalidate();
    void InvalidateMass() { SetFlag(false, MPFLAGS::Mass); }
    void InvalidateVolume() { SetFlag(false, MPFLAGS::Volume); }
    void InvalidateCosmeticProperties() { SetFlag(false, MPFLAGS::CosmeticProps); }
    void InvalidateQTYProperties() { SetFlag(false, MPFLAGS::QTYOverrides); }

    bool RecalcRequired(const QRxMassPropRequestor& request, double density) const;
    /// Calculates what is requested and not yet available. What is not a closed solid has no volume, centre
    /// or inertia. A failure, or a deleted body, invalidates the state.
    void Calculate(const QRxBODY& body, double density, const QRxMassPropRequestor& request);
    /// Sets only the area, the volume and the centres, and not their bits; nothing for a mesh that is not
    /// valid.
    void Calculate(const QRxMeshData& mesh, double density, const QRxMassPropRequestor& request);

    /// The properties of both bodies together; invalid if either is.
    QRxMassPropState operator+(const QRxMassPropState& other) const;
    /// An invalid state becomes `other`.
    QRxMassPropState& operator+=(const QRxMassPropState& other);
    /// For a rigid motion.
    QRxMassPropState& TransformBy(const GqGeMatrix3d& motion);
    /// Numbers are equal within 1e-8.
    bool operator==(const QRxMassPropState& other) const;

    void Migrate(const PLxMassPropState& legacy);

protected:
    void Initialize(const QRxMassPropState& other) { *this = other; }
    /// Any of the bits, and all of them.
    bool Available(unsigned bits) const { return (mask_ & bits) != 0; }
    bool PrereqsAvailable(unsigned bits) const { return (mask_ & bits) == bits; }

    bool RecalcRequired(const QRxMassPropRequestor& request) const;
    bool IsMassOverrideAvailable(const QRxMassPropRequestor& request) const;
    bool IsVolumeOverrideAvailable(const QRxMassPropRequestor& request) const;
    /// Whether overrides that the request accepts answer all of it.
    bool IsMassVolOverrideAvailable(const QRxMassPropRequestor& request) const;

private:
    friend class QRxMassProp;

    static constexpr double kNotCalculated = std::numeric_limits<double>::max();

    struct Amounts {
        double mass = 0;
        double volume = 0;
        double area = 0;

        Amounts operator+(const Amounts& other) const {
            return {mass + other.mass, volume + other.volume, area + other.area};
        }
    };

    bool HasNegligibleDensity() const;
    void CalculateForNullBody(double density);
    bool CalculateSolid(const QRxBODY& body, unsigned needed, double& precision);
    bool CalculateArea(const QRxBODY& body, double precision);
    void AddSolid(const QRxMassPropState& a, const QRxMassPropState& b);
    std::array<double, 18> Numbers() const;

    double volume_ = 0;
    double mass_ = 0;
    GqGePoint3d centre_of_volume_;
    GqGePoint3d centre_of_mass_;
    QRxInertiaTensor inertia_;
    double area_ = 0;
    double volume_precision_ = kNotCalculated;
    double area_precision_ = kNotCalculated;
    std::uint16_t mask_ = 0;
    double density_ = 1;
    MPFLAGS::MassVolState mass_state_ = MPFLAGS::Calculated;
    MPFLAGS::MassVolState volume_state_ = MPFLAGS::Calculated;
    Amounts cosmetic_;
    Amounts qty_;
};
