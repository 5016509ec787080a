#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/bendkit/unfold.h"
#include "platform/gqge/matrix3d.h"
#include "platform/hux/text.h"
#include "qrx/session/handles.h"

class QRxBendDeformationMethod;

/// How the host's bend faces stretch: their k-factor. One object answers the toolkit and, through an adapter
/// that it owns, the kernel's unfolder. An unfold that is given it owns it from then on.
class QRxDeformation : public BK::Deformation {
public:
    QRxDeformation();
    ~QRxDeformation() override;

    bool operator==(const BK::Deformation& other) const override = 0;
    using BK::Deformation::operator!=;
    virtual bool operator!=(const QRxDeformation& other) const { return !(*this == other); }
    /// The share of the thickness, from the inner side, of the layer that keeps its length. `id` is the
    /// bend's; a non-zero `error` says that the method failed for this face.
    virtual double k_factor(const QRxFACE& face, int id, std::uint32_t& error) = 0;

private:
    double k_factor_ruled(VEK::FACE* face, int id, std::uint32_t& error) override;

    std::unique_ptr<QRxBendDeformationMethod> adapter_;
};

namespace qrx {

/// A cookie chosen by the host and the frame to follow, as a matrix.
using QRxTrackRequest = std::pair<int, GqGeMatrix3d>;

/// Puts a frame on an entity, which the kernel moves with it through unfolds and refolds. Each call adds one.
void set_position_tracking(QRxENTITY entity, const QRxTrackRequest& request);
/// Removes every tracked frame of the entity with that cookie.
void remove_position_tracking(QRxENTITY entity, int cookie);
/// Appends the cookie and the net motion of each tracked frame of the entity, oldest first.
void get_tracked_nettransforms(QRxENTITY entity, std::vector<QRxTrackRequest>& tracks);

/// The same, for frames of one transposed node each.
void set_transpose_position_tracking(QRxENTITY entity, unsigned long transposeId,
                                     const QRxTrackRequest& request);
/// Removes the first with that id and cookie.
void remove_transpose_position_tracking(QRxENTITY entity, unsigned long transposeId, int cookie);
/// Appends the first with that id, if there is one.
void get_transpose_tracked_nettransforms(QRxENTITY entity, unsigned long transposeId,
                                         std::vector<QRxTrackRequest>& tracks);

/// A frame named by a robust id, up to its first zero byte.
void set_robust_position_tracking(
    const QRxENTITY& entity, const GqGeMatrix3d& matrix,
    const std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>& robustId);
/// The first frame of that id whose current point lies on the face. Identities and false where there is none.
bool get_robust_tracked_nettransforms(
    QRxFACE face, const std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>& robustId,
    GqGeMatrix3d& initial, GqGeMatrix3d& net);
/// Makes the current frames of the body's faces their initial ones.
void reset_robust_tracked_transforms(const QRxBODY& body);

}  // namespace qrx

namespace qrx {

/// Makes an unfold take `face` to be the surface of the first face of `body`, carried from the frame `b` to
/// the frame `a`. A body without faces changes nothing.
void set_simplification_data(const QRxFACE& face, const QRxBODY& body, const GqGeMatrix3d& a,
                             const GqGeMatrix3d& b);
/// Makes an unfold take a rim face to be its own surface, unless it has a simplification already.
void set_rim_face_simplification_data(const QRxFACE& face);
void remove_simplification_data(const QRxENTITY& entity);

}  // namespace qrx
