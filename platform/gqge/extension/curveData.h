#pragma once

class GqGeCurve3d;
class ObeCloneCommander;
class ObeSegment;
class ObeStream;

// A curve object of any kind, or null, that a persistent object owns.

void SaveGqGeCurve3dObject(const GqGeCurve3d* curve, ObeStream& stream);
/// The caller owns the result. A record that describes no curve is a stream error.
GqGeCurve3d* LoadGqGeCurve3dObject(ObeStream& stream, ObeSegment* segment);
/// A copy in the commander's target segment, which the caller owns.
GqGeCurve3d* CloneGqGeCurve3dObject(const GqGeCurve3d* curve, ObeCloneCommander* commander);
