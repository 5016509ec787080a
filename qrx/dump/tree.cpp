// The visualiser's documents: the children of entities, of mass-property states, of wrappers and of graphs.

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/bendkit/sheetMetalFace.h"
#include "platform/host/xmlElement.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/analysis/mass/massPropState.h"
#include "qrx/dump/detail/document.h"
#include "qrx/dump/summaries.h"
#include "qrx/graphs/cellGraph.h"
#include "qrx/graphs/faceGraph.h"
#include "qrx/graphs/overlayGraph.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"

using namespace qrx::dump;

namespace {

// Bit 0 stands for Volume and bit 7 for QTYOverrides. Each name brings its own separator, so the
// loop needs no case for the first one: mask 5 has bits 0 and 2, joins to ", Volume, COV" and
// comes back as "Volume, COV".
std::wstring available_names(std::uint16_t mask) {
    if (mask == 0) return L"Invalid";
    static constexpr const wchar_t* kNames[] = {L", Volume",  L", Mass", L", COV",       L", COM",
                                                L", Inertia", L", Area", L", Cosmetics", L", QTYOverrides"};
    std::wstring names;
    for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1u << bit)) names += kNames[bit];
    }
    // A mask with nothing but upper bits (8 to 15) set is not zero and still finds no name.
    // substr(2) would throw on that empty text, hence the test of the length.
    return names.size() > 2 ? names.substr(2) : std::wstring();
}

/// As "%f" in the C locale.
std::wstring six_decimals(double value) {
    // The longest finite double takes a sign, 309 digits, a point and 6 decimals, 317 characters
    // in all, so to_chars has room for it and its error code is not looked at.
    std::array<char, 400> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return widened(std::string_view(buffer.data(), written.ptr));
}

// The folder is made in either case and stays empty for an entity that cannot be read.
WbxXmlElement attributes_folder(const QRxENTITY& entity, bool readable) {
    WbxXmlElement item = folder(L"[Attributes]");
    if (readable) QRxDump::DumpEntAttribs(entity, item);
    return item;
}

/// The start of every entity's document: its summary, its address and its attributes. Only an entity whose
/// check is empty is read further.
struct EntityDocument {
    WbxXmlElement root;
    // Settled once in the constructor. The builders below look at it before they ask the kernel
    // for neighbours, owners or positions.
    bool readable;

    // The address goes in whatever the check says, as it needs only the pointer's value. The
    // summary is an argument and so is computed before this check runs: the functions that write
    // summaries get unreadable entities too.
    EntityDocument(const QRxENTITY& entity, std::wstring_view summary, bool withAttributes = true)
        : root(root_of(summary)), readable(QRxDump::CheckENTITY(entity).empty()) {
        root.push_back(address_item(xqrx::GetPointer(entity)));
        if (withAttributes) root.push_back(attributes_folder(entity, readable));
    }
    // Each builder calls this at its own point, since items appear in the order in which they are
    // pushed.
    void owner(const QRxENTITY& entity) {
        if (readable) root.push_back(owner_item(qrx::get_owner_entity(entity)));
    }
};

// Gives an empty list for an unreadable entity, so the builders can write their folders without a
// case for it. Handle is named at the call, which fixes the type of the function pointer; a query
// with several overloads then resolves to the one that fills a vector of that handle.
template <class Handle>
ObeVector<Handle> listed(bool readable, void (*query)(const QRxENTITY&, ObeVector<Handle>&),
                         const QRxENTITY& of) {
    ObeVector<Handle> entities;
    if (readable) query(of, entities);
    return entities;
}

}  // namespace

// Makes its own check, so a caller that has not looked may pass an unreadable entity; `parent` is
// then left as it was. The items are named [0], [1] and so on, in the order in which the entity
// lists its attributes.
void QRxDump::DumpEntAttribs(const QRxENTITY& entity, WbxXmlElement& parent) {
    if (!CheckENTITY(entity).empty()) return;
    int i = 0;
    for (ATTRIB* attrib : xqrx::GetPointer(entity)->attribs())
        parent.push_back(related(L"[" + std::to_wstring(i++) + L"]", L"ATTRIB", address_digits(attrib)));
}

