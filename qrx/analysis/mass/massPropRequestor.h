#pragma once

#include <cstdint>

namespace MPFLAGS {

/// The bits of a request, and of what a state has available.
enum Property : std::uint16_t {
    Volume = 0x1,
    Mass = 0x2,
    CenterOfVolume = 0x4,
    CenterOfMass = 0x8,
    Inertia = 0x10,
    SurfaceArea = 0x20,
    CosmeticProps = 0x40,
    QTYOverrides = 0x80,
    /// The state is that of a null body, and never needs calculating again.
    Final = 0x100,
    /// Old records have it set without a meaning.
    Obsolete = 0x200,
};

enum MassVolState : std::int32_t {
    Calculated = 1,
    /// The host has set the value.
    Override = 2,
    /// A sum with an overridden part.
    CalcbasedOverride = 3,
};

constexpr bool IsOverridden(MassVolState state) { return state == Override || state == CalcbasedOverride; }

enum RequestorFlags : std::int32_t { Calculate = 1, AcceptOverride = 2 };

/// The host's own; the library only keeps it.
enum CalculationMethodEnum : std::int32_t { DefaultMethod = 1 };

enum AccuracyEnum : std::int32_t { Best = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4 };

}  // namespace MPFLAGS

/// Which mass properties the host wants, and how accurately. Precisions are relative, and 0 asks for the
/// best. The trial values, the method and the caching flag are kept for the host.
class QRxMassPropRequestor {
public:
    using AccuracyEnum = MPFLAGS::AccuracyEnum;

    QRxMassPropRequestor(unsigned flags = 0, double volumePrecision = 0.01, double areaPrecision = 0.01,
                         bool trialCalculation = false, double trialDensity = 1,
                         MPFLAGS::RequestorFlags massRequest = MPFLAGS::Calculate, double trialMass = 0,
                         MPFLAGS::RequestorFlags volumeRequest = MPFLAGS::Calculate, double trialVolume = 0,
                         bool cacheResults = true,
                         MPFLAGS::CalculationMethodEnum method = MPFLAGS::DefaultMethod);

    /// 0 for an unknown one.
    static double GetReqAccuracy(AccuracyEnum accuracy);

    std::uint16_t GetFlags() const { return flags_; }
    void RequestVolume(bool on) { SetFlag(on, MPFLAGS::Volume); }
    void RequestMass(bool on) { SetFlag(on, MPFLAGS::Mass); }
    void RequestCenterOfVolume(bool on) { SetFlag(on, MPFLAGS::CenterOfVolume); }
    void RequestCenterOfMass(bool on) { SetFlag(on, MPFLAGS::CenterOfMass); }
    void RequestInertia(bool on) { SetFlag(on, MPFLAGS::Inertia); }
    void RequestSurfaceArea(bool on) { SetFlag(on, MPFLAGS::SurfaceArea); }
    void RequestCosmeticProps(bool on) { SetFlag(on, MPFLAGS::CosmeticProps); }
    void RequestQTYOverrides(bool on) { SetFlag(on, MPFLAGS::QTYOverrides); }

    double GetVolumePrecision() const { return volume_precision_; }
    void SetVolumePrecision(double precision) { volume_precision_ = precision; }
    double GetAreaPrecision() const { return area_precision_; }
    void SetAreaPrecision(double precision) { area_precision_ = precision; }
    double GetTrialDensity() const { return trial_density_; }
    void SetTrialDensity(double density) { trial_density_ = density; }
    double GetTrialMass() const { return trial_mass_; }
    void SetTrialMass(double mass) { trial_mass_ = mass; }
    double GetTrialVolume() const { return trial_volume_; }
    void SetTrialVolume(double volume) { trial_volume_ = volume; }
    MPFLAGS::CalculationMethodEnum GetMassCalcMethod() const { return method_; }
    void SetMassCalcMethod(MPFLAGS::CalculationMethodEnum method) { method_ = method; }
    MPFLAGS::RequestorFlags GetMassReqFlag() const { return mass_request_; }
    void SetMassReqFlag(MPFLAGS::RequestorFlags request) { mass_request_ = request; }
    MPFLAGS::RequestorFlags GetVolumeReqFlag() const { return volume_request_; }
    void SetVolumeReqFlag(MPFLAGS::RequestorFlags request) { volume_request_ = request; }
    bool GetCacheResultsFlag() const { return cache_results_; }
    void SetCacheResultsFlag(bool on) { cache_results_ = on; }
    /// A trial does not mark the document as changed.
    bool IsTrialCalculation() const { return is_trial_; }
    void SetTrialCalculation(bool on) { is_trial_ = on; }

    /// Asks for mass and volume to be calculated, and drops their trial values.
    void ClearAllTrials();

protected:
    void SetFlag(bool on, unsigned bits) { flags_ = on ? flags_ | bits : flags_ & ~bits; }

private:
    double volume_precision_;
    double area_precision_;
    double trial_density_;
    double trial_mass_;
    double trial_volume_;
    MPFLAGS::CalculationMethodEnum method_;
    MPFLAGS::RequestorFlags mass_request_;
    MPFLAGS::RequestorFlags volume_request_;
    std::uint16_t flags_;
    bool is_trial_;
    bool cache_results_;
};
