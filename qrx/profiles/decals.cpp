/*
 * Puts decal marks on entities, reads them back from faces by position and strips them;
 * separately, it transforms a derived part's body by a host matrix. The marks live as attributes
 * on the entities, and each attach adds one more, so a mark's index follows the order in which
 * find_all_attribs returns them. The transform hands the kernel a linear part divided by one scale
 * factor, that factor, and a translation.
 */
#include "qrx/profiles/decals.h"

#include <cmath>

#include "platform/vek/api/transform.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/transf.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using qrx::entity_of;

void QRxDecalUtil::AttachDecalAttrib(const QRxENTITY& entity, std::uint32_t id) {
    AttachDecalAttrib(entity, id, {}, {}, {});
}

void QRxDecalUtil::AttachDecalAttrib(const QRxENTITY& entity, std::uint32_t id, GqGePoint2d first,
                                     GqGePoint2d second, GqGeVector2d direction) {
    if (entity.IsNULL()) return;
    const QRxSetActivePartition scope(entity);
    qrx::add_attrib<QRxDecalAttribDef>(entity_of(entity), id, first, second, direction);
}

bool QRxDecalUtil::GetDecalData(const QRxFACE& face, int index, std::uint32_t* id, GqGePoint2d* first,
                                GqGePoint2d* second, GqGeVector2d* direction) {
    const auto marks = face.IsNULL() ? decltype(qrx::find_all_attribs<QRxDecalAttribDef>(nullptr)){}
                                     : qrx::find_all_attribs<QRxDecalAttribDef>(entity_of(face));
    const bool found = index >= 0 && static_cast<std::size_t>(index) < marks.size();
    // A default-made mark steps in when the index finds none, which is how the points and the
    // direction come out zero; the id is guarded by `found` instead.
    const QRxDecalAttribDef none;
    const QRxDecalAttribDef& mark = found ? *marks[index].second : none;
    if (found && id) *id = mark.decalId;
    if (first) *first = mark.firstPoint;
    if (second) *second = mark.secondPoint;
    if (direction) *direction = mark.direction;
    return found;
}

void QRxDecalUtil::StripDecalAttribs(QRxBODY& body) {
    if (body.IsNULL()) return;
    const QRxSetActivePartition scope(body);
    qrx::strip_attribs_recurse<QRxDecalAttribDef>(entity_of(body));
}

HuxResult QRxDerivedPartUtil::TransformBody(const GqGeMatrix3d& matrix, const QRxBODY& body, std::int32_t,
                                            bool flag) {
    const QRxSetActivePartition scope(body);
    const double tolerance = VEK::get_resmch();
    // The host's matrix acts on columns; the kernel's row k is the image of axis k.
    const auto column = [&](int j) { return VEK::vector(matrix(0, j), matrix(1, j), matrix(2, j)); };
    const VEK::matrix linear(column(0), column(1), column(2));
    bool offDiagonal = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            offDiagonal = offDiagonal || (i != j && std::abs(matrix(i, j)) > tolerance);
    }
    const double s0 = column(0).len(), s1 = column(1).len(), s2 = column(2).len();
    const bool uneven = !(std::abs(s0 - s1) < tolerance && std::abs(s1 - s2) < tolerance);
    // Unequal column lengths have no single scale, so the root of the sum of their squares is
    // divided out and handed over beside the quotient: lengths 1, 2 and 2 give 3, and the divided
    // rows have lengths 1/3, 2/3 and 2/3.
    double scale = uneven ? std::sqrt(s0 * s0 + s1 * s1 + s2 * s2) : s0;
    VEK::matrix divided = linear;
    if (scale > tolerance) {
        divided = linear * (1 / scale);
    } else {
        // Dividing by a scale near zero would blow the matrix up, so it then goes through
        // undivided with a scale of 1.
        scale = 1.0;
    }
    const VEK::transf transform = VEK::restore_transf(
        divided, VEK::vector(matrix(0, 3), matrix(1, 3), matrix(2, 3)), scale, offDiagonal, flag, uneven);
    return qrx::result_from_outcome(
        KAPI_AFFINE_TRANSFORM::apply_transform(entity_of(body), transform, false));
}
