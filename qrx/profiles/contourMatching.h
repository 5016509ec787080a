#pragma once

#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

/// Turns an open rib profile drawn in a sketch plane into the closed profiles that follow the part: the
/// profile is trimmed to the part's inside (or outside), its two free ends run along their tangents to the
/// part, and each region that the extended profile and the part's section by the plane enclose together
/// becomes a closed wire body with a profile-type attribute (matched inside or outside, flipped where the
/// region lies to the left of the drawn profile). The stages run in order, each once; the host may tag the
/// bodies that the queries name between them. The profile and the part are never changed.
class ContourMatchingProfileBuilder {
public:
    ContourMatchingProfileBuilder(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part, bool matchInside);
    ContourMatchingProfileBuilder(const ContourMatchingProfileBuilder&) = default;
    ContourMatchingProfileBuilder& operator=(const ContourMatchingProfileBuilder&) = default;
    /// Deletes the working bodies, but not the output profiles, which are the caller's.
    virtual ~ContourMatchingProfileBuilder();

    /// An open profile only (0xE0120179).
    HuxResult ProcessStage1_Trim();
    HuxResult ProcessStage2_Slice();
    /// Each free end must meet the part, and both must meet one unbranched wire of its section (0xE0120179).
    HuxResult ProcessStage3_Extend();
    HuxResult ProcessStage4_ImprintIntersectionWire();
    HuxResult ProcessStage5_ImprintProfileWire();
    HuxResult ProcessStage6_Finalize();
    /// The first failure of the six stages, which stops the rest.
    HuxResult ProcessAllStagesWithNoTagging();

    QRxBODY& GetProfileBodyAfterStage1() { return working_; }
    QRxBODY& GetProfileBodyAfterStage3() { return working_; }
    /// The slice sheet, the part's copy and the section.
    ObeVector<QRxBODY> GetBodiesUsedInStage2() const { return {sheet_, partCopy_, section_}; }
    ObeVector<QRxBODY> GetBodiesUsedInStage4() const { return {sheet_}; }
    ObeVector<QRxBODY> GetBodiesUsedInStage5() const { return {sheet_}; }
    /// The edges of the slice sheet, then its vertices.
    ObeVector<QRxENTITY> GetEntitiesToBeTaggedAfterStage5() const;
    ObeVector<QRxBODY> GetOutputProfileBodies() const { return outputs_; }

private:
    const GqGePlane* plane_;
    QRxBODY profile_;
    QRxBODY part_;
    bool matchInside_;
    ObeVector<QRxBODY> outputs_;
    QRxBODY partCopy_;
    QRxBODY working_;
    QRxBODY trimmed_;
    QRxBODY sheet_;
    QRxBODY section_;
    QRxBODY contour_;
};
