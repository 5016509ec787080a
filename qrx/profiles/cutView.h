#pragma once

#include <cstdint>
#include <vector>

#include "platform/hux/guid.h"
#include "qrx/session/handles.h"

namespace VEK {
class ENTITY;
}

namespace qrx {

/// What kind of interior cut a face lies on; the values are the host's, and a negative one is none.
enum ECutAttributeValueEnum : std::int32_t { kNotInteriorCut = -1 };

/// Removes the cut-instance ids of the body and of everything below it.
void StripCutBodyIDAttribs(QRxBODY& body);

}  // namespace qrx

/// Three flags of the host's, all clear when made.
struct QRxCutViewPkt {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint8_t third = 0;
};

/// The marks on bodies that are cut for a section view: which instance a cut body comes from and how many
/// views use it, the faces and edges on the cut, and faces that came from elsewhere. A null entity takes no
/// mark, and answers that it has none.
class QRxCutViewUtil {
public:
    /// Counts one more cut of the body's instance. A body without an id gets count 1 and `id`, which is made
    /// afresh where it is nil; one with an id gives back its id and the raised count.
    static void SetCutInstanceBody(const QRxBODY& body, int& count, HuxGUID& id);
    /// Counts one cut less: false, leaving the mark alone, where that would go below 0 (`count` is then -1
    /// below the stored count) and where the body has no id (`count` untouched). The id is never removed.
    static bool ResetCutInstanceBody(const QRxBODY& body, int& count);
    static bool FindCutBodyAttribData(const QRxBODY& body, int& count, HuxGUID& id);
    /// Removes the cut-instance ids of this one entity, and not of those below it.
    static void StripCutBodyIDAttributes(VEK::ENTITY* entity);

    static void SetUseCountBody(const QRxBODY& body);
    /// The use count less one; the mark goes where that is below 1. -1 for a null body.
    static int ResetUseCountBody(const QRxBODY& body);

    static void ApplyInteriorCutFaceAttribute(QRxFACE& face, qrx::ECutAttributeValueEnum value);
    static void ApplyInteriorCutEdgeAttribute(QRxEDGE& edge);
    /// `value` is the mark's, or -1 without one; true for a mark of 0 or more.
    static bool IsInteriorCutFace(const QRxFACE& face, qrx::ECutAttributeValueEnum& value);
    static bool IsInteriorCutEdge(const QRxEDGE& edge);
    static void StripInteriorCutFaceAttribute(const QRxFACE& face);
    static void StripInteriorCutEdgeAttribute(const QRxEDGE& edge);
    static void StripInteriorCutAttributes(QRxBODY& body);

    /// Marks the faces that are not marked yet as foreign.
    static void ApplyForeignAttributes(const std::vector<QRxFACE>& faces);
};
