#pragma once

/// The host's colour for display. Each part runs from 0 to 1.
struct JVxColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};
