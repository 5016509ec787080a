#pragma once

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

class ObeSegment;

// The weld utilities follow faces, edges and vertices from call to call by generic named attributes, which
// copies, splits and transforms carry on. Unless a name says otherwise each holds a 32-bit integer and is
// put on with the actions split 2, merge 4, transform 1, copy 2.
namespace qrx {

enum class WeldName : int {
    kOrigComponent1,        ///< Picked on the first component; its place in the merged pick list.
    kOrigComponent2,        ///< Picked on the second component; the same.
    kUnwantedFace,          ///< No weld face; a count within its body.
    kOrigTrimFace,          ///< A trim face standing for the unwanted face of that value.
    kEndCapFace,            ///< Closes the bead at its start or end; 0.
    kTrimStart,             ///< The trimmer face at a path's start; 0.
    kTrimEnd,               ///< The trimmer face at a path's end; 1.
    kTopFace,               ///< Marked by the host: the top of the bead.
    kSupportFace,           ///< Marked by the host: a support of the bead.
    kIntersectionEdge,      ///< Where the components meet; its place in the caller's list.
    kBoundaryEdgeTracking,  ///< A free boundary edge that the through-hole test collects.
    kCompProgenitorEdge,    ///< Pairs an edge of a face copy with its original.
    kWeldBody,              ///< No value: the edge was there before wires were imprinted on a copy.
    kIntersectionVertex,    ///< An end of an intersection edge; numbered as met.
    kEdgeTracking,          ///< Pairs a path edge with the intersection edge it was copied from.
    kStartVertex,           ///< A path's start; 0.
    kEndVertex,             ///< A path's end; 1.
    kTopSegment,            ///< The profile's outer side, from toe to toe.
    kSupportSegment,        ///< The part of an extended profile inside the components.
    kLegLength1,            ///< A triangular profile's first leg; 0.
    kLegLength2,            ///< Its second leg; 2.
};

inline constexpr const char* kWeldNames[] = {
    "OrigComponent1",
    "OrigComponent2",
    "UnwantedFace",
    "origtrimFace",
    "endCapFace",
    "trimStart",
    "trimEnd",
    "TopFace",
    "SupportFace",
    "intersectionEdge",
    "boundaryEdgeTracking",
    "compProgenitorEdge",
    "weld body",
    "intersectionVertex",
    "edgeTracking",
    "StartVertex",
    "EndVertex",
    "TopSegment",
    "SupportSegment",
    "legLength1",
    "legLength2",
};
static_assert(std::size(kWeldNames) == static_cast<int>(WeldName::kLegLength2) + 1);

constexpr const char* weld_name(WeldName name) { return kWeldNames[static_cast<int>(name)]; }

/// Marks a weld attribute, with the standard actions, in the entity's partition.
HuxResult MarkWeldEntity(const QRxENTITY& entity, WeldName name, int value);
/// Whether the entity carries the attribute; with the values, appended, when asked.
bool HasWeldMark(const QRxENTITY& entity, WeldName name, std::vector<int>* values = nullptr);

/// Marks the faces of the first list "OrigComponent1" and the others "OrigComponent2", each with its place in
/// both lists one after the other. A face in both lists is marked twice as of the first component. Fails with
/// 0xE0120161 when both are empty; stops at the first failure.
HuxResult CreateGenericAttributesOnOriginalEntities(const ObeVector<QRxFACE>& first,
                                                    const ObeVector<QRxFACE>& second);
/// Appends the bodies of the picked faces that are not yet listed, and marks "UnwantedFace" every face of the
/// listed bodies that carries no component mark, counting from 0 in each body. Goes on after a failure and
/// returns the first.
HuxResult extractFacesAndGetOwningBodies(ObeSegment* segment, const ObeVector<QRxFACE>& picked,
                                         ObeVector<QRxBODY>& bodies);
/// Marks every cap face "endCapFace"; 0xE0120161 for none.
HuxResult CreateGenericAttributesOnFrontAndBackFaces(const ObeVector<QRxFACE>& caps);
/// Puts on the first trim face an "origtrimFace" for each distinct "UnwantedFace" value of `face`.
HuxResult CreateAttributeOnTrimFacesForOriginalEntityTracking(const QRxFACE& face,
                                                              ObeVector<QRxFACE>& trimFaces);
/// Appends the body's intersection edges to `edges` and numbers every edge of the list "intersectionEdge".
HuxResult CreateAttributesForIntEdges(QRxBODY& body, ObeVector<QRxEDGE>& edges);
/// Removes "intersectionEdge" from the edges and from every edge of the bodies that are not null.
void StripIntersectionEdgeAttributes(ObeVector<QRxEDGE> edges, const QRxBODY& first, const QRxBODY& second);
/// Removes every generic named attribute from the edges, the faces, and everything of the bodies.
void CleanUpGenericAttributes(const ObeVector<QRxEDGE>& edges, const ObeVector<QRxFACE>& faces,
                              const ObeVector<QRxBODY>& bodies);
/// Appends the faces of the body that carry "trimStart", or "trimEnd", in the body's order.
void findEndCapFacesUsingGenericAttribute(const QRxBODY& body, bool start, ObeVector<QRxFACE>& faces);
/// Appends, once each, the candidates whose "UnwantedFace" value is the value of any generic attribute of the
/// face. Whether `found` holds any.
bool findOriginalEntInBodyUsingTrimAttribute(const QRxENTITY& entity, const ObeVector<QRxENTITY>& candidates,
                                             ObeVector<QRxENTITY>& found);
/// Whether the face carries the mark of component 1 or 2; false for any other number.
bool doesEntityContainComponentAttribute(const QRxFACE& face, int component);
/// Whether the face carries any of the marks that the weld's cells are told by.
bool HasWeldTrackingAttribute(const QRxFACE& face);
/// Appends the edges of the body round which faces of both components lie.
void GetComponentIntersectionEdges(const QRxBODY& body, ObeVector<QRxEDGE>& edges);

}  // namespace qrx