namespace {

// An attribute gets no attributes folder, and its owner comes from get_owner_ent instead of the
// shared owner(). A readable one shows its address twice: in the common item at the top and again
// as "impl", in the long form.
WbxXmlElement attrib_document(const QRxATTRIB& attrib) {
    EntityDocument document(attrib, QRxDump::DumpATTRIB(attrib), /*withAttributes=*/false);
    if (document.readable) {
        document.root.push_back(owner_item(qrx::get_owner_ent(attrib)));
        document.root.push_back(related(L"impl", L"ATTRIB", long_address(xqrx::GetPointer(attrib))));
    }
    // root is a member of a local, which a plain return does not move: without std::move the whole
    // tree would be copied. The other builders end the same way.
    return std::move(document.root);
}

// The only builder that lists vertices, and the only one for a topological entity that writes no
// owner.
WbxXmlElement body_document(const QRxBODY& body) {
    EntityDocument document(body, QRxDump::DumpBODY(body));
    // Everything is collected before the first list is written.
    const auto faces = listed<QRxFACE>(document.readable, qrx::get_all_faces, body);
    const auto loops = listed<QRxLOOP>(document.readable, qrx::get_all_loops, body);
    const auto edges = listed<QRxEDGE>(document.readable, qrx::get_all_edges, body);
    const auto vertices = listed<QRxVERTEX>(document.readable, qrx::get_all_vertices, body);
    document.root.push_back(folder_of(L"[Faces]", L"FACE", faces));
    document.root.push_back(folder_of(L"[Loops]", L"LOOP", loops));
    document.root.push_back(folder_of(L"[Edges]", L"EDGE", edges));
    document.root.push_back(folder_of(L"[Vertices]", L"VERTEX", vertices));
    return std::move(document.root);
}

// The owner stands before the edge here, while a loop shows its face first and its owner last.
WbxXmlElement coedge_document(const QRxCOEDGE& coedge) {
    EntityDocument document(coedge, QRxDump::DumpCOEDGE(coedge));
    document.owner(coedge);
    if (document.readable)
        document.root.push_back(
            related(L"Edge", L"EDGE", address_digits(xqrx::GetPointer(qrx::get_edge(coedge)))));
    return std::move(document.root);
}

// The faces and coedges are both fetched before either folder is written, and both folders appear
// even when they are empty.
WbxXmlElement edge_document(const QRxEDGE& edge) {
    EntityDocument document(edge, QRxDump::DumpEDGE(edge));
    const auto faces = listed<QRxFACE>(document.readable, qrx::get_all_faces, edge);
    const auto coedges = listed<QRxCOEDGE>(document.readable, qrx::get_all_coedges, edge);
    document.root.push_back(folder_of(L"[Faces]", L"FACE", faces));
    document.root.push_back(folder_of(L"[Coedges]", L"COEDGE", coedges));
    document.owner(edge);
    return std::move(document.root);
}

WbxXmlElement face_document(const QRxFACE& face) {
    EntityDocument document(face, QRxDump::DumpFACE(face));
    const auto coedges = listed<QRxCOEDGE>(document.readable, qrx::get_all_coedges, face);
    const auto edges = listed<QRxEDGE>(document.readable, qrx::get_all_edges, face);
    const auto loops = listed<QRxLOOP>(document.readable, qrx::get_all_loops, face);
    document.root.push_back(folder_of(L"[Coedges]", L"COEDGE", coedges));
    document.root.push_back(folder_of(L"[Edges]", L"EDGE", edges));
    document.root.push_back(folder_of(L"[Loops]", L"LOOP", loops));
    document.owner(face);
    return std::move(document.root);
}

// Takes the face from get_face and the owner from the general owner query, as two separate items.
WbxXmlElement loop_document(const QRxLOOP& loop) {
    EntityDocument document(loop, QRxDump::DumpLOOP(loop));
    const auto coedges = listed<QRxCOEDGE>(document.readable, qrx::get_all_coedges, loop);
    const auto edges = listed<QRxEDGE>(document.readable, qrx::get_all_edges, loop);
    document.root.push_back(folder_of(L"[Coedges]", L"COEDGE", coedges));
    document.root.push_back(folder_of(L"[Edges]", L"EDGE", edges));
    if (document.readable)
        document.root.push_back(
            related(L"Face", L"FACE", address_digits(xqrx::GetPointer(qrx::get_face(loop)))));
    document.owner(loop);
    return std::move(document.root);
}

// The position is read from a readable vertex only; otherwise the item is missing altogether
// instead of showing zeros.
WbxXmlElement vertex_document(const QRxVERTEX& vertex) {
    EntityDocument document(vertex, QRxDump::DumpVERTEX(vertex));
    if (document.readable) {
        const GqGePoint3d at = qrx::get_position(vertex);
        WbxXmlElement position(L"Item");
        position[L"Name"] = L"Pos";
        // The point (1, 2.5, 0) reads "[1.000000, 2.500000, 0.000000]".
        position[L"Value"] =
            L"[" + six_decimals(at.x) + L", " + six_decimals(at.y) + L", " + six_decimals(at.z) + L"]";
        document.root.push_back(position);
    }
    document.owner(vertex);
    return std::move(document.root);
}

}  // namespace

