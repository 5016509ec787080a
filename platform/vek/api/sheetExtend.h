#pragma once

#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/array.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Moves open edges of a sheet out along their faces, by a distance or up to the first crossing with another
/// body. A failure changes nothing. Errors: 97047 the result crosses itself, 97049 an edge that is not an
/// open edge of the sheet, 97058 a termination that some point of an edge does not meet at the distance of
/// the others, 97060 a face that cannot be continued so far, 97061 a side edge that cannot follow, 97063 a
/// distance that is not positive.
class KAPI_EXTEND_SHEET_GENERAL : public KAPI_ANNO_INTERFACE {
public:
    outcome set_sheet(BODY* sheet);
    /// 0: the neighbouring edges follow along their own curves, or the extension fails; 1: new edges close
    /// the sides.
    outcome set_side_edge_extension_type(int type);
    /// The extension as faces of their own, or the old faces grown.
    outcome set_new_faces(bool new_faces);
    outcome set_check_self_intersection(bool check);
    /// Stops edges short where they would run into other faces of the sheet.
    outcome set_reduce_bad_extension(bool reduce);
    /// Joins new sides that meet others.
    outcome set_merge_vertices(bool merge);

    outcome extend_edges(std::span<EDGE* const> edges, double distance);
    outcome extend_to_quilt(std::span<EDGE* const> edges, const BODY* termination);

private:
    BODY* sheet_ = nullptr;
    int side_type_ = 0;
    bool new_faces_ = false;
    bool check_ = false;
    bool reduce_ = false;
    bool merge_ = true;
};

}  // namespace VEK

using VEK::KAPI_EXTEND_SHEET_GENERAL;
