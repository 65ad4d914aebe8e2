#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QSplashScreen;

// The start-up steps before the model exists: the splash, the interface language from
// "Settings.xml", the application fonts and the style sheets and themes.
class AbstractStudioMain : public QObject
{
    Q_OBJECT
public:
    // The shown splash (the caller owns it), or null when the picture cannot be loaded; language,
    // fonts and styles are installed in either case.
    static QSplashScreen* splashAndStyles(QString picture, QSize size, QRect textRect, QString textPrefix);
    // The studio's fonts and style sheets; the theme is chosen by the settings.
    static void applyStudioLook();
    // The language code of the settings file, in the form the language registry installs.
    static QString languageCode(const QString& settingsFile);
};
