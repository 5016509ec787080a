#pragma once

#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// Squares the slanted sides of a sheet-metal body in place. A side group is a set of connected faces between
/// the front and the back that are not square to the sheet; the maximum squares it at its outermost reach,
/// the minimum (the default) at its innermost, each by a prism and one boolean. A group that is curved, or
/// faces more than one way, has the shadow that it casts along the sheet's normal for its prism.
///
/// Failures: 119033 fronts and backs that are not parallel planes apart; 119034 a face to clean that is no
/// side face of the body; 119035 a group whose shadow has no outline that a prism can stand on; 119036
/// a boolean that could not square it; 119038 a group that is square already.
class KAPI_clean_edge : public KAPI_ANNO_INTERFACE {
public:
    explicit KAPI_clean_edge(BODY* body);
    ~KAPI_clean_edge() override;

    outcome set_maximum();
    outcome set_minimum();
    /// Planar faces of each side of the sheet.
    outcome set_front_faces(const ENTITY_LIST& faces);
    outcome set_back_faces(const ENTITY_LIST& faces);

    /// Replaces `groups` with the groups that would be cleaned, changing nothing.
    outcome find_candidate_side_groups(int& count, std::vector<ENTITY_LIST>& groups) const;
    /// Cleans the faces as one group.
    outcome clean_custom_side_group(const ENTITY_LIST& faces);
    /// Cleans the group of each face, and replaces `groups` with the groups cleaned.
    outcome clean_side_group_list(const ENTITY_LIST& faces, int& count, std::vector<ENTITY_LIST>& groups);

private:
    BODY* body_;
    bool maximum_ = false;
    std::vector<FACE*> front_;
    std::vector<FACE*> back_;
};

}  // namespace VEK

using VEK::KAPI_clean_edge;
