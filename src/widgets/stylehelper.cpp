/*
 * Keeps themes as maps from variable names to values, writes those values into the style sheets
 * and tells linked widgets to recolour. Sheets and themes are loaded first; `selectTheme` then
 * picks a map, sets the application's sheet and style, and emits `changed`. `Link` ties a reaction
 * to that signal for as long as its owner lives, and the icon and colour setters that follow the
 * theme are built on it. Custom values stand above the theme's in each lookup. `InterlinkTheme`
 * drives the choice from a setting and the desktop's scheme.
 */
#include "widgets/stylehelper.h"

#include "core/abstractsettings.h"
#include "widgets/mediahelper.h"
#include "widgets/nrectangle.h"
#include "widgets/platformcolorscheme.h"
#include "widgets/uihelper.h"
#include "widgets/widgetslog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Names of the theme choices as the property editors list them.
[[maybe_unused]] const char* const themeNames[] = {
    QT_TRANSLATE_NOOP("ColorThemeEnum", "System"),
    QT_TRANSLATE_NOOP("ColorThemeEnum", "Light"),
    QT_TRANSLATE_NOOP("ColorThemeEnum", "Dark"),
};

// Qt's file classes open resources as ":/", not as "qrc:/": "qrc:/icons/a.svg" becomes
// ":/icons/a.svg". The member setters pass paths on unchanged, so only the static ones take both
// forms.
QString qrcToColon(QString path)
{
    return path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
}
} // namespace

StyleHelper::StyleHelper()
    : m_connections(QStringLiteral("StyleHelper"))
{
    // Index 0 serves light themes and index 1 dark ones, as `mainColor()` picks them.
    m_mainColors[0] = QColor::fromString(QStringLiteral("#303030"));
    m_mainColors[1] = QColor(Qt::white);
}

// The first call reads the application's font, so it must come after the application object is
// made. `instance` is set before the custom values go in, and nothing is linked yet to hear their
// signals.
StyleHelper* StyleHelper::Instance()
{
    static StyleHelper* instance = nullptr;
    if (!instance) {
        qRegisterMetaType<StyleHelper::ColorThemeEnum>("ColorThemeEnum");
        instance = new StyleHelper();
        const QFont font = QGuiApplication::font();
        int pixels = font.pixelSize();
        // A font set in points reports a pixel size of -1. At 96 dots per inch 9 points make 9 *
        // 96 / 72 = 12 pixels.
        if (pixels <= 0)
            pixels = qRound(font.pointSizeF() * 96.0 / 72.0);
        instance->setCustomValue(QStringLiteral("--n-font-family"), "'" + font.family() + "'");
        instance->setCustomValue(QStringLiteral("--n-font-size"), QString::number(pixels) + "px");
        instance->setCustomValue(QStringLiteral("--n-font-weight"), QStringLiteral("normal"));
        instance->setCustomValue(QStringLiteral("--n-min-btn-size"), QStringLiteral("16px"));
        instance->setCustomValue(QStringLiteral("--n-opt-btn-size"), QStringLiteral("24px"));
        instance->setCustomValue(QStringLiteral("--n-min-height"), QString::number(20.8, 'g') + "px");
    }
    return instance;
}

QColor StyleHelper::MainColor()
{
    return Instance()->mainColor();
}

QColor StyleHelper::ThemeColor(const QString& name, QColor defaultColor)
{
    return Instance()->getThemeColor(name, defaultColor);
}

