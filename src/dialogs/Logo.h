#pragma once

#include <QPixmap>

// The product's logo, as the splash screen and the About page show it: drawn at twice its size in
// pixels, so that it is sharp on screens of either density.
QPixmap productLogo();
