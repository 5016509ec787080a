#pragma once

#include <cstdint>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace VEK {
enum class BOOL_TYPE;
}

// The result of a boolean stays in the blank, and the tool is consumed. A failure changes neither.
namespace qrx {

/// The last three keep the faces that have material on both sides, or on neither.
enum Bool_type : std::int32_t {
    kUnion = 0,
    kIntersection = 1,
    kSubtraction = 2,
    kNonRegularUnion = 3,
    kNonRegularIntersection = 4,
    kNonRegularSubtraction = 5,
};

/// Any other number is a union.
VEK::BOOL_TYPE to_kernel_bool_type(Bool_type type);

// `blankChanged` is written on success only. `noMerge` leaves faces on one surface apart where the bodies
// meet. `singleSidedSheetsAreHalfSpaces` makes an open single-sided sheet stand for the space behind it. With
// `allowMixedWireAndFace` null bodies go to the kernel unchecked.

HuxResult unite(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                bool prespecifiedCoincidence = false, bool allowMixedWireAndFace = false,
                bool noMerge = false, bool singleSidedSheetsAreHalfSpaces = true);
/// Without a blank, these two delete the tool and succeed.
HuxResult subtract(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                   bool prespecifiedCoincidence = false, bool allowMixedWireAndFace = false,
                   bool noMerge = false, bool singleSidedSheetsAreHalfSpaces = true);
HuxResult intersect(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                    bool prespecifiedCoincidence = false, bool allowMixedWireAndFace = false,
                    bool noMerge = false, bool singleSidedSheetsAreHalfSpaces = true);

/// Of any kind, with single-sided sheets as half-spaces.
HuxResult boolean(const QRxBODY& tool, const QRxBODY& blank, Bool_type type);
/// Leaves the tool as it is.
HuxResult nonconsuming_boolean(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged, Bool_type type);

/// Keeps of each body what lies outside the other. `first` becomes a new body; a handle is null where nothing
/// is left, and both are after a failure that came too late to give the bodies back.
HuxResult intersect_inverse(QRxBODY& first, QRxBODY& second);

/// Cuts `blank` in two by `tool`. `outside` is the blank; `inside` is a new body, or null where there is
/// none.
HuxResult separate_blank(QRxBODY tool, QRxBODY blank, QRxBODY& outside, QRxBODY& inside);
/// Cuts `blank` by `tool` and unites the pieces again. Without either body `result` is null, and that is
/// success.
HuxResult chop_body(const QRxBODY& blank, const QRxBODY& tool, QRxBODY& result);

/// Whether the boundaries of two bodies meet: false for one that lies wholly inside the other.
bool is_body_intersecting_body(const QRxBODY& first, const QRxBODY& second);
/// Cuts `body` with a plane. `slice` is a new wire body, or null where the plane misses.
HuxResult planar_slice(const QRxBODY& body, const GqGePoint3d& point, const GqGeVector3d& normal,
                       QRxBODY& slice);

}  // namespace qrx
