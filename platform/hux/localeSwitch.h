#pragma once

#include <locale.h>

/// While it lives, the C library formats and parses on this thread as in the C locale.
class HuxLocaleEnglishSwitch {
public:
    HuxLocaleEnglishSwitch();
    HuxLocaleEnglishSwitch(const HuxLocaleEnglishSwitch&) = delete;
    HuxLocaleEnglishSwitch& operator=(const HuxLocaleEnglishSwitch&) = delete;
    ~HuxLocaleEnglishSwitch();

private:
    locale_t previous_;
};
