/*
 * Prepares what must stand before any studio widget is built. splashAndStyles() first shows the
 * splash if its picture loads, then sets the language from the settings file and calls
 * applyStudioLook() for fonts and styles.
 */
#include "shell/ui/abstractstudiomain.h"

#include "core/apphelper.h"
#include "core/languagecontext.h"
#include "shell/shelllog.h"
#include "studio/abstractstudiomodel.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

QString AbstractStudioMain::languageCode(const QString& settingsFile)
{
    QString code = LanguageContext::AutoDetectLanguage(settingsFile);
    // A detected "de_DE" becomes "de-DE".
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    return code;
}

QSplashScreen* AbstractStudioMain::splashAndStyles(QString picture, QSize size, QRect textRect, QString textPrefix)
{
    QSplashScreen* splash = nullptr;
    QPixmap pixmap(picture);
    if (!pixmap.isNull()) {
        // The ratio is kept, so an 800x400 picture fitted to 400x400 becomes 400x200; textRect
        // counts in the pixels of that scaled result.
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&pixmap);
        painter.setPen(QColor(0, 204, 255));
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignBottom, textPrefix + AppHelper::appVersion(true));
        // Painting has to end before the pixmap is handed to the splash.
        painter.end();
        splash = new QSplashScreen(pixmap);
        splash->show();
    }

    LanguageContext::setLanguage(languageCode(AbstractStudioModel::baseFolder() + AbstractStudioModel::SettingsFile));
    applyStudioLook();
    return splash;
}

void AbstractStudioMain::applyStudioLook()
{
    for (const char* font : {":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Regular.ttf",
                             ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Italic.ttf",
                             ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Bold.ttf",
                             ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-BoldItalic.ttf"}) {
        // A negative id means the font failed to load; this is logged and start-up goes on.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0)
            qCDebug(lcShell) << "FONT NOT ADDED" << font;
    }
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Open Sans SemiCondensed"));
    font.setPixelSize(15);
    QApplication::setFont(font);

    StyleHelper* style = StyleHelper::Instance();
    style->setCustomValue(QStringLiteral("--n-font-weight"), QStringLiteral("normal"));
    style->addStudioStyles();
}