// The pattern of the pairs down to the vertex: the handle overload builds the tree and turns it
// into text, and the pointer overload wraps its pointer in a handle and calls the first, so both
// give the same document.
std::wstring QRxDump::DumpATTRIBChildren(const QRxATTRIB& attrib) { return saved(attrib_document(attrib)); }
std::wstring QRxDump::DumpATTRIBChildren(ATTRIB* attrib) {
    return DumpATTRIBChildren(xqrx::MakeCurrency(attrib));
}

std::wstring QRxDump::DumpBODYChildren(const QRxBODY& body) { return saved(body_document(body)); }
std::wstring QRxDump::DumpBODYChildren(BODY* body) { return DumpBODYChildren(xqrx::MakeCurrency(body)); }

std::wstring QRxDump::DumpCOEDGEChildren(const QRxCOEDGE& coedge) { return saved(coedge_document(coedge)); }
std::wstring QRxDump::DumpCOEDGEChildren(COEDGE* coedge) {
    return DumpCOEDGEChildren(xqrx::MakeCurrency(coedge));
}

std::wstring QRxDump::DumpEDGEChildren(const QRxEDGE& edge) { return saved(edge_document(edge)); }
std::wstring QRxDump::DumpEDGEChildren(EDGE* edge) { return DumpEDGEChildren(xqrx::MakeCurrency(edge)); }

std::wstring QRxDump::DumpFACEChildren(const QRxFACE& face) { return saved(face_document(face)); }
std::wstring QRxDump::DumpFACEChildren(FACE* face) { return DumpFACEChildren(xqrx::MakeCurrency(face)); }

std::wstring QRxDump::DumpLOOPChildren(const QRxLOOP& loop) { return saved(loop_document(loop)); }
std::wstring QRxDump::DumpLOOPChildren(LOOP* loop) { return DumpLOOPChildren(xqrx::MakeCurrency(loop)); }

std::wstring QRxDump::DumpVERTEXChildren(const QRxVERTEX& vertex) { return saved(vertex_document(vertex)); }
std::wstring QRxDump::DumpVERTEXChildren(VERTEX* vertex) {
    return DumpVERTEXChildren(xqrx::MakeCurrency(vertex));
}

