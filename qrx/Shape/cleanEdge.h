#pragma once

#include "qrx/Shape/shape.h"

/// Squares the slanted side faces of a sheet-metal body in place. Without faces to clean, every candidate
/// side group is cleaned; with them, they are cleaned as one group.
class QRxCleanEdge : public QRxShape {
public:
    QRxCleanEdge(QRxTagManager* tagManager, const QRxBODY& body);
    ~QRxCleanEdge() override;

    void set_front_faces(const ObeVector<QRxFACE>& faces) { front_ = faces; }
    void set_back_faces(const ObeVector<QRxFACE>& faces) { back_ = faces; }
    void set_clean_faces(const ObeVector<QRxFACE>& faces) { clean_ = faces; }
    /// True, the default, squares each group at its outermost reach; false at its innermost.
    void set_max_solution(bool maximum) { max_solution = maximum; }

    /// A body without candidate groups is left as it is, and that is success.
    HuxResult compute();

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    QRxBODY body_;
    ObeVector<QRxFACE> front_;
    ObeVector<QRxFACE> back_;
    ObeVector<QRxFACE> clean_;
    bool max_solution = true;
};