namespace {

// Undoes the sRGB curve of each channel before weighting. The weights add up to 1, so white gives
// 1 and black 0. Alpha plays no part.
double relativeLuminance(const QColor& color)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

// The lighter colour goes on top, so the order of the arguments doesn't matter. Black and white
// give 1.05 / 0.05 = 21.
double StyleHelper::ContrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor StyleHelper::ReadableColor(QColor color, double contrast)
{
    // Without a "--n-bg" in the theme the ground counts as white, and the colour comes back
    // unchanged.
    return ReadableColor(color, ThemeColor(QStringLiteral("--n-bg"), Qt::white), contrast);
}

// A ground of #303030 has a luminance near 0.03, about 1.6 against black and 13 against white, so
// it counts as dark and colours on it may be lightened.
QColor StyleHelper::ReadableColor(QColor color, QColor ground, double contrast)
{
    // A ground nearer white than black is the paper the colours were chosen for: they stay as given.
    if (!color.isValid() || !ground.isValid() || ContrastRatio(ground, Qt::black) >= ContrastRatio(ground, Qt::white)
        || ContrastRatio(color, ground) >= contrast)
        return color;
    // Lighter in the same hue and saturation, in steps small enough to stop near the ratio.
    const QColor hsl = color.toHsl();
    // Fifty steps of 0.02 cover the full range of lightness, so even a start at black reaches
    // white. A grey has a hue of -1, which `fromHslF` accepts, and stays grey.
    for (int step = 1; step <= 50; ++step) {
        const double lightness = std::min(1.0, hsl.lightnessF() + step * 0.02);
        QColor candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
        candidate.setAlpha(color.alpha());
        if (ContrastRatio(candidate, ground) >= contrast)
            return candidate;
    }
    // Reached when no step meets the ratio, as when more is asked than white can give on this
    // ground.
    QColor white(Qt::white);
    white.setAlpha(color.alpha());
    return white;
}

QString StyleHelper::ThemeValue(const QString& name, QString defaultValue)
{
    return Instance()->getThemeValue(name, defaultValue);
}

// Linked reactions see the value at once, but the application's sheet takes it up only with the
// next `selectTheme`.
void StyleHelper::setCustomValue(QString name, QString value)
{
    m_customValues.insert(name, value);
    emit changed();
}

// Only stores the text; `selectTheme` applies it. Adding a path again replaces its text, and a
// file that can't be opened leaves the earlier one in place.
void StyleHelper::addStyleFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcWidgets) << "STYLE FILE NOT ADDED" << path;
        return;
    }
    m_styleFiles.insert(path, QString::fromUtf8(file.readAll()));
}

// A file that can't be opened adds no theme, and selecting that name then keeps the current look.
void StyleHelper::addThemeFile(QString path, QString themeName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_themes.insert(themeName, parseTheme(QString::fromUtf8(file.readAll())));
}

void StyleHelper::addStudioStyles()
{
    // The map sorts sheets by path, not by the order added here: ":/resources/css/style.css" comes
    // before ":/themes/ot.theme.css" in the joined sheet, so the latter wins between rules of
    // equal weight.
    addStyleFile(QStringLiteral(":/themes/ot.theme.css"));
    addStyleFile(QStringLiteral(":/resources/css/style.css"));
    addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
}

// Reads one variable a line: "--n-bg: #303030;" gives the key "--n-bg" and the value "#303030". A
// line that doesn't split into exactly two parts at ": " is skipped, and a repeated name keeps its
// last value.
QMap<QString, QString> StyleHelper::parseTheme(QString text)
{
    text.remove(QStringLiteral(":root {"));
    text.remove(QLatin1Char('}'));
    QMap<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        values.insert(parts.at(0).trimmed(), parts.at(1).trimmed());
    }
    return values;
}