// Gives no document for a null entity or for a readable one of a kind that is not asked for below.
// An unreadable entity does get one, so the caller can tell the cases apart.
std::optional<WbxXmlElement> qrx::dump::entity_document(const QRxENTITY& entity) {
    if (!xqrx::GetPointer(entity)) return std::nullopt;
    // The kind of an entity that cannot be read is not asked: it gets its check and its address alone.
    if (std::wstring check = QRxDump::CheckENTITY(entity); !check.empty()) {
        // The text of the check takes the place of the summary, so the reason stands at the root.
        WbxXmlElement root = root_of(check);
        root.push_back(address_item(xqrx::GetPointer(entity)));
        return root;
    }
    // Each handle is narrowed only after its own test has said yes. The typed builder then runs
    // the check once more in its EntityDocument.
    if (qrx::is_EDGE(entity)) return edge_document(QRxEDGE(entity));
    if (qrx::is_FACE(entity)) return face_document(QRxFACE(entity));
    if (qrx::is_BODY(entity)) return body_document(QRxBODY(entity));
    if (qrx::is_LOOP(entity)) return loop_document(QRxLOOP(entity));
    if (qrx::is_COEDGE(entity)) return coedge_document(QRxCOEDGE(entity));
    if (qrx::is_VERTEX(entity)) return vertex_document(QRxVERTEX(entity));
    return std::nullopt;
}

// An empty string means that there is no document, which is not the same as a document without
// children.
std::wstring QRxDump::DumpENTITYChildren(const QRxENTITY& entity) {
    const std::optional<WbxXmlElement> document = qrx::dump::entity_document(entity);
    return document ? saved(*document) : L"";
}
std::wstring QRxDump::DumpENTITYChildren(ENTITY* entity) {
    return DumpENTITYChildren(xqrx::MakeCurrency(entity));
}

// `state` may be null here: it is handed on to the summary and the address, and only GetMask needs
// a real object.
std::wstring QRxDump::DumpMassPropStateChildren(QRxMassPropState* state) {
    WbxXmlElement root = root_of(DumpMassPropState(state));
    root.push_back(address_item(state));
    WbxXmlElement flags(L"Item");
    flags[L"Name"] = L"AvailableFlags";
    flags[L"Type"] = L"string";
    // A null state and a state whose mask is 0 both read "Invalid"; the address item tells them
    // apart.
    flags[L"Value"] = state ? available_names(state->GetMask()) : L"Invalid";
    root.push_back(flags);
    return saved(root);
}

