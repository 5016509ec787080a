#include "qrx/session/geometryHandles.h"

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"

namespace {

template <class Equation>
QRxEquationHandle<Equation> handle_of(const Equation* equation) {
    QRxEquationHandle<Equation> handle;
    QRxCurrencyAccess::Pointer(handle) = const_cast<Equation*>(equation);
    return handle;
}

}  // namespace

template <class Kind, class Equation>
QRxEquationCast<Kind, Equation>::QRxEquationCast(const QRxEquationHandle<Equation>& equation) {
    if (equation.IsNotNULL() && xqrx::GetPointer(equation)->get_type() == Kind::kType)
        QRxCurrencyAccess::Pointer(*this) = xqrx::GetPointer(equation);
}

template class QRxEquationCast<VEK::straight, VEK::curve>;
template class QRxEquationCast<VEK::ellipse, VEK::curve>;
template class QRxEquationCast<VEK::intcurve, VEK::curve>;
template class QRxEquationCast<VEK::plane, VEK::surface>;
template class QRxEquationCast<VEK::cone, VEK::surface>;
template class QRxEquationCast<VEK::sphere, VEK::surface>;
template class QRxEquationCast<VEK::torus, VEK::surface>;
template class QRxEquationCast<VEK::spline, VEK::surface>;

namespace xqrx {

QRxcurve MakeCurrency(const VEK::curve* equation) { return handle_of(equation); }
QRxsurface MakeCurrency(const VEK::surface* equation) { return handle_of(equation); }
QRxpcurve MakeCurrency(const VEK::pcurve* equation) { return handle_of(equation); }
QRxsplinecurve2d MakeCurrency(const VEK::bs2_curve* equation) { return handle_of(equation); }
QRxsplinecurve3d MakeCurrency(const VEK::bs3_curve* equation) { return handle_of(equation); }

}  // namespace xqrx
