#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve3d;

namespace qrx {

/// Replaces `checksum` by a printable fingerprint of the body's shape and place, which survives copying and
/// saving. A null body is success, and leaves it as it was; so does a failure.
HuxResult body_checksum(const QRxBODY& body, std::string& checksum);

/// Each is false where a checksum is empty, null or unreadable.
bool compare_body_checksums(const std::string& first, const std::string& second);
bool compare_body_checksums(const char* first, const char* second);
bool compare_body_checksums(QRxBODY body, const std::string& checksum);

/// Each body with the matrix that takes the group's reference body onto it.
using IdenticalBodies = std::vector<std::pair<QRxBODY, GqGeMatrix3d>>;

/// Appends the groups of bodies that are moved copies of one another; one that is like no other is a group of
/// its own. With a `target`, which is then the reference, only the group of its copies is wanted. A tolerance
/// that is not positive stands for the kernel's. Without `matchTopology`, edges and vertices that carry no
/// shape do not count.
HuxResult get_identical_bodies(const ObeVector<QRxBODY>& bodies, std::vector<IdenticalBodies>& groups,
                               const QRxBODY& target, double tolerance, bool matchTopology,
                               bool matchReflection);

/// Whether two curves lie on each other.
bool AreCurvesIdentical(GqGeCurve3d* first, GqGeCurve3d* second, double tolerance);
bool AreCurvesIdentical(QRxcurve first, QRxcurve second);

}  // namespace qrx
