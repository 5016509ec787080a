// The names under which each kind of attribute is stored. Documents depend on them, misspellings included.

#include "qrx/attributes/bendKinds.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/faceTacking.h"
#include "qrx/attributes/legacyKinds.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/attributes/tracking.h"
#include "qrx/attributes/transformKinds.h"
#include "qrx/attributes/unfoldKinds.h"

namespace {

/// Whether `registerSDKAttributes` makes the kind known to the kernel. `registerUPTAttributes` does so for
/// all position-track kinds.
constexpr bool kRegistered = true;
// A kind left unregistered is not restored from a document, so one whose marks must outlast a save
// needs `kRegistered`.
constexpr bool kTransient = false;

}  // namespace

// Defines the static `s_entry` that the kind's class declares; without its line here, a kind whose
// entry is used does not link. The macro is variadic because position-track kinds pass two names
// and no flag.
#define QRX_ATTRIB_KIND(Kind, ...) Kind::Entry Kind::s_entry(__VA_ARGS__)

// Matches the kind's rules, which forbid saving, so there is nothing to restore.
QRX_ATTRIB_KIND(QRxCutBodyIDAttribDef, "TLV_QRX_CUT_BODY_ID", "qrx_CutBodyIDAttrib-qrx_Organizaion-attrib",
                kTransient);
// The style's fields are written to a record, and reading them back needs a kernel that knows the
// kind.
QRX_ATTRIB_KIND(QRxAltrepStyleAttribDef, "TLV_QRX_ALTREP_STYLE", "qrx_altrep_style-qrx_Organizaion-attrib",
                kRegistered);
// This name begins with a capital `QRx_`, unlike its neighbours.
QRX_ATTRIB_KIND(QRxDecalAttribDef, "TLV_QRX_DECAL", "QRx_Decal_Entity-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxBendCenterEdgeFromBendPartAttribDef, "TLV_QRX_BEND_CENTER_EDGE_FROM_BEND_PART",
                "qrx_BendCenterEdgeFromBendPart-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxBendExtentEdgeAttribDef, "TLV_QRX_BEND_EXTENT_EDGE",
                "qrx_BendExtentEdge-qrx_Organizaion-attrib", kRegistered);
// The name begins like that of `QRxBendExtentEdgeAttribDef`, so the two are told apart only by the
// whole name.
QRX_ATTRIB_KIND(QRxBendExtentEdgeProgenitorTagIdsAttribDef, "TLV_QRX_BEND_EXTENT_EDGE_PROGENITOR_TAG_IDS",
                "qrx_BendExtentEdge_Progenitor_TagIds-qrx_Organizaion-attrib", kRegistered);
// The stored name has "Extend" where the class and the first name have "Extent".
QRX_ATTRIB_KIND(QRxBendExtentPlaneAttribDef, "TLV_QRX_BEND_EXTENT_PLANE",
                "qrx_BendExtendPlane-qrx_Organizaion-attrib", kRegistered);
// Unlike the bend order below, the group number is not registered.
QRX_ATTRIB_KIND(QRxBendGroupIDAttribDef, "TLV_QRX_BEND_GROUP_ID", "qrx_BendGroupID-qrx_Organizaion-attrib",
                kTransient);
QRX_ATTRIB_KIND(QRxBendOrderAttribDef, "TLV_QRX_BEND_ORDER", "qrx_BendOrder-qrx_Organizaion-attrib",
                kRegistered);
QRX_ATTRIB_KIND(QRxBodyManagementContextAttribDef, "TLV_QRX_BODY_MANAGEMENT_CONTEXT",
                "qrx_BodyManagementContext-qrx_Organizaion-attrib", kTransient);
// The stored name lacks the "CE" of the class and of the first name.
QRX_ATTRIB_KIND(QRxCEEntityAnalysisAttribDef, "TLV_QRX_CE_ENTITY_ANALYSIS",
                "qrx_EntityAnalysis-qrx_Organizaion-attrib", kRegistered);
// A separate kind from `QRxEntityQualityAttribDef`, whose names differ from these only by the
// missing "CRE".
QRX_ATTRIB_KIND(QRxCREEntityQualityAttribDef, "TLV_QRX_CRE_ENTITY_QUALITY",
                "qrx_CREEntityQuality-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxCutXBendTagAttribDef, "TLV_QRX_CUTX_BEND_TAG",
                "qrx_CutXBendTagAttrib-qrx_Organizaion-attrib", kTransient);