// An unknown name changes no theme state, yet `changed` is still emitted and the reactions run.
void StyleHelper::selectTheme(QString name)
{
    if (m_themes.contains(name)) {
        m_currentTheme = name;
        // Darkness comes from the name alone, so a dark theme must have "dark" in its name.
        m_dark = name.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
        m_currentValues = m_themes.value(name);

        QString sheet;
        for (auto it = m_styleFiles.cbegin(); it != m_styleFiles.cend(); ++it)
            sheet += replaceThemeColors(it.value()) + QStringLiteral("\r\n");

        // Under an application without widgets the cast gives null, and only the values and the
        // signal change.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            app->setStyleSheet(sheet);
            QString wanted = m_dark ? QStringLiteral("Fusion") : QStringLiteral("windowsvista");
            const QStringList keys = QStyleFactory::keys();
            if (!keys.contains(wanted)) {
                QString replacement;
                for (const QString& key : keys) {
                    // Looks for an installed style whose key is part of the wanted one:
                    // "windowsvista" falls back to "Windows". Failing that, the first key is
                    // taken, and with no keys at all the style stays as it is.
                    if (wanted.contains(key, Qt::CaseInsensitive)) {
                        replacement = key;
                        break;
                    }
                }
                wanted = replacement.isEmpty() && !keys.isEmpty() ? keys.first() : replacement;
            }
            if (!wanted.isEmpty()) {
                QApplication::setStyle(wanted);
                m_styleName = wanted;
            }
        }
    }
    // Comes last, so that reactions read the new values and `m_dark`.
    emit changed();
}

QString StyleHelper::replaceThemeColors(QString text) const
{
    // Custom values go in first, so a name that is also in the theme is already gone when the
    // theme's turn comes.
    for (auto it = m_customValues.cbegin(); it != m_customValues.cend(); ++it)
        text.replace(it.key(), it.value());
    for (auto it = m_currentValues.cbegin(); it != m_currentValues.cend(); ++it)
        text.replace(it.key(), it.value());
    return text;
}

QString StyleHelper::getThemeValue(const QString& name, QString defaultValue) const
{
    if (m_customValues.contains(name))
        return m_customValues.value(name);
    if (m_currentValues.contains(name))
        return m_currentValues.value(name);
    return defaultValue;
}

// The default stands in only for a name found in neither map. A value that is no colour gives an
// invalid `QColor` instead.
QColor StyleHelper::getThemeColor(const QString& name, QColor defaultColor) const
{
    if (m_customValues.contains(name))
        return QColor::fromString(m_customValues.value(name));
    if (m_currentValues.contains(name))
        return QColor::fromString(m_currentValues.value(name));
    return defaultColor;
}

// The platform's source is made on first use and is a child of this object.
ColorSchemeSource* StyleHelper::colorSchemeSource()
{
    if (!m_scheme)
        m_scheme = new PlatformColorScheme(this);
    return m_scheme;
}

void StyleHelper::setColorSchemeSource(ColorSchemeSource* source)
{
    // The pointer is only borrowed, so the source must outlive its use here. Null brings the
    // platform's source back at the next request.
    m_scheme = source;
}

// 0 follows the desktop and 2 is dark, as in `ColorThemeEnum`. Anything else is read as text:
// "Dark" gives dark, while 1 or an empty value gives light.
void StyleHelper::applySystemOrSetting(AbstractSettings* settings, const QString& name)
{
    const QVariant value = settings->getValue(name, QVariant());
    QString theme;
    if (value == QVariant(0))
        theme = colorSchemeSource()->isDark() ? QStringLiteral("dark") : QStringLiteral("light");
    else if (value == QVariant(2))
        theme = QStringLiteral("dark");
    else
        theme = value.toString().contains(QStringLiteral("dark"), Qt::CaseInsensitive)
                    ? QStringLiteral("dark") : QStringLiteral("light");
    selectTheme(theme);
}

void StyleHelper::InterlinkTheme(AbstractSettings* settings, QString propertyName)
{
    if (!settings || propertyName.isEmpty())
        return;
    StyleHelper* self = Instance();
    // With `settings` as the context, both connections end when it is destroyed.
    QObject::connect(settings, &AbstractSettings::propertyChanged, settings,
                     [self, settings, propertyName](QString changed) {
                         if (changed == propertyName)
                             self->applySystemOrSetting(settings, propertyName);
                     });
    // Connects to the source in place now, so a source of one's own must be set before this call.
    // The desktop's changes count only while the setting is 0.
    QObject::connect(self->colorSchemeSource(), &ColorSchemeSource::colorSchemeChanged, settings,
                     [self, settings, propertyName]() {
                         if (settings->getValue(propertyName, QVariant()) == QVariant(0))
                             self->applySystemOrSetting(settings, propertyName);
                     });
    self->applySystemOrSetting(settings, propertyName);
}

