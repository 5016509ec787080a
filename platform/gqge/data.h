/*
 * Lets geometry values be members of persistent classes by giving each the same four operations:
 * save, load, fix pointers and clone. Save and load are overloads per type, while the other two
 * are templates limited to the types in GqGeStoredValue. A further type therefore needs an entry
 * in that concept as well as both overloads.
 */
#pragma once

#include <concepts>

#include "platform/hux/result.h"

// Declarations are enough for the references below, and keep the geometry headers out of this one.
class GqGeInterval;
class GqGeLine3d;
class GqGeMatrix3d;
class GqGePlane;
class GqGePoint2d;
class GqGePoint3d;
class GqGeVector2d;
class GqGeVector3d;
class ObeCloneCommander;
class ObeMetaContext;
class ObeStream;
struct BBox;

// The geometry library's values as members of persistent classes. For curve objects see
// extension/curveData.h.

template <class T>
concept GqGeStoredValue =
    std::same_as<T, GqGePoint2d> || std::same_as<T, GqGePoint3d> || std::same_as<T, GqGeVector2d> ||
    std::same_as<T, GqGeVector3d> || std::same_as<T, GqGeMatrix3d> || std::same_as<T, GqGeInterval> ||
    std::same_as<T, BBox> || std::same_as<T, GqGePlane> || std::same_as<T, GqGeLine3d>;

void ObeSaveData(const GqGePoint2d& point, ObeStream& stream);
void ObeSaveData(const GqGePoint3d& point, ObeStream& stream);
void ObeSaveData(const GqGeVector2d& vector, ObeStream& stream);
void ObeSaveData(const GqGeVector3d& vector, ObeStream& stream);
void ObeSaveData(const GqGeMatrix3d& matrix, ObeStream& stream);
void ObeSaveData(const GqGeInterval& interval, ObeStream& stream);
void ObeSaveData(const BBox& box, ObeStream& stream);
void ObeSaveData(const GqGePlane& plane, ObeStream& stream);
void ObeSaveData(const GqGeLine3d& line, ObeStream& stream);

// Loads overwrite an existing value, so the caller supplies the object to fill.
void ObeLoadData(GqGePoint2d& point, ObeStream& stream);
void ObeLoadData(GqGePoint3d& point, ObeStream& stream);
void ObeLoadData(GqGeVector2d& vector, ObeStream& stream);
void ObeLoadData(GqGeVector3d& vector, ObeStream& stream);
void ObeLoadData(GqGeMatrix3d& matrix, ObeStream& stream);
void ObeLoadData(GqGeInterval& interval, ObeStream& stream);
void ObeLoadData(BBox& box, ObeStream& stream);
void ObeLoadData(GqGePlane& plane, ObeStream& stream);
void ObeLoadData(GqGeLine3d& line, ObeStream& stream);

// These values hold no pointers to persistent objects, so there is nothing to fix. The concept
// matches exact types only, which leaves other classes to their own overloads.
template <GqGeStoredValue T>
void ObeFixPtrsData(T*, ObeMetaContext&) {}

template <GqGeStoredValue T>
HuxResult ObeCloneData(const T& source, T& target, ObeCloneCommander*) {
    // Plain assignment is the whole clone and the commander is not consulted. T must be a complete
    // type where this is instantiated.
    target = source;
    return {};
}