// The rules of this kind forbid copying, moving and saving alike, so it needs no registration.
QRX_ATTRIB_KIND(QRxEmbossOriginalFaceAttribDef, "TLV_QRX_EMBOSS_ORIGINAL_FACE",
                "qrx_EmbossOriginalFace-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxEntityQualityAttribDef, "TLV_QRX_ENTITY_QUALITY",
                "qrx_EntityQuality-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxFaceKindAttribDef, "TLV_QRX_FACE_KIND", "qrx_FaceKind-qrx_Organizaion-attrib", kTransient);
// The class and the first name say "legacy", but the full name does not. This holds for the other
// legacy kinds too. They are registered so that old marks can still be restored.
QRX_ATTRIB_KIND(QRxLegacyBendCenterEdgeAttribDef, "TLV_QRX_LEGACY_BEND_CENTER_EDGE",
                "qrx_BendCenterEdge-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxLegacyDetailEdgeInfoAttribDef, "TLV_QRX_LEGACY_DETAIL_EDGE_INFO",
                "qrx_DetailEdgeInfo-qrx_Organizaion-attrib", kRegistered);
// Not to be confused with `QRxLegacyCornerEdgeAttribDef` further down, whose full name lacks
// "Varick".
QRX_ATTRIB_KIND(QRxLegacyVarickCornerEdgeAttribDef, "TLV_QRX_LEGACY_VARICK_CORNER_EDGE",
                "qrx_VarickCornerEdge-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxLegacyLoftedFlangeNotchAttribDef, "TLV_QRX_LEGACY_LOFTED_FLANGE_NOTCH",
                "qrx_LoftedFlangeNotch-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxLegacyNoBendReliefAttribDef, "TLV_QRX_LEGACY_NO_BEND_RELIEF",
                "qrx_NoBendRelief-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxLegacyNoCenterlineAttribDef, "TLV_QRX_LEGACY_NO_CENTERLINE",
                "qrx_NoCenterline-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxLegacySmoothBendEdgeAttribDef, "TLV_QRX_LEGACY_SMOOTH_BEND_EDGE",
                "qrx_SmoothBendEdge-qrx_Organizaion-attrib", kRegistered);
// The full name says "FlangeTrimEdge", while the first name has no "FLANGE".
QRX_ATTRIB_KIND(QRxLegacyTrimEdgeAttribDef, "TLV_QRX_LEGACY_TRIM_EDGE",
                "qrx_FlangeTrimEdge-qrx_Organizaion-attrib", kRegistered);
// Registered although `savable()` can answer false: that depends on `s_trackingOff` at the time,
// and marks saved while tracking is on must be restorable.
QRX_ATTRIB_KIND(QRxLimitTrackingFaceFromAttribDef, "TLV_QRX_LIMIT_TRACKING_FACE_FROM",
                "qrx_LimitTrackingFaceFrom-qrx_Organizaion-attrib", kRegistered);
// A kind of its own with its own switch, so tracking can be off for the ends of extents and on for
// their starts.
QRX_ATTRIB_KIND(QRxLimitTrackingFaceToAttribDef, "TLV_QRX_LIMIT_TRACKING_FACE_TO",
                "qrx_LimitTrackingFaceTo-qrx_Organizaion-attrib", kRegistered);
// The class and the first name have "MBx", the full name "MB".
QRX_ATTRIB_KIND(QRxMBxASideAttribDef, "TLV_QRX_MBX_ASIDE", "qrx_MB_ASide-qrx_Organizaion-attrib",
                kRegistered);
QRX_ATTRIB_KIND(QRxProfileTypeAttribDef, "TLV_QRX_PROFILE_TYPE", "qrx_ProfileType-qrx_Organizaion-attrib",
                kRegistered);
QRX_ATTRIB_KIND(QRxLegacyRefoldInfoAttribDef, "TLV_QRX_LEGACY_REFOLD_INFO",
                "qrx_RefoldInfo-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxRollExtentsAttribDef, "TLV_QRX_ROLL_EXTENTS", "qrx_RollExtents-qrx_Organizaion-attrib",
                kRegistered);
QRX_ATTRIB_KIND(QRxSheetMetalPlateBodyAttribDef, "TLV_QRX_SHEET_METAL_PLATE_BODY",
                "qrx_SheetMetalPlateBody-qrx_Organizaion-attrib", kTransient);
// Registered because the mark is saved, even though its number is not.
QRX_ATTRIB_KIND(QRxTrackFaceAttribDef, "TLV_QRX_TRACK_FACE", "qrx_TrackFace-qrx_Organizaion-attrib",
                kRegistered);
// The sheet tags serve the running operation only, as the kind's rules forbid saving them.
QRX_ATTRIB_KIND(QRxTrackSheetAttribDef, "TLV_QRX_TRACK_SHEET", "qrx_TrackSheet-qrx_Organizaion-attrib",
                kTransient);
QRX_ATTRIB_KIND(QRxLegacyUnfoldedBendExtentEdgeAttribDef, "TLV_QRX_LEGACY_UNFOLDED_BEND_EXTENT_EDGE",
                "qrx_UnfoldedBendExtentEdge-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxUnfoldMethodInfoAttribDef, "TLV_QRX_UNFOLD_METHOD_INFO",
                "qrx_UnfoldInfo-qrx_Organizaion-attrib", kRegistered);
// From here to `QRxSMFaceTackingAttribDef` the full names have one more part, `qrx_QTattrib`, and
// none of the kinds is registered.
QRX_ATTRIB_KIND(QRxEdgeTrackAttribDef, "TLV_QRX_EDGE_TRACK",
                "qrx_EdgeTrack-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxExtentEntityAttribDef, "TLV_QRX_EXTENT_ENTITY",
                "qrx_ExtentEntity-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxFaceTaperTrackingAttribDef, "TLV_QRX_FACE_TAPER_TRACKING",
                "qrx_FaceTaperTracking-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxFaceTrackAttribDef, "TLV_QRX_FACE_TRACK",
                "qrx_FaceTrack-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxLoftWireAttribDef, "TLV_QRX_LOFT_WIRE", "qrx_LoftWire-qrx_QTattrib-qrx_Organizaion-attrib",
                kTransient);
QRX_ATTRIB_KIND(QRxMBxCornerTrackerAttribDef, "TLV_QRX_MBX_CORNER_TRACKER",
                "qrx_CornerTracker-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxOpFaceTrackAttribDef, "TLV_QRX_OP_FACE_TRACK",
                "qrx_OpFaceTrack-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxPartingLineTaperTrackingAttribDef, "TLV_QRX_PARTING_LINE_TAPER_TRACKING",
                "qrx_PartingLineTaperTracking-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
// `QRxLoopIdAttribDef` has nearly the same full name; only the `qrx_QTattrib` part keeps the two
// apart.
QRX_ATTRIB_KIND(QRxShellOperationOriginalFaceAttribDef, "TLV_QRX_SHELL_OPERATION_ORIGINAL_FACE",
                "qrx_ShellOperationOriginalFace-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
// The first name says "TRACKING", but the full name and the class say "Tacking".
QRX_ATTRIB_KIND(QRxSMFaceTackingAttribDef, "TLV_QRX_SM_FACE_TRACKING",
                "qrx_SMFaceTacking-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxSplitEdgeAttribDef, "TLV_QRX_SPLIT_EDGE", "qrx_SplitEdgeAttrib-qrx_Organizaion-attrib",
                kTransient);
QRX_ATTRIB_KIND(QRxLegacyUFFaceTypeAttribDef, "TLV_QRX_LEGACY_UF_FACE_TYPE",
                "qrx_UF_Face_Type-qrx_Organizaion-attrib", kRegistered);
// The full name ends in the `ufld_pos_transf_attrib-at_ufld` parts, not in `qrx_Organizaion`, and
// the first name has "MB", not "MBX". The flag is still passed, so `registerSDKAttributes` takes
// care of this kind.
QRX_ATTRIB_KIND(QRxMBxContourRollAttribDef, "TLV_QRX_MB_CONTOUR_ROLL",
                "qrx_UF_ContourRoll_Track-ufld_pos_transf_attrib-at_ufld-attrib", kRegistered);
// Unlike the contour roll itself, the extent has a full name with `qrx_Organizaion`.
QRX_ATTRIB_KIND(QRxMBxContourRollExtentAttribDef, "TLV_QRX_MBX_CONTOUR_ROLL_EXTENT",
                "qrx_UF_ContourRoll_Extent_Track-qrx_Organizaion-attrib", kRegistered);
// Has the same name ending as `QRxMBxContourRollAttribDef`, and again "MB" in the first name.
QRX_ATTRIB_KIND(QRxMBxTransfAttribDef, "TLV_QRX_MB_TRANSF",
                "qrx_UF_Transform_Track-ufld_pos_transf_attrib-at_ufld-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxMBxUnrollAttribDef, "TLV_QRX_MBX_UNROLL", "qrx_UF_Unroll_Track-qrx_Organizaion-attrib",
                kRegistered);
QRX_ATTRIB_KIND(QRxRefoldedPunchBendFaceAttribDef, "TLV_QRX_REFOLDED_PUNCH_BEND_FACE",
                "qrx_RefoldedPunchBendFace_Track-qrx_Organizaion-attrib", kRegistered);
// Another name with the `qrx_QTattrib` part, apart from the group above and likewise unregistered.
QRX_ATTRIB_KIND(QRxUFTemporaryNoMergeAttribDef, "TLV_QRX_UF_TEMPORARY_NOMERGE",
                "qrx_UF_TempNoMerge-qrx_QTattrib-qrx_Organizaion-attrib", kTransient);
// Here "uf" is in lower case, and the full name adds "Bend", which the class lacks.
QRX_ATTRIB_KIND(QRxUFZeroRadiusEdgeAttribDef, "TLV_QRX_UF_ZERO_RADIUS_EDGE",
                "qrx_uf_ZeroRadiusBendEdge-qrx_Organizaion-attrib", kRegistered);
QRX_ATTRIB_KIND(QRxWrapperEntityProgenitorAttribDef, "TLV_QRX_WRAPPER_ENTITY_PROGENITOR",
                "qrx_WrapperEntityProgenitor-qrx_Organizaion-attrib", kTransient);
// Passes no flag, because position-track kinds are registered by `registerUPTAttributes`. Their
// first names begin with `UPT_`.
QRX_ATTRIB_KIND(QRxUFPositionTrackAttribDef, "UPT_TLV_QRX_POSITION_TRACK",
                "qrx_UF_PositionTrack-ufld_pos_track_attrib-at_ufld-attrib");
QRX_ATTRIB_KIND(QRxUFTransposePositionTrackAttribDef, "UPT_TLV_QRX_TRANSPOSE_POSITION_TRACK",
                "qrx_UF_TransposePositionTrack-ufld_pos_track_attrib-at_ufld-attrib");
QRX_ATTRIB_KIND(QRxFlatPatternVisAttribDef, "TLV_QRX_FLAT_PATTERN_VIS",
                "qrx_FlatPatternVis-qrx_Organizaion-attrib", kRegistered);
// The full name speaks of a shell operation, though the kind holds the number of a profile's loop.
// Go by the class when searching for it.
QRX_ATTRIB_KIND(QRxLoopIdAttribDef, "TLV_QRX_LOOP_ID",
                "qrx_ShellOperationOriginalFace-qrx_Organizaion-attrib", kTransient);
QRX_ATTRIB_KIND(QRxLegacyCornerEdgeAttribDef, "TLV_QRX_LEGACY_CORNER_EDGE",
                "qrx_CornerEdge-qrx_Organizaion-attrib", kRegistered);
// The kind has no fields: its presence is the whole message, and registration lets that presence
// be restored.
QRX_ATTRIB_KIND(QRxRenderDataAttribDef, "TLV_QRX_RENDER_DATA", "qrx_RenderData-qrx_Organizaion-attrib",
                kRegistered);
// The third position-track kind, again without a flag; its names differ from those of
// `QRxUFPositionTrackAttribDef` by "Robust" alone.
QRX_ATTRIB_KIND(QRxUFRobustPositionTrackAttribDef, "UPT_TLV_QRX_ROBUST_POSITION_TRACK",
                "qrx_UF_RobustPositionTrack-ufld_pos_track_attrib-at_ufld-attrib");