// The direct connection runs the reaction inside the `emit`, before it returns. Captured pointers
// must live as long as `owner`, since only its end drops the reaction. A null owner gets no link
// and no first call either.
void StyleHelper::Link(QObject* owner, std::function<void()> reaction, bool callNow)
{
    if (!owner)
        return;
    StyleHelper* self = Instance();
    // The owner is the context: Qt drops the reaction with it, before any half-destroyed state.
    auto connection = QObject::connect(self, &StyleHelper::changed, owner, reaction, Qt::DirectConnection);
    self->m_connections.append(connection, owner, owner);
    // Clears dead connections only when the count is a multiple of 64, so short-lived owners don't
    // pile up and most calls skip the scan. If all 64 are alive, the next scan comes at 128.
    if (self->m_links.size() >= 64 && self->m_links.size() % 64 == 0)
        self->m_links.removeIf([](const QMetaObject::Connection& c) { return !bool(c); });
    self->m_links.append(connection);
    if (callNow)
        reaction();
}

// Ends the reactions made by `Link`, and widgets must link again to follow the theme. The
// connections of `InterlinkTheme` are not in these lists and go on selecting themes.
void StyleHelper::Clean()
{
    StyleHelper* self = Instance();
    ConnectionHelper::clear(self->m_links);
    self->m_connections.clear();
}

// Counts live connections only, so it can be lower than the size of `m_links` between two
// clearings.
int StyleHelper::linkCount() const
{
    int alive = 0;
    for (const QMetaObject::Connection& c : m_links)
        if (c)
            ++alive;
    return alive;
}

// Picks the colour for the theme of this moment. The icon isn't linked, so callers must ask again
// after a change.
QIcon StyleHelper::ColoredIcon(QString path, QString darkColor, QString lightColor)
{
    return MediaHelper::iconColored(path, Instance()->isDark() ? darkColor : lightColor,
                                    QStringLiteral("#303030"));
}

// Without a dark icon the button gets one icon for all themes and no link. With one, each call
// adds a reaction beside the earlier ones; Qt runs them in the order connected, so the last call's
// icon shows.
void StyleHelper::setButtonIcon(QPushButton* button, QIcon icon, QIcon darkIcon)
{
    if (!button)
        return;
    if (darkIcon.isNull()) {
        button->setIcon(icon);
        return;
    }
    Link(button, [this, button, icon, darkIcon]() { button->setIcon(m_dark ? darkIcon : icon); }, true);
}

void StyleHelper::setButtonIcon(QPushButton* button, QString path, QString darkColor)
{
    if (!button || path.isEmpty())
        return;
    // Both icons are made once here, and a theme change only swaps them.
    setButtonIcon(button, MediaHelper::icon(path),
                  MediaHelper::iconColored(path, darkColor, QStringLiteral("#303030")));
}

void StyleHelper::SetButtonIcon(QPushButton* button, QIcon icon, QIcon darkIcon)
{
    Instance()->setButtonIcon(button, icon, darkIcon);
}

void StyleHelper::SetButtonIcon(QPushButton* button, QString path, QString darkColor)
{
    Instance()->setButtonIcon(button, qrcToColon(path), darkColor);
}

void StyleHelper::setButtonIconThemeColor(QPushButton* button, QString path, QString variable)
{
    if (!button || path.isEmpty())
        return;
    // The icon is made anew on each change, because its colour comes from the theme's variable and
    // can differ between two dark themes.
    Link(button, [this, button, path, variable]() {
        const QString color = getThemeValue(variable, QStringLiteral("#000"));
        button->setIcon(MediaHelper::iconColored(path, color, QStringLiteral("#303030")));
    }, true);
}