namespace {

/// Every formatted value of the document fits in 255 characters.
constexpr std::size_t kLongestValue = 255;

// The cut is made in the narrow string, before widening, so the limit counts chars of the stored
// name. The text for an unnamed element is not cut.
std::wstring named(const std::string& name, const wchar_t* unnamed) {
    return name.empty() ? std::wstring(unnamed) : widened(std::string_view(name).substr(0, kLongestValue));
}

// Writes the values by index, each followed by a blank that also stays at the end: kinds 1 and 0
// read "1 0 ". For a labelled cell graph the first number is the tool label and the second the
// blank label.
std::wstring kinds_text(const qrx::kinds& kinds) {
    if (kinds.size() == 0) return L"[empty]";
    std::wstring text;
    for (std::size_t i = 0; i < kinds.size(); ++i) text += std::to_wstring(kinds[i]) + L" ";
    return text.substr(0, kLongestValue);
}

/// The kernel entity at `address`, where there is a live one; the address is not read otherwise.
QRxENTITY live_entity(const void* address) {
    // A graph keeps bare pointers, and an entity may have gone since it was added. The check
    // therefore comes before a handle is made, and a failed check yields an empty handle. The
    // const is dropped only to fit the kernel's pointer type.
    auto* entity = static_cast<ENTITY*>(const_cast<void*>(address));
    if (!address || !QRxDump::CheckENTITY(entity).empty()) return {};
    return xqrx::MakeCurrency(entity);
}

// Takes the place of an entity that is gone or of an unexpected kind, so the folder still has one
// item for each element of the graph.
WbxXmlElement no_entity(std::wstring_view name) {
    WbxXmlElement item(L"Item");
    item[L"Name"] = name;
    item[L"Value"] = L"No ENTITY*";
    item[L"Type"] = L"string";
    return item;
}

// The address of an overlay vertex is not an ENTITY, so it is printed without a cast or a check.
// For kernel graphs the answer depends on the kind found now, and a live entity of another kind
// also ends as "No ENTITY*".
WbxXmlElement vertex_entity_item(std::wstring_view name, const void* address, bool kernel) {
    if (!kernel) return related(name, L"QRxOverlayVertex*", address_digits(address));
    const QRxENTITY entity = live_entity(address);
    const ENTITY* pointer = xqrx::GetPointer(entity);
    if (qrx::is_FACE(entity)) return related(name, L"FACE", address_digits(address));
    if (qrx::is_VERTEX(entity)) return related(name, L"VERTEX", address_digits(address));
    // The cell questions take the bare pointer, so it is tested first. Cells are shown under the
    // general type ENTITY.
    if (pointer && (qrx::is_CELL2D(pointer) || qrx::is_CELL3D(pointer)))
        return related(name, L"ENTITY", address_digits(address));
    return no_entity(name);
}

// Edges of a cell graph are added with a null entity by create_graph_from_cells, so "No ENTITY*"
// is their normal value and no sign of damage.
WbxXmlElement edge_entity_item(std::wstring_view name, const void* address, bool kernel) {
    if (!kernel) return related(name, L"QRxOverlayEdge*", address_digits(address));
    if (qrx::is_EDGE(live_entity(address))) return related(name, L"EDGE", address_digits(address));
    return no_entity(name);
}

template <class Vertex, class Edge>
std::wstring graph_summary(const ent_ent_graph<Vertex, Edge>& graph) {
    return (L"Graph: " + std::to_wstring(graph.vertex_count()) + L" vertices, " +
            std::to_wstring(graph.edge_count()) + L" edges")
        .substr(0, kLongestValue);
}

/// `kernel`: the graph's vertices and edges stand for kernel entities, rather than being its own objects.
template <class Vertex, class Edge>
std::wstring graph_children(const ent_ent_graph<Vertex, Edge>& graph, bool kernel) {
    // One pass over the vertices fills four folders and one over the edges fills three. Names may
    // repeat, so the position links the folders: the third item of each vertex folder belongs to
    // the same vertex.
    WbxXmlElement root = root_of(graph_summary(graph));
    WbxXmlElement entities = folder(L"[Vertex entities]");
    WbxXmlElement orders = folder(L"[Vertex order map]");
    WbxXmlElement kinds = folder(L"[Vertex kind map]");
    WbxXmlElement components = folder(L"[Vertex component map]");
    std::vector<Vertex*> vertices;
    // Unordered means newest vertex first, whatever order labels the graph carries.
    graph.get_vertex_entities(vertices, /*ordered=*/false);
    for (Vertex* vertex : vertices) {
        // An entity that the lookup does not find gets an empty info, and so appears as "Unnamed
        // vertex" with "[empty]" kinds.
        const auto index = graph.index_of(vertex);
        const auto info = index == graph.null_vertex ? typename ent_ent_graph<Vertex, Edge>::vertex_info{}
                                                     : graph.get_vertex_info(index);
        const std::wstring name = named(info.name, L"Unnamed vertex");
        entities.push_back(vertex_entity_item(name, vertex, kernel));
        // A vertex that no ordering has reached shows the number behind kNoLabel.
        orders.push_back(MakeItem(name, std::to_wstring(graph.order_of(vertex)), L"int"));
        kinds.push_back(MakeItem(name, kinds_text(info.kinds), L"std::vector<int>"));
        // The first of these calls may number the components of the whole graph; the later ones
        // read the stored result.
        components.push_back(MakeItem(name, std::to_wstring(graph.component_of(vertex)), L"int"));
    }
    // The list holds pointers because the elements of an initializer list are const and could only
    // be copied; through the pointers the folders are moved.
    for (WbxXmlElement* list : {&entities, &orders, &kinds, &components}) root.push_back(std::move(*list));

    WbxXmlElement edgeEntities = folder(L"[Edge entities]");
    WbxXmlElement edgeKinds = folder(L"[Edge kind map]");
    WbxXmlElement ends = folder(L"[Edge start end]");
    // Leaves the text empty for an end that is absent or has no name, unlike the vertex folders
    // with their "Unnamed vertex".
    const auto vertex_name = [&](const Vertex* vertex) {
        const auto index = graph.index_of(vertex);
        return index == graph.null_vertex ? std::wstring() : named(graph.get_vertex_info(index).name, L"");
    };
    for (const auto& edge : graph.edges()) {
        const std::wstring name = named(edge.name, L"Unnamed edge");
        edgeEntities.push_back(edge_entity_item(name, edge.entity, kernel));
        edgeKinds.push_back(MakeItem(name, kinds_text(edge.kinds), L"std::vector<int>"));
        // This item is named after the source and has the target as its value, such as "(Cell 0)"
        // with "(Cell 1)"; the name of the edge itself does not appear.
        ends.push_back(MakeItem(vertex_name(edge.source), vertex_name(edge.target), L"std::string"));
    }
    for (WbxXmlElement* list : {&edgeEntities, &edgeKinds, &ends}) root.push_back(std::move(*list));
    return saved(root);
}

}  // namespace

