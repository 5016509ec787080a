#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/hux/text.h"
#include "qrx/session/handles.h"

// The robust ids that contour-roll extent marks and robust position tracks carry, rewritten in place when the
// host copies a body into another context or renames a feature's elements. Each edit is recorded in the
// partition's history; nothing is reported.
namespace qrx {

using RobustId = std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>;

/// Puts `prefix` and a comma before the id of every contour-roll mark on the body, its faces and its edges;
/// an edge shared by faces is visited once.
void PrependStringToRobustIds(QRxBODY body, const RobustId& prefix);
/// Replaces the first occurrence of `oldText` in each of those ids; an empty `oldText` puts `newText` before
/// every id that is not empty.
void ReplaceStringInRobustIds(QRxBODY body, const RobustId& oldText, const RobustId& newText);

/// Puts "<id>,-1," for each feature id, in order, before the id of every robust position track of the face.
/// Ids print as signed 32-bit numbers, as stored documents hold them.
void prepend_features_ids_to_punch_id(const QRxFACE& face, const std::vector<std::uint32_t>& featureIds);
/// Adds the ids of the robust position tracks on the body's faces.
void get_robust_punch_ids(const QRxBODY& body, std::set<RobustId>& punchIds);

}  // namespace qrx
