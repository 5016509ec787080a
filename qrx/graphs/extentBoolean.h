#pragma once

#include <functional>
#include <memory>

#include "platform/gqge/line3d.h"
#include "platform/hux/result.h"
#include "qrx/Shape/shape.h"
#include "qrx/graphs/extentTypes.h"

class QRxAnnoScopeCtrl;
class QRxCellGraph;

namespace QRxExtentEx {
enum TerminationStatus : std::int32_t;
}

/// Ends a swept tool at limit faces, and applies the feature's boolean to a blank, which may be null.
///
/// The host sweeps the tool past every limit, and gives its caps and the limit faces their marks with
/// `qrx::CreateExtentAttrib`. The tool is consumed, and so is every limit body but the blank; a result body
/// may be one of those. A failure changes and consumes nothing, and leaves both result bodies null.
class QRxExtentBooleanBase : public QRxShape {
public:
    /// `toolOnly` is the ended tool, where only that was asked for. Otherwise `newBody` is it, for a sheet
    /// and where there is no blank.
    void GetResultBodies(QRxBODY& toolOnly, QRxBODY& newBody) const;

    /// Lets a boolean that leaves nothing of a blank, which is no limit body, pass.
    void SetIgnoreRemoveAllCheck(bool ignore) { m_bIgnoreRemoveAllCheck = ignore; }
    bool GetIgnoreRemoveAllCheck() const { return m_bIgnoreRemoveAllCheck; }

    /// Both unite the separator with a revolved tool, and mark where it divides that. They answer false, with
    /// no change, where that fails or there is no separator: always for an extrusion.
    bool SetFrontBackFaceAttribForSolid();
    bool SetFrontBackFaceAttribForSurface();

protected:
    struct Inputs {
        QRxBODY m_blankBody;
        QRxBODY m_toolBody;
        /// Bounds the tool in place of the blank, for the types that go by no limit face.
        QRxBODY m_alternateBlank;
        QRxFACE m_fromFace;
        QRxFACE m_toFace;
        /// Where a limit cuts the tool several times, the crossing nearest to these is taken.
        QRxFACE m_fromLimitFace;
        QRxFACE m_toLimitFace;
        qrx::ExtentType m_extentType;
        qrx::Extents_BoolType m_boolType;
        qrx::FromToComb m_fromToComb;
        /// Through all, drops the cells at the start too; a revolve to a face starts at that face.
        bool m_bTerminationOption;
        /// The tool is a sheet.
        bool m_bSurface;
        /// Keeps the ended tool, and not the blank.
        bool m_bToolOnly;
        /// Prefers the last crossing of a limit to the first.
        bool m_bReverseOrder;
        /// Otherwise the result is regularised as kernel version 7 did it.
        bool m_bCurrentKernelRegularise;
    };
    /// The failures that both operations raise, each under its own source and line.
    struct Errors {
        HuxError sheetCopyFailed, edgesNotLabelled, singleCell, noToolCell, noResult, emptyResult;
        HuxError nothingKept, unknownBoolType, blankRemoved;
        HuxWarning blankUnchanged;
    };

    QRxExtentBooleanBase(const Inputs& inputs, const Errors& errors, QRxTagManager* tagManager);

    /// Chooses the working blank, in which the cells are made, and unites the limit bodies into it.
    HuxResult PrepareWorkingBlank(bool useAlternate);
    HuxResult CheckCells(const QRxCellGraph& cells) const;
    /// `revolveVector` is null for an extrusion.
    QRxExtentEx::TerminationStatus Terminate(QRxCellGraph& toolCells, bool alternateUsed,
                                             const GqGeVector3d* revolveVector,
                                             std::unique_ptr<QRxCellGraph>& chosen) const;
    HuxResult CheckChosen(const QRxCellGraph* chosen) const;
    HuxResult FinishToolOnly(const QRxCellGraph& chosen, QRxAnnoScopeCtrl& annotation);
    /// Keeps the cells in the working blank. Where that is a solid other than the blank, it is then the tool
    /// of an ordinary boolean, and only then is `blankChanged` written.
    HuxResult KeepAndApply(const QRxCellGraph& kept, QRxAnnoScopeCtrl& annotation, bool& blankChanged);
    HuxResult Finish(bool changed);
    /// Runs `compute` so that its failure changes nothing.
    HuxResult Atomically(const std::function<HuxResult()>& compute);
    bool WorksOnSolidBlank() const { return !m_inputs.m_bSurface && m_workingBlank == m_inputs.m_blankBody; }

    const Inputs m_inputs;
    /// The separator, once a revolve is computed.
    QRxBODY m_capBody;
    QRxBODY m_workingBlank;
    QRxBODY m_toolResult;
    QRxBODY m_newBodyResult;

private:
    HuxResult AddLimitBody(const QRxBODY& body, std::int32_t flag);
    HuxResult KeepCells(const QRxCellGraph& cells) const;
    HuxResult ApplyToBlank(bool& blankChanged) const;
    void HandOver(QRxAnnoScopeCtrl& annotation) const;

    const Errors& m_errors;
    bool m_bIgnoreRemoveAllCheck = false;
};

/// For an extruded tool.
class QRxExtentBoolean : public QRxExtentBooleanBase {
public:
    QRxExtentBoolean(QRxBODY blank, QRxBODY tool, QRxBODY alternateBlank, QRxFACE fromFace, QRxFACE toFace,
                     QRxFACE fromLimitFace, QRxFACE toLimitFace, qrx::ExtentType type,
                     qrx::Extents_BoolType boolType, qrx::FromToComb combination, bool terminationOption,
                     bool surface, bool toolOnly, bool reverseOrder, bool currentKernelRegularise,
                     QRxTagManager* tagManager);
    ~QRxExtentBoolean() override = default;

    /// Warns where the blank stays as it was.
    HuxResult ComputeEx();

private:
    static const Errors kErrors;

    HuxResult Compute();
    HuxResult MakeCells(QRxCellGraph& cells, QRxCellGraph& toolCells) const;
};

/// For a revolved tool, which has no caps: `separator`, which is consumed, cuts through it where it starts,
/// and `revolveVector` tells the two sides apart. It is a sheet or, for a sheet tool, perhaps a wire.
class QRxRevolveExtentBoolean : public QRxExtentBooleanBase {
public:
    /// Without `alternateMode`, an alternate blank is passed through as a blank is, and a new body is what
    /// the tool leaves of its solid limit bodies, if it has any.
    QRxRevolveExtentBoolean(QRxBODY blank, QRxBODY tool, QRxBODY alternateBlank, QRxBODY separator,
                            QRxFACE fromFace, QRxFACE toFace, QRxFACE fromLimitFace, QRxFACE toLimitFace,
                            qrx::ExtentType type, qrx::Extents_BoolType boolType, bool alternateMode,
                            qrx::FromToComb combination, const GqGeLine3d& axis,
                            const GqGeVector3d& revolveVector, bool terminationOption, bool surface,
                            bool toolOnly, bool reverseOrder, bool currentKernelRegularise,
                            QRxTagManager* tagManager);
    ~QRxRevolveExtentBoolean() override = default;

    /// Warns where the blank stays as it was.
    HuxResult ComputeEx();

private:
    static const Errors kErrors;

    HuxResult Compute();
    HuxResult MakeCells(bool wireSeparator, QRxCellGraph& cells, QRxCellGraph& toolCells) const;

    QRxBODY m_separatorBody;
    bool m_bAlternateMode;
    GqGeLine3d m_axis;
    GqGeVector3d m_revolveVector;
};
