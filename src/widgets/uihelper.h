/*
 * Offers static factories for buttons, labels and SVG pictures, plus helpers that recolour
 * widgets, fill or clear layouts and ask for a save name. Nothing is stored, so the calls need no
 * order among them. A typical caller makes a widget here and adds it to its own layout, which
 * brings it an owner; InsertToWidget, ClearLayout and both Delete overloads also destroy widgets.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class NPushButton;
class QFrame;
class QGridLayout;
class QLabel;
class QLayout;
class QLayoutItem;
class QPushButton;
class QWidget;

// One-line widget factories and the palette and layout helpers the panels stand on.
class UIHelper
{
public:
    static QPushButton* GenerateSvgButton(QString path, QSize iconSize, QSize buttonSize,
                                          QString styleSheet = QString(), QString unused = QString());
    // The overloads differ by a leading text: here the first string is the caption and the second
    // the icon path.
    static QPushButton* GenerateSvgButton(QString text, QString path, QSize iconSize, QSize buttonSize,
                                          QString styleSheet = QString());
    static NPushButton* GenerateSmartSvgButton(QString path, QSize iconSize, QSize buttonSize,
                                               QString hoverPath, QString disabledPath,
                                               QString unused = QString());
    static NPushButton* simpleBtn(const QString& text, const QString& tooltip = QString(),
                                  const QString& objectName = QString(), const QString& styleSheet = QString());
    // Takes a finished icon, which is set as it is, with no recolouring.
    static NPushButton* btn(QIcon icon, const QString& text, const QString& tooltip, QSize iconSize,
                            const QString& objectName = QString(), const QString& styleSheet = QString());
    static NPushButton* btn(const QString& iconPath, const QString& text, const QString& tooltip,
                            QSize iconSize, const QString& objectName = QString(),
                            const QString& styleSheet = QString(), const QString& color = QString());
    static NPushButton* imageButton(const QString& iconPath, const QString& tooltip, QSize iconSize,
                                    QSize buttonSize, const QString& objectName = QString(),
                                    const QString& styleSheet = QString());
    static NPushButton* imageButton(QIcon icon, const QString& tooltip, QSize iconSize, QSize buttonSize,
                                    const QString& objectName = QString(), const QString& styleSheet = QString());
    // An empty text or tooltip is replaced by the address.
    static QPushButton* GenerateLinkButton(QString address, QString text = QString(),
                                           QString tooltip = QString(), QString objectName = QString());
    // The size fixes both button and icon, and is ignored unless both sides are above zero.
    static QPushButton* FixedSizeSvg(QString path, QSize size, QString color = QString());
    // Unlike PixmapFromSvg, this goes through QIcon and takes no colour.
    static QPixmap SvgToPixmap(QString path, QSize size);
    static QPixmap PixmapFromSvg(QString path, QString color, QSize size);
    static QIcon IconFromSvg(QString path, QString color, QSize size);
    // Gives the first path that exists, so list them by preference; empty when none does.
    static QString findValidResource(QList<QString> paths);
    // A font size of 0 leaves the size to the surrounding style.
    static QLabel* GenerateLabel(QString text, int fontSize = 0, QColor color = Qt::black,
                                 bool bold = false, QString family = QString());
    static QLabel* GenerateBoldLabel(QString text, int fontSize = 0, QColor color = Qt::black,
                                     QString family = QString());
    // Sets no style sheet of its own; the object name lets an outer style sheet address the label.
    static QLabel* GenerateLabelWithName(QString text, QString objectName, QWidget* parent = nullptr);
    static QLabel* GenerateIconWidget(QIcon icon, QSize size);
    static QLabel* GenerateIconWidget(QIcon icon, int width, int height);
    static QString labelStyleSheet(int fontSize, QColor color, bool bold, const QString& family);

    static void ChangeBackground(QWidget* widget, QColor color);
    static void ChangeBorders(QFrame* frame, int lineWidth, QColor color);
    // The default alignment lets the child fill its grid cell.
    static void InsertToWidget(QWidget* container, QWidget* child, int margin = 0,
                               Qt::Alignment alignment = Qt::Alignment());
    // The system's save dialog; a name without an extension gets its chosen filter's, and a file of that
    // name, which the dialog did not ask about, is replaced only when the user agrees.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                const QString& filter, QString* selectedFilter = nullptr);
    static void SetGridMargins(QGridLayout* layout, int margin, int verticalSpacing, int horizontalSpacing);
    // Null is allowed, as for a widget that has no layout yet.
    static void ClearLayout(QLayout* layout, bool deleteLayout = true);
    // Also deletes the widget or nested layout that the item holds.
    static void Delete(QLayoutItem* item);
    static void Delete(QWidget* widget);
    // A text for a button, a tab or a menu entry, its "&" shown as it stands, not taken for a shortcut's mark.
    static QString withoutMnemonic(const QString& text);
};

// The SVG text with the root element's leading fill set to the colour.
QString getColoredSvgContent(QString& path, QString color);
