#include "platform/hux/exception.h"

#include <cstdio>

HuxException::HuxException(const HuxError& error) : result_(error) {
    std::snprintf(text_, sizeof text_, "0x%08X (%s:%u)", error.code, error.source, error.line);
}

void HuxException::Throw(const HuxError& error) { throw HuxException(error); }

void HuxException::Throw(const HuxError& error, bool, bool, bool) { Throw(error); }
