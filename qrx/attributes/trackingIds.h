#pragma once

#include <cstdint>

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Ids that follow edges and faces through splits and merges. A copy of a marked entity is marked too, but has
// no id. An entity's id is that of its oldest mark.

namespace qrx {

void CreateEdgeTrackingAttrib(const QRxEDGE& edge, std::int32_t id);
/// Both mark each edge without an id.
void CreateEdgeTrackingAttribs(const ObeVector<QRxEDGE>& edges);
void CreateEdgeTrackingAttribs(const QRxBODY& body);
/// Appends each edge of the body to one of the two; either may be null.
void FindEdgeTrackingAttribs(const QRxBODY& body, ObeVector<QRxEDGE>* with, ObeVector<QRxEDGE>* without);
void StripEdgeTrackingAttribs(const QRxBODY& body);
void StripEdgeTrackingAttribs(const QRxBODY& first, const QRxBODY& second);
/// Removes only the oldest mark of each edge.
void StripEdgeTrackingAttribs(ObeVector<QRxEDGE> edges);

void CreateFaceTrackingAttrib(const QRxFACE& face, std::int32_t id);
void CreateFaceTrackingAttrib(ObeVector<QRxFACE> faces, std::int32_t id);
/// False, with `id` as it was, for a face without one.
bool GetFaceTrackingAttribData(const QRxFACE& face, std::int32_t& id);

// These finders empty their vectors first.
void FindFacesWithAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& faces);
void FindFacesWithAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& with,
                            ObeVector<QRxFACE>& without);
/// With equal ids, `withSecond` stays empty.
void FindFacesWithAttribute(const QRxBODY& body, std::int32_t first, std::int32_t second,
                            ObeVector<QRxFACE>& withFirst, ObeVector<QRxFACE>& withSecond);
/// The faces without any id.
void FindFacesWithoutAttribute(const QRxBODY& body, ObeVector<QRxFACE>& faces);
void FindFacesWithoutAttribute(const QRxBODY& body, std::int32_t id, ObeVector<QRxFACE>& faces);

/// Undo does not take this back.
void ChangeAttributeOnFaces(const QRxBODY& body, std::int32_t from, std::int32_t to);
/// Whether any face id is held, by the model or by its history, that was made since the last `reset`.
bool FaceTrackingAttribsExists();
/// Removes only the oldest mark of each face.
void StripFaceTrackingAttribs(ObeVector<QRxFACE>& first, ObeVector<QRxFACE>& second, bool reset);
void StripFaceTrackingAttribs(const QRxBODY& body, bool reset);

}  // namespace qrx
