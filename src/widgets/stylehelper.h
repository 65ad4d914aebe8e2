#pragma once

#include "core/connectionhelper.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class AbstractSettings;
class ColorSchemeSource;
class NRectangle;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// The process-wide registry of the look: colour themes of style variables, the style sheets
// written in them, and the reactions of everything that paints in theme colours.
class StyleHelper : public QObject
{
    Q_OBJECT
public:
    enum class ColorThemeEnum { System = 0, Light = 1, Dark = 2 };
    Q_ENUM(ColorThemeEnum)

    static StyleHelper* Instance();
    static QColor MainColor();
    static QColor ThemeColor(const QString& name, QColor defaultColor = QColor());
    static QString ThemeValue(const QString& name, QString defaultValue = QString());
    // A colour chosen for the light theme, as the current theme's ground ("--n-bg") shows it: kept on a
    // light ground and wherever it stands out by the given contrast ratio, else lightened in its own hue
    // until it does. 4.5 is what text needs, 3 what lines and marks need.
    static QColor ReadableColor(QColor color, double contrast = 4.5);
    static QColor ReadableColor(QColor color, QColor ground, double contrast = 4.5);
    // The contrast ratio of two colours as the web's accessibility guidelines define it, 1 to 21.
    static double ContrastRatio(QColor a, QColor b);
    static void InterlinkTheme(AbstractSettings* settings, QString propertyName);
    static void Link(QObject* owner, std::function<void()> reaction, bool callNow = true);
    static void Clean();

    void setCustomValue(QString name, QString value);
    void addStyleFile(QString path);
    void addThemeFile(QString path, QString themeName);
    // The studio's own sheets and its light and dark themes, as every window of the studio is styled.
    void addStudioStyles();
    static QMap<QString, QString> parseTheme(QString text);
    QList<QString> themes() const { return m_themes.keys(); }
    void selectTheme(QString name);
    QString replaceThemeColors(QString text) const;
    bool isDark() const { return m_dark; }
    QColor mainColor() const { return m_mainColors[m_dark ? 1 : 0]; }
    QString getThemeValue(const QString& name, QString defaultValue = QString()) const;
    QColor getThemeColor(const QString& name, QColor defaultColor = QColor()) const;
    QString currentTheme() const { return m_currentTheme; }
    QMap<QString, QString> currentThemeValues() const { return m_currentValues; }
    QString styleFileText(const QString& path) const { return m_styleFiles.value(path); }
    // The widget style key last given to the application.
    QString styleName() const { return m_styleName; }

    // The System theme reads the desktop's scheme from here; the default follows the platform.
    ColorSchemeSource* colorSchemeSource();
    void setColorSchemeSource(ColorSchemeSource* source);
    int linkCount() const;

    // Themed icons and colours; a null widget, action or rectangle does nothing.
    static QIcon ColoredIcon(QString path, QString darkColor, QString lightColor);
    void setButtonIcon(QPushButton* button, QIcon icon, QIcon darkIcon);
    void setButtonIcon(QPushButton* button, QString path, QString darkColor);
    static void SetButtonIcon(QPushButton* button, QIcon icon, QIcon darkIcon);
    static void SetButtonIcon(QPushButton* button, QString path, QString darkColor);
    void setButtonIconThemeColor(QPushButton* button, QString path, QString variable);
    void setMenuActionIcon(QAction* action, QString path, QString darkColor);
    void setMenuActionIcon(QAction* action, QIcon icon, QIcon darkIcon);
    void setLabelIcon(QLabel* label, QString path, QString darkColor);
    void setLabelIcon(QLabel* label, QIcon icon, QIcon darkIcon);
    static void SetLabelIcon(QLabel* label, QString path, QString darkColor);
    static void SetLabelIcon(QLabel* label, QIcon icon, QIcon darkIcon);
    static void setNRectColor(NRectangle* rect, QString background, QString border,
                              QColor defaultBackground = Qt::transparent);
    static void setNRectColorWithBorder(NRectangle* rect, QString background, QString border,
                                        QColor defaultBackground, QColor defaultBorder);
    static void setStyledBackground(QWidget* widget, QString variable, QColor defaultColor);
    static NRectangle* Wrap(QWidget* widget, QString background, QString border = QString());
    static void ShowIconsInMenu(QMenu* menu);

signals:
    void changed();

private:
    StyleHelper();
    void applySystemOrSetting(AbstractSettings* settings, const QString& name);

    bool m_dark = false;
    QString m_currentTheme;
    QMap<QString, QString> m_currentValues;
    QMap<QString, QMap<QString, QString>> m_themes;
    QMap<QString, QString> m_styleFiles;
    QMap<QString, QString> m_customValues;
    ConnectionHelper m_connections;
    // Every link made, so that Clean() can undo the ones the bag only forgets.
    QList<QMetaObject::Connection> m_links;
    QString m_styleName;
    QColor m_mainColors[2];
    ColorSchemeSource* m_scheme = nullptr;
};

