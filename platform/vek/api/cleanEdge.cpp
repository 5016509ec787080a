/*
 * Adapts the sheet-metal side cleaning in `ops` to lists of entities. The setters store the front
 * and back faces and the choice of maximum or minimum, which the later calls pass on with the
 * body, so they have to come first. Finding groups only reads the body, while both cleaning calls
 * change it.
 */
#include "platform/vek/api/cleanEdge.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/cleanEdge.h"

namespace VEK {
namespace {

std::vector<FACE*> faces_in(const ENTITY_LIST& list) {
    std::vector<FACE*> faces;
    for (ENTITY* entity : list) {
        auto* face = dynamic_cast<FACE*>(entity);
        // A null entry fails the cast too, and is refused like an entity of another type.
        require(face != nullptr, ops::kCleanEdgeNotSide);
        faces.push_back(face);
    }
    return faces;
}

ENTITY_LIST list_of(const std::vector<FACE*>& faces) { return ENTITY_LIST(faces); }

}  // namespace

KAPI_clean_edge::KAPI_clean_edge(BODY* body) : body_(body) {}
KAPI_clean_edge::~KAPI_clean_edge() = default;

outcome KAPI_clean_edge::set_maximum() {
    maximum_ = true;
    return {};
}

outcome KAPI_clean_edge::set_minimum() {
    maximum_ = false;
    return {};
}

outcome KAPI_clean_edge::set_front_faces(const ENTITY_LIST& faces) {
    // The list is converted before it is assigned, so a refused one leaves the earlier faces in
    // place.
    return api_call([&] { front_ = faces_in(faces); });
}

outcome KAPI_clean_edge::set_back_faces(const ENTITY_LIST& faces) {
    return api_call([&] { back_ = faces_in(faces); });
}

outcome KAPI_clean_edge::find_candidate_side_groups(int& count, std::vector<ENTITY_LIST>& groups) const {
    return api_call([&] {
        std::vector<ENTITY_LIST> found;
        for (const std::vector<FACE*>& group : ops::side_groups({body_, front_, back_})) {
            found.push_back(list_of(group));
        }
        // Counted before the move below, which empties `found`. Neither output is touched if the
        // search fails.
        count = static_cast<int>(found.size());
        groups = std::move(found);
    });
}

outcome KAPI_clean_edge::clean_custom_side_group(const ENTITY_LIST& faces) {
    return recorded_call([&] { ops::clean_side_group({body_, front_, back_}, faces_in(faces), maximum_); });
}

outcome KAPI_clean_edge::clean_side_group_list(const ENTITY_LIST& faces, int& count,
                                               std::vector<ENTITY_LIST>& groups) {
    // Kept outside the call so that the outputs are written only after every group is cleaned. If
    // the second of three fails, `count` and `groups` keep their old values.
    std::vector<ENTITY_LIST> cleaned;
    const outcome result = recorded_call([&] {
        const ops::CleanEdgeSheet sheet{body_, front_, back_};
        // The groups are all found first: cleaning one changes the faces of the body.
        std::vector<std::vector<FACE*>> toClean;
        for (FACE* face : faces_in(faces)) toClean.push_back(ops::side_group_of(sheet, face));
        for (const std::vector<FACE*>& group : toClean) {
            ops::clean_side_group(sheet, group, maximum_);
            cleaned.push_back(list_of(group));
        }
    });
    if (result.ok()) {
        count = static_cast<int>(cleaned.size());
        groups = std::move(cleaned);
    }
    return result;
}

}  // namespace VEK
