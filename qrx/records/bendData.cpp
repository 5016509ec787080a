/*
 * Reading bend data leaves both the stream and the record untouched.
 */
#include "qrx/records/bendData.h"

void QRxBendData::StreamInOldVersion(int, ObeStream&, QRxBendData&) {}
