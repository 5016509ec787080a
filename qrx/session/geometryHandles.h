#pragma once

#include "qrx/session/handles.h"

namespace VEK {
class bs2_curve;
class bs3_curve;
class cone;
class curve;
class ellipse;
class intcurve;
class pcurve;
class plane;
class sphere;
class spline;
class straight;
class surface;
class torus;
}  // namespace VEK

/// The handle of a kernel equation, which is a value and not an entity.
template <class Equation>
class QRxEquationHandle : public QRxCurrency<Equation> {
public:
    QRxEquationHandle() = default;
};

using QRxcurve = QRxEquationHandle<VEK::curve>;
using QRxsurface = QRxEquationHandle<VEK::surface>;
using QRxpcurve = QRxEquationHandle<VEK::pcurve>;
using QRxsplinecurve2d = QRxEquationHandle<VEK::bs2_curve>;
using QRxsplinecurve3d = QRxEquationHandle<VEK::bs3_curve>;

/// A checked cast of a curve or surface handle: null when the equation is not a `Kind`.
template <class Kind, class Equation>
class QRxEquationCast : public QRxEquationHandle<Equation> {
public:
    QRxEquationCast() = default;
    QRxEquationCast(const QRxEquationHandle<Equation>& equation);
};

using QRxstraight = QRxEquationCast<VEK::straight, VEK::curve>;
/// Circles too.
using QRxellipse = QRxEquationCast<VEK::ellipse, VEK::curve>;
using QRxintcurve = QRxEquationCast<VEK::intcurve, VEK::curve>;

using QRxplane = QRxEquationCast<VEK::plane, VEK::surface>;
/// Cylinders too.
using QRxcone = QRxEquationCast<VEK::cone, VEK::surface>;
using QRxsphere = QRxEquationCast<VEK::sphere, VEK::surface>;
using QRxtorus = QRxEquationCast<VEK::torus, VEK::surface>;
using QRxspline = QRxEquationCast<VEK::spline, VEK::surface>;

namespace xqrx {

/// An equation that an entity lends must not be changed through its handle.
QRxcurve MakeCurrency(const VEK::curve* equation);
QRxsurface MakeCurrency(const VEK::surface* equation);
QRxpcurve MakeCurrency(const VEK::pcurve* equation);
QRxsplinecurve2d MakeCurrency(const VEK::bs2_curve* equation);
QRxsplinecurve3d MakeCurrency(const VEK::bs3_curve* equation);

template <class Equation>
Equation* GetPointer(const QRxEquationHandle<Equation>& handle) {
    return QRxCurrencyAccess::Pointer(handle);
}

template <class Kind, class Equation>
Kind* GetPointer(const QRxEquationCast<Kind, Equation>& handle) {
    return static_cast<Kind*>(QRxCurrencyAccess::Pointer(handle));
}

}  // namespace xqrx
