/*
 * Marks edges and faces with attributes whose data is a pointer to a heap integer, the cell, and
 * finds, changes or strips those marks. Each id mark owns a cell of its own; a null cell means a
 * mark without an id. The callbacks given to `add_attrib` hand marks on at splits and merges and
 * free the cell at the end. The face finders all go through `find_faces`, which reads cells by way
 * of `face_cell`. Face ids are also counted in `g_liveFaceIds`, one global for all bodies, which
 * `add_id` raises and the destroy callback lowers.
 */
#include "qrx/attributes/trackingIds.h"

#include "qrx/attributes/tracking.h"

namespace qrx {
namespace {

using Id = std::optional<std::int32_t>;

// Counts cells, not faces: a face that has gathered two ids counts twice.
std::int32_t g_liveFaceIds = 0;

Id id_in(const void* cell) { return cell ? Id(*static_cast<const std::int32_t*>(cell)) : std::nullopt; }

// The ids have no copy callback: it would never be given an entity, so a copy has no id either way.
template <class Kind>
void add_id(const QRxENTITY& entity, Id id) {
    // The template serves edges and faces alike, but only face ids are counted.
    constexpr bool kCounted = std::same_as<Kind, QRxOpFaceTrackAttribDef>;
    // The heir gets a new cell with the same number, since a shared one would be deleted twice. An
    // earlier id is not looked for: a face with id 4 that is handed 9 still reads as 4, and as 9
    // once its oldest mark is removed.
    constexpr QRxTrackingCallbacks::Split kPassOn = [](const void* cell, const QRxENTITY& heir) {
        add_id<Kind>(heir, id_in(cell));
    };
    constexpr QRxTrackingCallbacks kCallbacks{
        .split = kPassOn,
        .merge = [](const void* cell, const QRxENTITY& other, bool) { kPassOn(cell, other); },
        .destroy =
            [](const void* cell) {
                // After a reset the count is 0 although older cells may still live; the test keeps
                // their deletion from taking it below zero.
                if (kCounted && cell && g_liveFaceIds > 0) --g_liveFaceIds;
                delete static_cast<const std::int32_t*>(cell);
            },
    };
    // A mark that was copied without its id ends here: its split or merge marks no further entity.
    if (!id) return;
    if (kCounted) ++g_liveFaceIds;
    add_attrib<Kind>(entity_of(entity), new std::int32_t(*id), kCallbacks);
}

// Unlike `add_id`, this hands on a bare mark. It has no cell, so no destroy callback is needed.
void add_plain_mark(const QRxENTITY& edge) {
    constexpr QRxTrackingCallbacks kCallbacks{
        .split = [](const void*, const QRxENTITY& piece) { add_plain_mark(piece); },
        .merge = [](const void*, const QRxENTITY& other, bool) { add_plain_mark(other); },
    };
    add_attrib<QRxEdgeTrackAttribDef>(entity_of(edge), nullptr, kCallbacks);
}

// Null both for an unmarked face and for one that is marked without an id.
std::int32_t* face_cell(const QRxFACE& face) {
    const auto* def = find_attrib_def<QRxOpFaceTrackAttribDef>(face);
    return def ? static_cast<std::int32_t*>(def->data) : nullptr;
}

void find_faces(const QRxBODY& body, ObeVector<QRxFACE>& faces, const std::function<bool(Id)>& wanted) {
    faces.clear();
    for (FACE* face : VEK::faces_of(entity_of(body))) {
        const QRxFACE handle = xqrx::MakeCurrency(face);
        // `wanted` gets an empty optional for a face without an id, so a test can select those
        // faces too.
        if (wanted(id_in(face_cell(handle)))) faces.push_back(handle);
    }
}

}  // namespace

void CreateEdgeTrackingAttrib(const QRxEDGE& edge, std::int32_t id) {
    add_id<QRxEdgeTrackAttribDef>(edge, id);
}

void CreateEdgeTrackingAttribs(const ObeVector<QRxEDGE>& edges) {
    std::ranges::for_each(edges, add_plain_mark);
}

void CreateEdgeTrackingAttribs(const QRxBODY& body) {
    for (EDGE* edge : VEK::edges_of(entity_of(body))) add_plain_mark(xqrx::MakeCurrency(edge));
}

void FindEdgeTrackingAttribs(const QRxBODY& body, ObeVector<QRxEDGE>* with, ObeVector<QRxEDGE>* without) {
    for (EDGE* edge : VEK::edges_of(entity_of(body))) {
        const QRxEDGE handle = xqrx::MakeCurrency(edge);
        if (ObeVector<QRxEDGE>* edges = has_tracking_attrib(handle) ? with : without)
            edges->push_back(handle);
    }
}

void StripEdgeTrackingAttribs(const QRxBODY& body) {
    strip_attribs_recurse<QRxEdgeTrackAttribDef>(entity_of(body));
}

void StripEdgeTrackingAttribs(const QRxBODY& first, const QRxBODY& second) {
    StripEdgeTrackingAttribs(first);
    StripEdgeTrackingAttribs(second);
}

void StripEdgeTrackingAttribs(ObeVector<QRxEDGE> edges) {
    std::ranges::for_each(edges, remove_tracking_attrib);
}

void CreateFaceTrackingAttrib(const QRxFACE& face, std::int32_t id) {
    add_id<QRxOpFaceTrackAttribDef>(face, id);
}

void CreateFaceTrackingAttrib(ObeVector<QRxFACE> faces, std::int32_t id) {
    for (const QRxFACE& face : faces) CreateFaceTrackingAttrib(face, id);
}

bool GetFaceTrackingAttribData(const QRxFACE& face, std::int32_t& id) {
    const std::int32_t* cell = face_cell(face);
    if (cell) id = *cell;
    return cell != nullptr;
}

void FindFacesWithAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& faces) {
    find_faces(body, faces, [=](Id held) { return held == id; });
}

void FindFacesWithAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& with,
                            ObeVector<QRxFACE>& without) {
    // For three faces with ids 5, 7 and none, and `id` 5, `with` gets the first and `without` the
    // other two. The vectors must be distinct, because the second call empties its own before
    // filling it.
    FindFacesWithAttribute(body, id, with);
    FindFacesWithoutAttribute(body, id, without);
}

void FindFacesWithAttribute(const QRxBODY& body, std::int32_t first, std::int32_t second,
                            ObeVector<QRxFACE>& withFirst, ObeVector<QRxFACE>& withSecond) {
    FindFacesWithAttribute(body, first, withFirst);
    find_faces(body, withSecond, [=](Id held) { return held == second && held != first; });
}

void FindFacesWithoutAttribute(const QRxBODY& body, ObeVector<QRxFACE>& faces) {
    find_faces(body, faces, [](Id held) { return !held; });
}

void FindFacesWithoutAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& faces) {
    // An empty optional is unequal to any number, so faces without an id are included.
    find_faces(body, faces, [=](Id held) { return held != id; });
}

void ChangeAttributeOnFaces(const QRxBODY& body, std::int32_t from, std::int32_t to) {
    ObeVector<QRxFACE> faces;
    FindFacesWithAttribute(body, from, faces);
    // `face_cell` is not null here, since only faces that hold `from` were collected. Writing into
    // the cell adds no mark and leaves the count alone.
    for (const QRxFACE& face : faces) *face_cell(face) = to;
}

bool FaceTrackingAttribsExists() { return g_liveFaceIds > 0; }

void StripFaceTrackingAttribs(ObeVector<QRxFACE>& first, ObeVector<QRxFACE>& second, bool reset) {
    for (const ObeVector<QRxFACE>* faces : {&first, &second}) {
        for (const QRxFACE& face : *faces) remove_first_attrib<QRxOpFaceTrackAttribDef>(entity_of(face));
    }
    // Stripped cells can live on in the history and stay counted, so stripping alone need not
    // bring the count to 0. The reset does, for all bodies at once.
    if (reset) g_liveFaceIds = 0;
}

void StripFaceTrackingAttribs(const QRxBODY& body, bool reset) {
    strip_attribs_recurse<QRxOpFaceTrackAttribDef>(entity_of(body));
    if (reset) g_liveFaceIds = 0;
}

}  // namespace qrx
