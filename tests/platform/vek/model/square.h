/*
 * Gives the model tests a small sheet body, a textual picture of a stream and a fixture with two
 * streams. The fixture makes its streams, enters the first, builds a square there and marks it, in
 * the order of its members. Tests then change the model and compare pictures or roll back to that
 * mark.
 */
#pragma once

#include <array>
#include <sstream>

#include <gmock/gmock.h>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {

/// Two triangles that share their diagonal and their surface entity.
struct Square {
    Square() {
        // All corners lie on the x axis, corner 3 at (3, 0, 0): the tests need distinct
        // coordinates, not a real shape.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            corners[i] = create<VERTEX>();
            corners[i]->set_coords({static_cast<double>(i), 0, 0});
        }
        diagonal = edge(0, 2);
        // The loops run 0-1-2-0 and 0-2-3-0, so the diagonal from 0 to 2 is used backwards here
        // and forwards in the upper face.
        lower = face({use(edge(0, 1)), use(edge(1, 2)), use(diagonal, true)});
        upper = face({use(diagonal), use(edge(2, 3)), use(edge(3, 0))});
        shell->set_faces({lower, upper});
        LUMP* lump = create<LUMP>();
        lump->add_shell(shell);
        body->add_lump(lump);
    }

    EDGE* edge(std::size_t from, std::size_t to) const {
        EDGE* made = create<EDGE>();
        made->set_vertices(corners[from], corners[to]);
        return made;
    }

    static COEDGE* use(EDGE* edge, bool reversed = false) {
        COEDGE* coedge = create<COEDGE>();
        coedge->set_edge(edge);
        coedge->set_reversed(reversed);
        return coedge;
    }

    FACE* face(const std::vector<COEDGE*>& coedges) const {
        LOOP* loop = create<LOOP>();
        loop->set_coedges(coedges);
        FACE* made = create<FACE>();
        made->add_loop(loop);
        made->set_geometry(plane);
        return made;
    }

    BODY* body = create<BODY>();
    SHELL* shell = create<SHELL>();
    // Has to be initialised before the constructor's body runs, because face() reads it.
    SURFACE* plane = create<SURFACE>();
    std::array<VERTEX*, 4> corners{};
    EDGE* diagonal = nullptr;
    FACE* lower = nullptr;
    FACE* upper = nullptr;
};

/// The live entities of a stream with all their links, to compare one state with another.
inline std::string picture(const HISTORY_STREAM* stream) {
    // Entities are written by address, so equal pictures mean the same objects and not just equal
    // shapes.
    std::ostringstream text;
    for (const ENTITY* entity : stream->live_entities()) {
        std::vector<ENTITY*> below;
        entity->append_below(below);
        text << '\n'
             << entity->type_name() << entity << " in " << entity->stream() << " of " << entity->owner();
        for (const ENTITY* child : below) text << ' ' << child;
        for (const ATTRIB* attrib : entity->attribs()) text << " @" << attrib;
        if (const auto* edge = entity_cast<EDGE>(entity))
            text << ' ' << edge->tolerance() << edge->coedges().size();
        if (const auto* face = entity_cast<FACE>(entity)) text << ' ' << face->geometry();
        if (const auto* shared = entity_cast<SHARED_ENTITY>(entity)) text << ' ' << shared->use_count();
    }
    return text.str();
}

class StreamTest : public testing::Test {
protected:
    ~StreamTest() override {
        for (HISTORY_STREAM* ending : {stream, other}) {
            if (ending->alive()) ending->clear();
        }
    }

    Square square_in(HISTORY_STREAM* target) const {
        // The constructor of Square creates its entities in the current stream, so the scope must
        // be open while the result is built.
        const StreamScope within(target);
        return {};
    }

    HISTORY_STREAM* stream = HISTORY_STREAM::create();
    HISTORY_STREAM* other = HISTORY_STREAM::create();
    // Must precede `square`, which is built in the stream that is current.
    StreamScope scope{stream};
    Square square;
    DELTA_STATE* built = stream->set_mark();
};

}  // namespace VEK
