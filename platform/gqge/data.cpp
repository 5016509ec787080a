/*
 * Writes geometry values to a stream as plain numbers and reads them back. Larger values are built
 * from the smaller ones, down to single doubles. No tag or count is written, so each load must
 * read exactly what its save wrote, in the same order; changing one side alone shifts everything
 * stored after it.
 */
#include "platform/gqge/data.h"

#include "platform/gqge/bBox.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"
#include "platform/obe/data.h"

void ObeSaveData(const GqGePoint2d& point, ObeStream& stream) { stream << point.x << point.y; }

void ObeLoadData(GqGePoint2d& point, ObeStream& stream) { stream >> point.x >> point.y; }

void ObeSaveData(const GqGePoint3d& point, ObeStream& stream) { stream << point.x << point.y << point.z; }

void ObeLoadData(GqGePoint3d& point, ObeStream& stream) { stream >> point.x >> point.y >> point.z; }

void ObeSaveData(const GqGeVector2d& vector, ObeStream& stream) { stream << vector.x << vector.y; }

void ObeLoadData(GqGeVector2d& vector, ObeStream& stream) { stream >> vector.x >> vector.y; }

void ObeSaveData(const GqGeVector3d& vector, ObeStream& stream) {
    stream << vector.x << vector.y << vector.z;
}

void ObeLoadData(GqGeVector3d& vector, ObeStream& stream) { stream >> vector.x >> vector.y >> vector.z; }

// The corners are stored as they are, so an empty box comes back empty.
void ObeSaveData(const BBox& box, ObeStream& stream) { stream << box.minimum << box.maximum; }

void ObeLoadData(BBox& box, ObeStream& stream) { stream >> box.minimum >> box.maximum; }

void ObeSaveData(const GqGeMatrix3d& matrix, ObeStream& stream) {
    // Row by row, as the load expects; swapping the loops on one side would transpose the matrix.
    for (const auto& row : matrix.entry) {
        for (const double entry : row) stream << entry;
    }
}

void ObeLoadData(GqGeMatrix3d& matrix, ObeStream& stream) {
    for (auto& row : matrix.entry) {
        for (double& entry : row) stream >> entry;
    }
}

void ObeSaveData(const GqGeInterval& interval, ObeStream& stream) {
    stream << interval.lowerBound() << interval.upperBound();
}

void ObeLoadData(GqGeInterval& interval, ObeStream& stream) {
    // Two statements fix the order of the reads, lower bound first.
    interval.setLower(stream.Read<double>());
    interval.setUpper(stream.Read<double>());
}

void ObeSaveData(const GqGePlane& plane, ObeStream& stream) {
    // At parameters (0, 0) the plane yields its origin and its two axis vectors, which are enough
    // to rebuild it.
    const GqGeSurfacePoint frame = plane.evaluate({});
    stream << frame.point << frame.du << frame.dv;
}

void ObeLoadData(GqGePlane& plane, ObeStream& stream) {
    GqGeSurfacePoint frame;
    stream >> frame.point >> frame.du >> frame.dv;
    plane.set(frame.point, frame.du, frame.dv);
}

void ObeSaveData(const GqGeLine3d& line, ObeStream& stream) {
    stream << line.pointOnLine() << line.direction() << line.interval();
}

void ObeLoadData(GqGeLine3d& line, ObeStream& stream) {
    GqGePoint3d point;
    GqGeVector3d direction;
    GqGeInterval range;
    stream >> point >> direction >> range;
    // The new line has an interval of its own, so the stored one can only be applied afterwards.
    line = {point, direction};
    // A range that the line refuses ends the load with a stream error instead of leaving a line
    // with the wrong extent.
    if (!line.setInterval(range)) ObeStream::ThrowError();
}
