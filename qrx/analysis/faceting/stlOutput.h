#pragma once

#include <cstdio>

#include "platform/gqge/matrix3d.h"
#include "qrx/analysis/faceting/faceting.h"

namespace qrx {

/// Writes `body`, placed by `transform`, as STL, and adds the triangles that it wrote to `triangleCount`,
/// also after a failure. Several bodies share a file when only the first has a header and only the last a
/// footer; a binary one must then start with that header, and not be open for appending. The model is not
/// changed.
bool stl_output_body(const QRxBODY& body, std::FILE* file, int& triangleCount, const TessParam& params,
                     GqGeMatrix3d transform, bool writeHeader, bool writeFooter);

}  // namespace qrx
