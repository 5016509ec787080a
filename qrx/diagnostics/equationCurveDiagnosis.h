/*
 * Describes a failed equation curve for display: the curve, which the diagnosis owns, the kind of
 * error and two places, each with an index and a parameter range. The probe that shows it is
 * shared by the whole class and set through SetProbe.
 */
#pragma once

#include <array>

#include "qrx/diagnostics/diagnosis.h"

/// What is wrong with a curve that was given by equations.
class QRxDiagEquationCurveFailed : public QRxResultDiagnosis<HuxDiagnosis> {
public:
    // The value is part of what Save writes, so renumbering would change the meaning of stored
    // diagnoses.
    enum ErrorType : std::uint32_t {
        kIrregular = 0,
        kDiscontinuous = 1,
        kSelfIntersecting = 2,
        kNothingToShow = 3
    };
    // Both places of a default-made diagnosis have this index, whereas a Place made by itself
    // starts at 0.
    static constexpr std::int32_t kNoIndex = -1;

    /// One of the two places on the curve that the error is about.
    struct Place {
        std::int32_t index = 0;
        /// The range of parameters.
        double lower = 0.0;
        double upper = 0.0;
    };

    QRxDiagEquationCurveFailed() : places_{{{kNoIndex}, {kNoIndex}}}, type_(kNothingToShow) {}
    // Until Load fills them, the indices are 0 and the type is kIrregular, from the members' own
    // initialisers.
    explicit QRxDiagEquationCurveFailed(const ObeStream* stream) : QRxResultDiagnosis(stream) {}
    /// Takes over the curve, which may be null.
    QRxDiagEquationCurveFailed(GqGeCurve3d* curve, ErrorType type, std::int32_t firstIndex,
                               std::int32_t secondIndex, double firstLower, double firstUpper,
                               double secondLower, double secondUpper);
    QRxDiagEquationCurveFailed(const QRxDiagEquationCurveFailed&) = delete;
    QRxDiagEquationCurveFailed& operator=(const QRxDiagEquationCurveFailed&) = delete;
    ~QRxDiagEquationCurveFailed() override;
    OBE_DECLARE_META(QRxDiagEquationCurveFailed);

    ErrorType GetErrorType() const { return type_; }
    const GqGeCurve3d* GetCurve() const { return curve_.Get(); }
    const std::array<Place, 2>& GetPlaces() const { return places_; }
    bool CanRecover() const override { return true; }
    // Null for kNothingToShow even when a probe is set, and null for the other types until
    // SetProbe has been called.
    Probe GetProbe() const override { return type_ == kNothingToShow ? nullptr : s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxDiagEquationCurveFailed* target, ObeCloneCommander* commander) const;

private:
    static Probe s_pProbe;

    std::array<Place, 2> places_;
    QRxOwnedCurve curve_;
    ErrorType type_ = kIrregular;
};
