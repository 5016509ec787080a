/*
 * Gives plane curves the behaviour of space curves without any curve mathematics of its own. A
 * query lifts its plane arguments to z = 0, asks the space curve that lifted() returns, and drops
 * z from the answer. Each concrete class holds one space curve as its whole state and hands it out
 * through lifted(). Changes reach that same member, either directly or through the private
 * editable(), so the two views cannot drift apart.
 */
#pragma once

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/point2d.h"
#include "platform/gqge/spline3d.h"

/// A curve in a plane. It is a space curve in z = 0, and each member means what it means on `GqGeCurve3d`.
class GqGeCurve2d : public GqGeEntity2d {
public:
    /// The same curve in the plane z = 0, with the same parameter.
    virtual const GqGeCurve3d& lifted() const = 0;

    GqGeInterval interval() const { return lifted().interval(); }
    void getInterval(GqGeInterval& range) const { range = interval(); }
    // Returns false and leaves the curve as it was where the space curve cannot take the range.
    bool setInterval(const GqGeInterval& range) { return editable().setInterval(range); }
    bool isPeriodic() const { return lifted().isPeriodic(); }
    // The points stay and the parameter changes sign: [0, 2] becomes [-2, 0], and what was at 2 is
    // now the start at -2.
    GqGeCurve2d& reverseParam() {
        editable().reverseParam();
        return *this;
    }

    GqGePoint2d evalPoint(double param) const { return dropped(lifted().evalPoint(param)); }
    // Of unit length, because the space tangent is normalised and has no z to lose.
    GqGeVector2d tangentAt(double param) const { return dropped(lifted().tangentAt(param)); }
    bool hasStartPoint(GqGePoint2d& point) const;
    bool hasEndPoint(GqGePoint2d& point) const;
    // Needs a lower bound; hasStartPoint is the form for a curve that may be unbounded.
    GqGePoint2d startPoint() const { return dropped(lifted().startPoint()); }
    GqGePoint2d endPoint() const { return dropped(lifted().endPoint()); }
    bool isClosed(const GqGeTol& tol = GqGeContext::gTol) const { return lifted().isClosed(tol); }
    double length() const { return lifted().length(); }

    double paramOf(const GqGePoint2d& point) const { return lifted().paramOf(point.lifted()); }
    // The parameter is kept within the interval, so beyond the end of a trimmed curve this gives
    // the end point.
    GqGePoint2d closestPointTo(const GqGePoint2d& point) const { return evalPoint(paramOf(point)); }
    // With z = 0 on both sides the distance in space equals the distance in the plane.
    double distanceTo(const GqGePoint2d& point) const { return lifted().distanceTo(point.lifted()); }
    bool isOn(const GqGePoint2d& point, const GqGeTol& tol = GqGeContext::gTol) const {
        return lifted().isOn(point.lifted(), tol);
    }

protected:
    // Loses nothing as long as the curve lies in z = 0, a rule that every constructor here keeps
    // by lifting its arguments.
    static GqGePoint2d dropped(const GqGePoint3d& point) { return {point.x, point.y}; }
    static GqGeVector2d dropped(const GqGeVector3d& vector) { return {vector.x, vector.y}; }

private:
    // The cast is sound because lifted() returns a member of this very object and only non-const
    // members call editable(). A new subclass must do the same: returning a shared or constant
    // curve would let setInterval change it for others, or be undefined.
    GqGeCurve3d& editable() { return const_cast<GqGeCurve3d&>(lifted()); }
};

class GqGeLinearEnt2d : public GqGeCurve2d {
public:
    // Narrows the return type, so that line members such as direction() can be reached without a
    // cast. It stays pure, and the concrete classes narrow it again.
    const GqGeLinearEnt3d& lifted() const override = 0;

    GqGePoint2d pointOnLine() const { return dropped(lifted().pointOnLine()); }
    GqGeVector2d direction() const { return dropped(lifted().direction()); }
    /// The single point that lies on both, within their intervals. False for parallel lines.
    bool intersectWith(const GqGeLinearEnt2d& other, GqGePoint2d& point,
                       const GqGeTol& tol = GqGeContext::gTol) const;
};

class GqGeLine2d final : public GqGeLinearEnt2d {
public:
    GqGeLine2d() = default;
    GqGeLine2d(const GqGePoint2d& point, const GqGeVector2d& direction)
        : m_line(point.lifted(), direction.lifted()) {}
    // The first point lies on the line and the difference gives its direction: (1, 1) and (4, 5)
    // give (3, 4). Equal points leave a zero vector and so no direction.
    GqGeLine2d(const GqGePoint2d& first, const GqGePoint2d& second) : GqGeLine2d(first, second - first) {}

    GqGe::EntityId type() const override { return GqGe::kLine2d; }
    const GqGeLine3d& lifted() const override { return m_line; }

private:
    GqGeLine3d m_line;
};

class GqGeLineSeg2d final : public GqGeLinearEnt2d {
public:
    GqGeLineSeg2d() = default;
    GqGeLineSeg2d(const GqGePoint2d& start, const GqGePoint2d& end)
        : m_segment(start.lifted(), end.lifted()) {}