std::wstring QRxDump::Dump_QRxCellGraph(const ent_ent_graph<CELL, void>& graph) {
    return graph_summary(graph);
}

std::wstring QRxDump::Dump_QRxCellGraphChildren(const ent_ent_graph<CELL, void>& graph) {
    return graph_children(graph, true);
}

std::wstring QRxDump::Dump_QRxFaceGraphChildren(const ent_ent_graph<FACE, void>& graph) {
    return graph_children(graph, true);
}

// `kernel` is false, so the addresses of the overlay's objects are never taken for ENTITY
// pointers.
std::wstring QRxDump::Dump_QRxOverlayGraphChildren(
    const ent_ent_graph<QRxOverlayVertex, QRxOverlayEdge>& graph) {
    return graph_children(graph, false);
}

std::wstring QRxDump::DumpSheetMetalFaceChildren(const BK::SheetMetalFace& face) {
    WbxXmlElement root = root_of(DumpSheetMetalFace(face));
    root.push_back(related(L"m_pFace", L"FACE", address_digits(face.get_face())));
    char thickness[400];
    // At most 329 characters and the terminator: a sign, 309 digits, a point and 18 decimals. A
    // thickness of 0.5 reads "0.500000000000000000". Unlike six_decimals, this follows the decimal
    // point of the current C locale.
    std::snprintf(thickness, sizeof thickness, "%.18f", face.get_thickness());
    root.push_back(MakeItem(L"m_thickness", widened(thickness), L"double"));
    const VEK::vector normal = face.get_normal();
    root.push_back(MakeItem(L"m_normal",
                            L"[" + FormatTrimmed(normal.x()) + L", " + FormatTrimmed(normal.y()) + L", " +
                                FormatTrimmed(normal.z()) + L"]",
                            L"GqGeVector3d"));
    root.push_back(MakeItem(L"m_bValidFace", face.is_valid_face() ? L"true" : L"false", L"bool"));
    root.push_back(MakeItem(L"m_bSideFace", face.is_side_face() ? L"true" : L"false", L"bool"));
    return saved(root);
}

// A null wrapper still gives a full document, with "[Null]" at the root and an Entity item for a
// null address.
std::wstring QRxDump::Dump_ObeZoduEntityWrapperChildren(ObeZoduEntityWrapper* wrapper) {
    WbxXmlElement root = root_of(wrapper ? wrapper->Dump_Build() : L"[Null]");
    const ENTITY* entity = wrapper ? xqrx::GetPointer(wrapper->GetEntity()) : nullptr;
    root.push_back(related(L"Entity", L"ENTITY", long_address(entity)));
    return saved(root);
}
