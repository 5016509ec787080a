/*
 * Defines the constant vectors of the plane, initialised before any dynamic initialiser can read
 * them.
 */
#include "platform/gqge/vector2d.h"

constinit const GqGeVector2d GqGeVector2d::kIdentity;
constinit const GqGeVector2d GqGeVector2d::kXAxis{1, 0};
constinit const GqGeVector2d GqGeVector2d::kYAxis{0, 1};
