#include <cstdio>

#include "qrx/qrx.h"

int main() {
    qrx::start_modeler();
    const ObeRef<QRxPartition> partition = qrx::CreateExternalAppPartition();

    const QRxBODY plate = qrx::make_solid_block({0, 0, 0}, {40, 30, 10}, partition);
    const QRxBODY pin = qrx::make_solid_cylinder_cone({20, 15, 0}, {20, 15, 10}, 5, 5, 5, nullptr, partition);
    const HuxResult result = qrx::boolean(pin, plate, qrx::kSubtraction);

    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(plate, faces);
    std::printf("%zu faces\n", faces.size());  // 7 faces

    qrx::DeleteExternalAppPartition(partition);
    qrx::stop_modeler();
    return result.IsOk() ? 0 : 1;
}
