/*
 * Fills in a request for mass properties and turns a named accuracy into a relative precision.
 */
#include "qrx/analysis/mass/massPropRequestor.h"

// The flags are cut to 16 bits, the width of Property; no argument is checked.
QRxMassPropRequestor::QRxMassPropRequestor(unsigned flags, double volumePrecision, double areaPrecision,
                                           bool trialCalculation, double trialDensity,
                                           MPFLAGS::RequestorFlags massRequest, double trialMass,
                                           MPFLAGS::RequestorFlags volumeRequest, double trialVolume,
                                           bool cacheResults, MPFLAGS::CalculationMethodEnum method)
    : volume_precision_(volumePrecision),
      area_precision_(areaPrecision),
      trial_density_(trialDensity),
      trial_mass_(trialMass),
      trial_volume_(trialVolume),
      method_(method),
      mass_request_(massRequest),
      volume_request_(volumeRequest),
      flags_(static_cast<std::uint16_t>(flags)),
      is_trial_(trialCalculation),
      cache_results_(cacheResults) {}

double QRxMassPropRequestor::GetReqAccuracy(AccuracyEnum accuracy) {
    // Indexed by the enum, so the order must follow it: Medium, 2, gives 0.005. An unknown value
    // gives the same 0 as Best.
    constexpr std::array kAccuracies = {0.0, 0.01, 0.005, 0.001, 0.0001};
    return accuracy >= 0 && accuracy < std::ssize(kAccuracies) ? kAccuracies[accuracy] : 0;
}

// The trial density and the trial flag stay as they are.
void QRxMassPropRequestor::ClearAllTrials() {
    mass_request_ = volume_request_ = MPFLAGS::Calculate;
    trial_mass_ = trial_volume_ = 0;
}
