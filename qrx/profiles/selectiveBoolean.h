#pragma once

#include <cstdint>

#include "platform/hux/result.h"
#include "platform/hux/sequentialSet.h"
#include "platform/obe/ref.h"
#include "qrx/graphs/cellGraph.h"

class QRxPartition;

// The boolean in two stages. Stage one unites a tool into a blank and drops nothing, so that every region
// becomes a cell; the tool is consumed. The caller chooses cells, and stage two keeps those.
namespace qrx {

/// Tells the host which stage is running. The outermost scope decides. Not locked.
class QRxSelectiveBoolean {
public:
    enum Stage { kNone = 0, kStageOne = 1, kStageTwo = 2 };

    explicit QRxSelectiveBoolean(int stage);
    QRxSelectiveBoolean(const QRxSelectiveBoolean&) = delete;
    QRxSelectiveBoolean& operator=(const QRxSelectiveBoolean&) = default;
    ~QRxSelectiveBoolean();

    static int SelectiveBooleanStage() { return m_selectiveBooleanStage; }

private:
    static std::int32_t m_selectiveBooleanStage;
    bool owns;
};

/// `graph` becomes the labelled graph of the blank's cells; a failure leaves it alone.
HuxResult selective_boolean_stage1(BODY* blank, BODY* tool, QRxCellGraph& graph);
HuxResult selective_boolean_stage1(const QRxBODY& blank, const QRxBODY& tool, QRxCellGraph& graph);

/// Unites bodies of one partition into the first and gives that cells, but labels no face. After a failure
/// the earlier bodies stay united.
HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies,
                                                bool prespecifiedCoincidence);
/// Also appends the cells, the last first.
HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies, ObeVector<QRxENTITY>& cells,
                                                bool prespecifiedCoincidence);
HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies, QRxCellGraph& graph,
                                                bool prespecifiedCoincidence);

/// Keeps only these cells. `regularise` counts only while a modeller version of release 8 or later is set.
HuxResult selective_boolean_stage2(const QRxBODY& blank, ENTITY_LIST& cells, bool regularise);
HuxResult selective_boolean_stage2(const QRxBODY& blank, const ObeVector<QRxENTITY>& cells, bool regularise);
HuxResult selective_boolean_stage2(const QRxBODY& blank, const QRxCellGraph& cells, bool regularise);

class IVisitCELL3DFACES {
public:
    virtual ~IVisitCELL3DFACES() = default;
    /// True ends the walk.
    virtual bool VisitFace(FACE* face, bool cellFaceReversed) = 0;
};

/// Visits nothing for a 2D cell.
void visit_cell3d_faces(IVisitCELL3DFACES& visitor, CELL* cell);
void get_cell_faces(CELL* cell, ENTITY_LIST& faces);

/// Cells in insertion order, each once.
using QRxCellSet = HuxSequentialSet<CELL*, HuxHash<CELL*>, std::equal_to<CELL*>, ObeAllocator<CELL*>>;

}  // namespace qrx

namespace qrxVEK {

/// The 3D cell on the other side of `face`; null unless there is one, and `cell` is on this side.
CELL* GetCellAcrossFace(FACE* face, CELL* cell);
void Get3DCellsOfBody(BODY* body, qrx::QRxCellSet& cells);

}  // namespace qrxVEK
