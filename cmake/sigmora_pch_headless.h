// The Qt headers most of the headless libraries and their tests include, compiled once for all of them. The tests
// include the whole QtTest module (and with it all of QtCore), so those come whole; of Gui only what most files
// use. No widget header: a headless library that reaches for one does not compile.
#pragma once

#include <QtCore/QtCore>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
