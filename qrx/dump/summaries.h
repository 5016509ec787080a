#pragma once

#include <string>

#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class QRxMassPropState;
class WbxXmlElement;
class GqGeEntity2d;
class GqGeEntity3d;
class GqGeCurve3d;
namespace BK {
class SheetMetalFace;
}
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

    /// The check of its kernel face.
    static std::wstring CheckSheetMetalFace(const BK::SheetMetalFace& face);
    /// Always "[BK::SheetMetalFaceImpl]".
    static std::wstring DumpSheetMetalFace(const BK::SheetMetalFace& face);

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
    /// Its kernel face, thickness, normal and whether it is a front or back face or a side face.
    static std::wstring DumpSheetMetalFaceChildren(const BK::SheetMetalFace& face);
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

    /// Saves for a viewer: a body's faces as ASCII STL, or the curves of a body without faces as point
    /// lists; a face as STL, an edge's curve, a coedge's curve and start and a vertex's position as point
    /// lists, each beside its body, which goes to `bodyPath`. Curves are polylines within 0.001. Paths are
    /// used as given, a drive path where the host's drives are mapped. False where anything could not be
    /// made or written, or the entity cannot be read; files written before then stay.
    static bool SaveBODY(const QRxBODY& body, const wchar_t* path);
    static bool SaveBODY(BODY* body, const wchar_t* path);
    static bool SaveFACE(const QRxFACE& face, const wchar_t* facePath, const wchar_t* bodyPath);
    static bool SaveFACE(FACE* face, const wchar_t* facePath, const wchar_t* bodyPath);
    /// Its face.
    static bool SaveLOOP(const QRxLOOP& loop, const wchar_t* facePath, const wchar_t* bodyPath);
    static bool SaveLOOP(LOOP* loop, const wchar_t* facePath, const wchar_t* bodyPath);
    static bool SaveEDGE(const QRxEDGE& edge, const wchar_t* edgePath, const wchar_t* bodyPath);
    static bool SaveEDGE(EDGE* edge, const wchar_t* edgePath, const wchar_t* bodyPath);
    static bool SaveCOEDGE(const QRxCOEDGE& coedge, const wchar_t* coedgePath, const wchar_t* bodyPath);
    static bool SaveCOEDGE(COEDGE* coedge, const wchar_t* coedgePath, const wchar_t* bodyPath);
    static bool SaveVERTEX(const QRxVERTEX& vertex, const wchar_t* vertexPath, const wchar_t* bodyPath);
    static bool SaveVERTEX(VERTEX* vertex, const wchar_t* vertexPath, const wchar_t* bodyPath);
    /// By kind, the body file first; false for other entities.
    static bool SaveENTITY(const QRxENTITY& entity, const wchar_t* bodyPath, const wchar_t* entityPath);
    static bool SaveENTITY(ENTITY* entity, const wchar_t* bodyPath, const wchar_t* entityPath);
    /// Its kernel face.
    static bool SaveSheetMetalFace(const BK::SheetMetalFace& face, const wchar_t* facePath,
                                   const wchar_t* bodyPath);
    /// The wrapper's entity where it is a body.
    static bool SaveObeZoduEntityWrapper(ObeZoduEntityWrapper* wrapper, const wchar_t* path);
    /// The kernel's print of the attribute.
    static bool SaveATTRIB(const QRxATTRIB& attrib, const wchar_t* path);
    static bool SaveATTRIB(ATTRIB* attrib, const wchar_t* path);
    /// A kernel text file of the body; whether it could be written is not told.
    static void SaveBODYAsSCM(BODY* body, const wchar_t* path);
    /// Appends the `CurveItem` of the edge's curve, or of a curve of the geometry library.
    static bool SaveEDGEHelper(const QRxEDGE& edge, WbxXmlElement& parent);
    static bool SaveCurveHelper(GqGeCurve3d* curve, WbxXmlElement& parent);

    /// Three decimals, without trailing zeros or point, and "0" for "-0".
    static std::wstring FormatTrimmed(double value);
};