    // Builds a new segment and assigns it whole, so a range given earlier to setInterval does not
    // survive.
    GqGeLineSeg2d& set(const GqGePoint2d& start, const GqGePoint2d& end) { return *this = {start, end}; }

    GqGe::EntityId type() const override { return GqGe::kLineSeg2d; }
    const GqGeLineSeg3d& lifted() const override { return m_segment; }

private:
    GqGeLineSeg3d m_segment;
};

/// What circular and elliptical arcs share. The angles of a clockwise arc grow clockwise.
class GqGeConicArc2d : public GqGeCurve2d {
public:
    // Narrowed once more, for the centre, angles and normal that only arcs have.
    const GqGeConicArc3d& lifted() const override = 0;

    GqGePoint2d center() const { return dropped(lifted().center()); }
    double startAng() const { return lifted().startAng(); }
    double endAng() const { return lifted().endAng(); }
    // There is no separate flag: the sense lives in the normal, which points to -z for a clockwise
    // arc.
    bool isClockWise() const { return lifted().normal().z < 0.0; }
};

class GqGeCircArc2d final : public GqGeConicArc2d {
public:
    GqGeCircArc2d() = default;
    // Angles are counted from `reference` in the sense of the arc. With centre (0, 0), radius 2
    // and the default reference, a quarter turn is at (0, 2), but at (0, -2) when clockwise. The
    // defaults give a full circle.
    GqGeCircArc2d(const GqGePoint2d& centre, double radius, double startAngle = 0.0,
                  double endAngle = GqGe::kFullTurn, const GqGeVector2d& reference = GqGeVector2d::kXAxis,
                  bool clockwise = false)
        : m_arc(centre.lifted(), {0, 0, clockwise ? -1.0 : 1.0}, reference.lifted(), radius, startAngle,
                endAngle) {}

    double radius() const { return m_arc.radius(); }
    GqGeVector2d refVec() const { return dropped(m_arc.refVec()); }

    GqGe::EntityId type() const override { return GqGe::kCircArc2d; }
    const GqGeCircArc3d& lifted() const override { return m_arc; }

private:
    GqGeCircArc3d m_arc;
};

class GqGeEllipArc2d final : public GqGeConicArc2d {
public:
    GqGeEllipArc2d() = default;
    // Explicit, so that a circular arc does not silently become an elliptical one in a call.
    explicit GqGeEllipArc2d(const GqGeCircArc2d& arc) : m_arc(arc.lifted()) {}
    // Takes no clockwise argument, as the two axes settle the sense: angles grow from the major
    // axis towards the minor one. Axes (1, 0) and (0, -1) therefore run clockwise.
    GqGeEllipArc2d(const GqGePoint2d& centre, const GqGeVector2d& majorAxis, const GqGeVector2d& minorAxis,
                   double majorRadius, double minorRadius, double startAngle = 0.0,
                   double endAngle = GqGe::kFullTurn)
        : m_arc(centre.lifted(), majorAxis.lifted(), minorAxis.lifted(), majorRadius, minorRadius, startAngle,
                endAngle) {}

    GqGeVector2d majorAxis() const { return dropped(m_arc.majorAxis()); }
    GqGeVector2d minorAxis() const { return dropped(m_arc.minorAxis()); }
    double majorRadius() const { return m_arc.majorRadius(); }
    double minorRadius() const { return m_arc.minorRadius(); }
    // Changes the held arc in place; centre, axes and radii are not passed and need not be
    // repeated.
    void setAngles(double start, double end) { m_arc.setAngles(start, end); }

    GqGe::EntityId type() const override { return GqGe::kEllipArc2d; }
    const GqGeEllipArc3d& lifted() const override { return m_arc; }

private:
    GqGeEllipArc3d m_arc;
};

class GqGeNurbCurve2d final : public GqGeCurve2d {
public:
    GqGeNurbCurve2d() = default;
    /// No weights mean a polynomial spline.
    GqGeNurbCurve2d(int degree, const GqGeKnotVector& knots, const GqGePoint2dArray& controlPoints,
                    const GqGeDoubleArray& weights = {}, bool periodic = false);
    /// The exact form of a bounded curve. An arc does not keep its parameter.
    explicit GqGeNurbCurve2d(const GqGeCurve2d& curve) : m_spline(curve.lifted()) {}

    // Overwrites its arguments; the control points come back in the plane.
    void getDefinitionData(int& degree, bool& rational, bool& periodic, GqGeKnotVector& knots,
                           GqGePoint2dArray& controlPoints, GqGeDoubleArray& weights) const;
    // Acts on the member itself, so references obtained earlier from lifted() see the change.
    void makePeriodic() { m_spline.makePeriodic(); }
    void makeNonPeriodic() { m_spline.makeNonPeriodic(); }

    GqGe::EntityId type() const override { return GqGe::kNurbCurve2d; }
    const GqGeNurbCurve3d& lifted() const override { return m_spline; }

private:
    GqGeNurbCurve3d m_spline;
};
