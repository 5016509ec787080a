#pragma once

#include <string>

#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class QRxMassPropState;
class WbxXmlElement;
class GqGeEntity2d;
class GqGeEntity3d;
class ObeZoduEntityWrapper;
class QRxOverlayVertex;
class QRxOverlayEdge;
template <class Vertex, class Edge>
class ent_ent_graph;

/// Texts for a debugger's visualiser: whether an entity may be read, and a line that sums it up.
class QRxDump {
public:
    /// Empty for a live entity; otherwise "[Null]", "[Deleted]", "[Unknown]", "[???]" (no stream) or "[!!!]".
    /// An address that is not an entity's is never read.
    static std::wstring CheckENTITY(const QRxENTITY& entity);
    static std::wstring CheckENTITY(ENTITY* entity);
    static std::wstring CheckBODY(const QRxBODY& body);
    static std::wstring CheckBODY(BODY* body);
    /// As `CheckENTITY`, with "[???-VT]" for "[???]".
    static std::wstring CheckATTRIB(const QRxATTRIB& attrib);
    static std::wstring CheckATTRIB(ATTRIB* attrib);

    /// The check's text where it is not empty; else the kind, the id and what the kind shows.
    static std::wstring DumpBODY(const QRxBODY& body);
    static std::wstring DumpBODY(BODY* body);
    static std::wstring DumpCOEDGE(const QRxCOEDGE& coedge);
    static std::wstring DumpCOEDGE(COEDGE* coedge);
    static std::wstring DumpEDGE(const QRxEDGE& edge);
    static std::wstring DumpEDGE(EDGE* edge);
    static std::wstring DumpFACE(const QRxFACE& face);
    static std::wstring DumpFACE(FACE* face);
    static std::wstring DumpLOOP(const QRxLOOP& loop);
    static std::wstring DumpLOOP(LOOP* loop);
    static std::wstring DumpVERTEX(const QRxVERTEX& vertex);
    static std::wstring DumpVERTEX(VERTEX* vertex);
    /// Its type name and id; for a generic named attribute also its name and value, where an entity value is
    /// summed up one level deep. Summed up also when its stream cannot be found.
    static std::wstring DumpATTRIB(const QRxATTRIB& attrib);
    static std::wstring DumpATTRIB(ATTRIB* attrib);
    /// The line of the entity's kind or of an attribute, or its lower-case type name and id.
    static std::wstring DumpENTITY(const QRxENTITY& entity);
    static std::wstring DumpENTITY(ENTITY* entity);

    /// The mass and volume that are available, their states and the density; "[Null]" for null.
    static std::wstring DumpMassPropState(QRxMassPropState* state);

    /// The kind of a line, arc, ellipse or plane and what places it; for other kinds their class name alone.
    static std::wstring DumpGqGe(GqGeEntity2d* entity);
    static std::wstring DumpGqGe(GqGeEntity3d* entity);

    /// The children dumps write the visualiser's document of the object to "C:/Temp/VSDump.txt" and answer
    /// that path. An entity that cannot be read gets its check as the summary, its address and empty folders.
    static std::wstring DumpATTRIBChildren(const QRxATTRIB& attrib);
    static std::wstring DumpATTRIBChildren(ATTRIB* attrib);
    static std::wstring DumpBODYChildren(const QRxBODY& body);
    static std::wstring DumpBODYChildren(BODY* body);
    static std::wstring DumpCOEDGEChildren(const QRxCOEDGE& coedge);
    static std::wstring DumpCOEDGEChildren(COEDGE* coedge);
    static std::wstring DumpEDGEChildren(const QRxEDGE& edge);
    static std::wstring DumpEDGEChildren(EDGE* edge);
    static std::wstring DumpFACEChildren(const QRxFACE& face);
    static std::wstring DumpFACEChildren(FACE* face);
    static std::wstring DumpLOOPChildren(const QRxLOOP& loop);
    static std::wstring DumpLOOPChildren(LOOP* loop);
    static std::wstring DumpVERTEXChildren(const QRxVERTEX& vertex);
    static std::wstring DumpVERTEXChildren(VERTEX* vertex);
    /// The document of an edge, face, body, loop, coedge or vertex; for another entity, or null, nothing is
    /// written and the answer is empty.
    static std::wstring DumpENTITYChildren(const QRxENTITY& entity);
    static std::wstring DumpENTITYChildren(ENTITY* entity);
    /// Appends an item for each of the entity's attributes, in their order.
    static void DumpEntAttribs(const QRxENTITY& entity, WbxXmlElement& parent);

    /// Writes the visualiser's document of the state: its address and the names of its available
    /// properties.
    static std::wstring DumpMassPropStateChildren(QRxMassPropState* state);
    /// The wrapper's entity.
    static std::wstring Dump_ObeZoduEntityWrapperChildren(ObeZoduEntityWrapper* wrapper);

    /// "Graph: n vertices, m edges".
    static std::wstring Dump_QRxCellGraph(const ent_ent_graph<CELL, void>& graph);
    /// The vertices from the last to the first with their entities, orders, kinds and components, then the
    /// edges in their order with their entities, kinds and the names of their ends.
    static std::wstring Dump_QRxCellGraphChildren(const ent_ent_graph<CELL, void>& graph);
    static std::wstring Dump_QRxFaceGraphChildren(const ent_ent_graph<FACE, void>& graph);
    static std::wstring Dump_QRxOverlayGraphChildren(
        const ent_ent_graph<QRxOverlayVertex, QRxOverlayEdge>& graph);

    /// Three decimals, without trailing zeros or point, and "0" for "-0".
    static std::wstring FormatTrimmed(double value);
};
