/*
 * Writes one body as STL by running the faceter with a temporary manager that prints the triangles
 * to the file.
 */
#include "qrx/analysis/faceting/stlOutput.h"

#include "platform/vek/api/stlMeshManager.h"
#include "qrx/analysis/faceting/detail/installedManager.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

using VEK::STL_MESH_MANAGER;

bool qrx::stl_output_body(const QRxBODY& body, std::FILE* file, int& triangleCount, const TessParam& params,
                          GqGeMatrix3d transform, bool writeHeader, bool writeFooter) {
    if (!file) return false;
    const QRxSetActivePartition active(body);
    // Stands before the refinement is created, so that it covers it. Locals end in reverse order:
    // `installed` goes before the manager it refers to, and this guard while the partition is
    // still active.
    const QRxNOP takeBackTheRefinement;
    STL_MESH_MANAGER manager(xqrx::GetPointer(initialize_refinement(body, params)));
    manager.set_output_format(params.stlFormat == 0 ? STL_MESH_MANAGER::kText : STL_MESH_MANAGER::kBinary);
    manager.set_transform(make_transf(transform));
    manager.write_header_information(writeHeader);
    manager.write_footer_information(writeFooter);
    manager.set_output_file(file);

    const detail::InstalledManager installed(manager);
    const outcome result = KAPI_FACET::facet_entity(xqrx::GetPointer(QRxENTITY(body)));
    triangleCount += manager.number_triangles_output();
    // The stream's error flag is sticky, so an earlier write error also gives false. Data still in
    // the buffer is not covered until the caller flushes or closes.
    return result.ok() && !manager.failed() && !std::ferror(file);
}
