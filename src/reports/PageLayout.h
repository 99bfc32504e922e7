#pragma once

#include <QtGlobal>

// Whether a PDF report's page is turned.
enum class PageLayout : quint8 {
    Portrait = 0,
    Landscape = 1,
};
