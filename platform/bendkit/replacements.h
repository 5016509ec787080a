#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bendkit/unfold.h"

class GqGeCurve3d;

namespace VEK {
class KAPI;
class KAPI_BOOLEAN;
}  // namespace VEK

namespace BK {

/// The base of what the toolkit makes and owns.
class Object {
public:
    virtual ~Object();
};

/// An edit of a flat pattern through its thickness. The chain of front edges that carry the same mark as the
/// given edge gets a new outline in the front face's plane, and the region between them is cut or filled by a
/// prism and one boolean. The new front edges are listed, and added to the unfold's replacement edges.
///
/// Failures change nothing: `kNothingToReplace` without an unfold, or for an edge without the mark on a front
/// face; `kReplacementFailed` for an outline that leaves the plate or crosses other edges, a cut that would
/// remove nothing or split the plate, or a boolean that fails. After one, `get_error_geom` gives the old
/// chain and the outline tried.
class Replacement : public Object {
public:
    explicit Replacement(Unfold* unfold);
    ~Replacement() override;

    /// The boolean through which the replacement edits, which it owns; what the edit made is recorded there.
    VEK::KAPI* get_kapi() const;
    /// Appends copies, which the caller deletes, of the old chain and of the outline that the last failed
    /// computation tried. Always true.
    bool get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline) const;

    /// Whether an edge carries the same mark as the one that the replacement was asked for.
    using SameMark = bool (*)(const EDGE* edge, const EDGE* given);

    struct Chain;
    /// The new outline of a chain: the curves from the chain's end back to its start, or a closed outline.
    struct Outline {
        std::vector<std::unique_ptr<GqGeCurve3d>> curves;
        bool closed = false;
        /// Where a closed outline is; a cut, or a fill where the chain's region is outside the plate.
        bool cut = true;
        /// Faces of the edit are kept apart from the plate's where they meet.
        bool keep_faces_apart = false;
    };

protected:
    SMRESULT replace(EDGE* edge, SameMark same, Outline (*outline)(const Replacement&, const Chain&),
                     std::vector<EDGE*>& edges);

    Unfold* unfold() const { return unfold_; }

private:
    SMRESULT fail(SMRESULT result, const Chain* chain, const Outline* outline);

    Unfold* unfold_;
    std::unique_ptr<VEK::KAPI_BOOLEAN> boolean_;
    std::vector<std::unique_ptr<GqGeCurve3d>> errorChain_;
    std::vector<std::unique_ptr<GqGeCurve3d>> errorOutline_;

protected:
    /// The value and type of the computation running, for the outline makers.
    double value_ = 0;
    int type_ = 0;
    /// The flat pattern's legacy options that the outline makers read.
    bool skipCentre_ = false;
    bool modeledCentre_ = false;
    bool ventFaces_ = false;
    bool ignoreBendSense_ = false;
    bool useBlend_ = false;
};

/// Removes a bend relief: its notch, the chain of edges of one relief type, is filled to its chord.
class BendReliefRemove : public Replacement {
public:
    explicit BendReliefRemove(Unfold* unfold) : Replacement(unfold) {}
    SMRESULT compute(EDGE* edge, std::vector<EDGE*>& edges);
};

/// Replaces the transition at the end of a bend zone, the chain of its smooth-bend mark.
class BendTransitionReplace : public Replacement {
public:
    enum BendTransitionType : std::int32_t {
        /// The zone's side as a straight line between the chain's ends.
        kStraight = 0,
        /// An arc of radius `value` between them, bulging as the chain does.
        kArc = 1,
    };
    BendTransitionReplace(BendTransitionType type, Unfold* unfold) : Replacement(unfold), transition_(type) {}
    SMRESULT compute(EDGE* edge, double value, std::vector<EDGE*>& edges);

private:
    BendTransitionType transition_;
};

/// Replaces the relief of a corner where two bends meet, the chain of its corner mark, by a new one cut about
/// the crossing of the two bends' centre lines.
class CornerReliefReplace : public Replacement {
public:
    enum CornerReliefType : std::int32_t {
        /// A round of diameter `value`.
        kRound = 0,
        /// A square of side `value`, its sides along the centre lines.
        kSquare = 1,
    };
    enum CornerReliefPlacement : std::int32_t {
        /// Centred on the crossing.
        kCentred = 0,
        /// With a corner on the crossing, reaching away from the plate the bends leave.
        kTangent = 1,
    };
    CornerReliefReplace(CornerReliefType type, CornerReliefPlacement placement, Unfold* unfold);
    SMRESULT compute(EDGE* edge, double value, std::vector<EDGE*>& edges);

    /// Documents made before version 35: the relief is centred on the chain's corner vertex, where its two
    /// edges meet, rather than on the crossing of the centre lines.
    void set_legacy_skip_centre(bool on) { skipCentre_ = on; }
    bool get_legacy_skip_centre() const { return skipCentre_; }
    /// Before 36: the crossing is taken of the bends' junction lines nearest the corner, where their zones
    /// begin, rather than of their centre lines.
    void set_legacy_modeled_centre(bool on) { modeledCentre_ = on; }
    bool get_legacy_modeled_centre() const { return modeledCentre_; }
    /// Before 39: the relief's faces stay apart from the plate faces that they meet.
    void set_legacy_vent_faces(bool on) { ventFaces_ = on; }
    bool get_legacy_vent_faces() const { return ventFaces_; }

private:
    CornerReliefType relief_;
    CornerReliefPlacement placement_;
};

/// The same for a Varick corner, whose chain carries the Varick corner mark.
class VarickCornerReliefReplace : public Replacement {
public:
    enum VarickCornerReliefType : std::int32_t {
        kRound = 0,
        kSquare = 1,
    };
    VarickCornerReliefReplace(VarickCornerReliefType type, Unfold* unfold);

    /// Lists the chain of the edge's Varick corner mark; `flag` tells whether two bends' centre lines cross
    /// there, so that a relief can be cut.
    static SMRESULT initialize(Unfold* unfold, EDGE* edge, bool& flag, std::vector<EDGE*>& edges);
    /// `flag` tells whether the relief was cut.
    SMRESULT compute(EDGE* edge, double value, bool& flag);

    /// Documents made before version 40: the crossing is taken of the centre lines of either side of the
    /// sheet, the back ones where the front has fewer than two.
    void set_legacy_ignore_bend_sense(bool on) { ignoreBendSense_ = on; }
    bool get_legacy_ignore_bend_sense() const { return ignoreBendSense_; }
    /// Before 48: a square relief has its corners rounded to a quarter of its side.
    void set_legacy_use_blend(bool on) { useBlend_ = on; }
    bool get_legacy_use_blend() const { return useBlend_; }

private:
    VarickCornerReliefType relief_;
};

/// Fills a lofted flange's notch, the chain of its notch mark, to its chord.
class LoftedFlangeNotchReplace : public Replacement {
public:
    explicit LoftedFlangeNotchReplace(Unfold* unfold) : Replacement(unfold) {}
    SMRESULT compute(EDGE* edge);
};

}  // namespace BK
