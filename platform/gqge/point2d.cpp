/*
 * Defines the origin, initialised at compile time so that other static initialisers may use it.
 */
#include "platform/gqge/point2d.h"

constinit const GqGePoint2d GqGePoint2d::kOrigin;
