/*
 * Holds the one switch that every analysis tag consults, initially off.
 */
#include "qrx/attributes/qualityKinds.h"

bool QRxCEEntityAnalysisAttribDef::s_disallowed = false;