void StyleHelper::setMenuActionIcon(QAction* action, QString path, QString darkColor)
{
    if (!action)
        return;
    setMenuActionIcon(action, MediaHelper::icon(path),
                      MediaHelper::iconColored(path, darkColor, QStringLiteral("#303030")));
}

// The action owns the link, so the icon follows the theme however many menus show it.
void StyleHelper::setMenuActionIcon(QAction* action, QIcon icon, QIcon darkIcon)
{
    if (!action)
        return;
    if (darkIcon.isNull()) {
        action->setIcon(icon);
        return;
    }
    Link(action, [this, action, icon, darkIcon]() { action->setIcon(m_dark ? darkIcon : icon); }, true);
}

void StyleHelper::setLabelIcon(QLabel* label, QString path, QString darkColor)
{
    if (!label)
        return;
    setLabelIcon(label, MediaHelper::icon(path),
                 MediaHelper::iconColored(path, darkColor, QStringLiteral("#303030")));
}

void StyleHelper::setLabelIcon(QLabel* label, QIcon icon, QIcon darkIcon)
{
    if (!label)
        return;
    // The size is taken now and kept by the reaction, so the label needs its final size before
    // this call.
    const QSize size = label->size();
    if (darkIcon.isNull()) {
        label->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
        return;
    }
    Link(label, [this, label, icon, darkIcon, size]() {
        label->setPixmap((m_dark ? darkIcon : icon).pixmap(size, QIcon::Normal, QIcon::Off));
    }, true);
}

void StyleHelper::SetLabelIcon(QLabel* label, QString path, QString darkColor)
{
    Instance()->setLabelIcon(label, qrcToColon(path), darkColor);
}

void StyleHelper::SetLabelIcon(QLabel* label, QIcon icon, QIcon darkIcon)
{
    Instance()->setLabelIcon(label, icon, darkIcon);
}

// An empty name leaves that colour of the rectangle untouched. A border name the theme lacks gives
// a transparent border.
void StyleHelper::setNRectColor(NRectangle* rect, QString background, QString border,
                                QColor defaultBackground)
{
    if (!rect || (background.isEmpty() && border.isEmpty()))
        return;
    Link(rect, [rect, background, border, defaultBackground]() {
        if (!background.isEmpty())
            rect->setBackground(ThemeColor(background, defaultBackground));
        if (!border.isEmpty())
            rect->setBorderColor(ThemeColor(border, Qt::transparent));
    }, true);
}

// Unlike `setNRectColor`, sets both colours each time, with a default for each name that isn't
// found.
void StyleHelper::setNRectColorWithBorder(NRectangle* rect, QString background, QString border,
                                          QColor defaultBackground, QColor defaultBorder)
{
    if (!rect)
        return;
    Link(rect, [rect, background, border, defaultBackground, defaultBorder]() {
        rect->setBackground(ThemeColor(background, defaultBackground));
        rect->setBorderColor(ThemeColor(border, defaultBorder));
    }, true);
}

void StyleHelper::setStyledBackground(QWidget* widget, QString variable, QColor defaultColor)
{
    if (!widget)
        return;
    Link(widget, [widget, variable, defaultColor]() {
        UIHelper::ChangeBackground(widget, ThemeColor(variable, defaultColor));
    }, true);
}

// The rectangle has no parent, so the caller must place or delete it. A given widget becomes its
// child through the layout; a null one leaves the rectangle empty.
NRectangle* StyleHelper::Wrap(QWidget* widget, QString background, QString border)
{
    auto* rect = new NRectangle(Qt::transparent, nullptr);
    setNRectColor(rect, background, border, Qt::transparent);
    if (widget) {
        auto* layout = new QVBoxLayout(rect);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
    }
    return rect;
}

// Reaches only the actions in the menu now, not later ones or those inside submenus.
void StyleHelper::ShowIconsInMenu(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        action->setIconVisibleInMenu(true);
}
