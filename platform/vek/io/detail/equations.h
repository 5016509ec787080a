/*
 * Declares a writer and a reader that mirror each other table for table: curves, surfaces,
 * pcurves, B-splines and spline surface data are each shared separately. Sharing reaches no
 * further than one writer or reader object, since the tables are its members.
 */
#pragma once

#include <memory>
#include <optional>

#include "platform/vek/geometry/pcurve.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/io/detail/engineGeometry.h"

/// The kernel's own curves and surfaces. A spline shares its engine geometry with the pieces that use it.
namespace VEK::io {

class EquationWriter {
public:
    EquationWriter(Encoder& out, EngineGeometryWriter& geometry) : out_(out), geometry_(geometry) {}

    void put(const curve* equation);
    void put(const surface* equation);
    void put(const pcurve* equation);

private:
    void define(const curve& equation);
    void define(const surface& equation);
    void put(const bs3_curve& definition);

    // Both are held by reference and must outlive this object. Definitions mix fields put here
    // with engine geometry, so the two have to write to the same encoder.
    Encoder& out_;
    EngineGeometryWriter& geometry_;
    SharedWriter curves_;
    SharedWriter surfaces_;
    SharedWriter pcurves_;
    SharedWriter bsplines_;
    SharedWriter splines_;
};

class EquationReader {
public:
    EquationReader(Decoder& in, EngineGeometryReader& geometry) : in_(in), geometry_(geometry) {}

    /// None of them takes null.
    void take(std::shared_ptr<const curve>& equation);
    void take(std::shared_ptr<const surface>& equation);
    void take(std::shared_ptr<const pcurve>& equation);

private:
    // The results have one owner and are not const, so that limits can still be set before a
    // shared table takes them as const.
    std::unique_ptr<curve> define_curve();
    std::unique_ptr<surface> define_surface();
    std::unique_ptr<surface> define_axial(surface_type type);
    std::shared_ptr<const detail::SplineData> define_spline_data();
    bs3_curve get_bspline();

    Decoder& in_;
    EngineGeometryReader& geometry_;
    SharedReader<std::shared_ptr<const curve>> curves_;
    SharedReader<std::shared_ptr<const surface>> surfaces_;
    SharedReader<std::shared_ptr<const pcurve>> pcurves_;
    SharedReader<std::optional<bs3_curve>> bsplines_;
    SharedReader<std::shared_ptr<const detail::SplineData>> splines_;
};

}  // namespace VEK::io
