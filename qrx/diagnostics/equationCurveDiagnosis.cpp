/*
 * Stores, loads and clones the report on a failed equation curve. Save and Load go through the
 * same fields in the same order, and a clone receives a curve of its own through the commander.
 */
#include "qrx/diagnostics/equationCurveDiagnosis.h"

#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxDiagEquationCurveFailed, HuxDiagnosis, 0, 0xE88, "D96CED08384D0A24D1BF6F99013CFFF0")

HuxDiagnosis::Probe QRxDiagEquationCurveFailed::s_pProbe = nullptr;

QRxDiagEquationCurveFailed::QRxDiagEquationCurveFailed(GqGeCurve3d* curve, ErrorType type,
                                                       std::int32_t firstIndex, std::int32_t secondIndex,
                                                       double firstLower, double firstUpper,
                                                       double secondLower, double secondUpper)
    : places_{{{firstIndex, firstLower, firstUpper}, {secondIndex, secondLower, secondUpper}}},
      curve_(curve),
      type_(type) {}

// The curve is still there while this runs, since members are destroyed only after the body of the
// destructor.
QRxDiagEquationCurveFailed::~QRxDiagEquationCurveFailed() { Unhighlight(); }

void QRxDiagEquationCurveFailed::Save(ObeStream& stream) const {
    stream.SaveBase();
    // Both indices go first, then both ranges: index, index, lower, upper, lower, upper. Load
    // depends on this order.
    for (const Place& place : places_) stream << place.index;
    for (const Place& place : places_) stream << place.lower << place.upper;
    curve_.Save(stream);
    stream << type_ << code_;
}

void QRxDiagEquationCurveFailed::Load(ObeStream& stream) {
    stream.LoadBase();
    for (Place& place : places_) stream >> place.index;
    for (Place& place : places_) stream >> place.lower >> place.upper;
    curve_.Load(stream);
    stream >> type_ >> code_;
}

HuxResult QRxDiagEquationCurveFailed::Clone(QRxDiagEquationCurveFailed* target,
                                            ObeCloneCommander* commander) const {
    target->places_ = places_;
    curve_.CloneInto(target->curve_, commander);
    target->type_ = type_;
    target->code_ = code_;
    // The fields above are set whatever the base returns; the caller gets the result of the base.
    return commander->CloneBase();
}
