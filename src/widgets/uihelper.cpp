/*
 * Builds styled buttons, labels and pixmaps, and empties or refills layouts, through static
 * functions that keep no state. The buttons from btn and imageButton start in simpleBtn, while
 * recoloured pictures start in getColoredSvgContent, which edits the SVG text before Qt renders
 * it. Buttons come back without a parent, so the caller must place them where something will own
 * them. Clearing is recursive: ClearLayout and Delete call each other until nested layouts and
 * their widgets are gone.
 */
#include "widgets/uihelper.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "widgets/confirmdialog.h"
#include "widgets/cursorhelper.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QUrl>

// Swaps the value of a fill that directly follows the svg tag name; with the attribute elsewhere,
// or with an empty colour, the text is returned as read. An unreadable file gives an empty string.
QString getColoredSvgContent(QString& path, QString color)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    if (!color.isEmpty()) {
        const qsizetype at = text.indexOf(QStringLiteral("svg fill="));
        if (at > 0) {
            // For a text that opens with an angle bracket and then svg fill="#000", the match is
            // at 1, so start is 11, past nine matched characters and the quote; end is 15, and the
            // four characters between are replaced.
            const qsizetype start = at + 10;
            const qsizetype end = text.indexOf(QLatin1Char('"'), start);
            if (end >= start)
                text.replace(start, end - start, color);
        }
    }
    return text;
}

QPushButton* UIHelper::GenerateSvgButton(QString path, QSize iconSize, QSize buttonSize,
                                         QString styleSheet, QString)
{
    auto* button = new QPushButton();
    button->setFixedSize(buttonSize);
    button->setIcon(MediaHelper::icon(path));
    button->setIconSize(iconSize);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

QPushButton* UIHelper::GenerateSvgButton(QString text, QString path, QSize iconSize, QSize buttonSize,
                                         QString styleSheet)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setIcon(MediaHelper::icon(path));
    button->setIconSize(iconSize);
    button->setFixedSize(buttonSize);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

// The three icons are loaded once and copied into choose, which runs again at each hover or
// enabled change. An empty hover or disabled path falls back to the normal picture.
NPushButton* UIHelper::GenerateSmartSvgButton(QString path, QSize iconSize, QSize buttonSize,
                                              QString hoverPath, QString disabledPath, QString)
{
    auto* button = new NPushButton();
    button->setFixedSize(buttonSize);
    button->setIconSize(iconSize);
    button->setContentsMargins(0, 0, 0, 0);
    const QIcon normal = MediaHelper::icon(path);
    const QIcon hover = MediaHelper::icon(hoverPath.isEmpty() ? path : hoverPath);
    const QIcon disabled = MediaHelper::icon(disabledPath.isEmpty() ? path : disabledPath);
    auto choose = [button, normal, hover, disabled]() {
        // Disabled is tested first, so a disabled button under the mouse still shows its disabled
        // icon.
        button->setIcon(!button->isEnabled() ? disabled : button->hovered ? hover : normal);
    };
    QObject::connect(button, &NPushButton::mouseHoverChanged, button, choose);
    QObject::connect(button, &NPushButton::enabledStateChanged, button, choose);
    // Neither signal has fired yet, so the first icon is set by a direct call.
    choose();
    return button;
}

NPushButton* UIHelper::simpleBtn(const QString& text, const QString& tooltip, const QString& objectName,
                                 const QString& styleSheet)
{
    auto* button = new NPushButton(text);
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

NPushButton* UIHelper::btn(QIcon icon, const QString& text, const QString& tooltip, QSize iconSize,
                           const QString& objectName, const QString& styleSheet)
{
    NPushButton* button = simpleBtn(text, tooltip, objectName, styleSheet);
    button->setIconSize(iconSize);
    button->setIcon(icon);
    return button;
}

// The colour selects how the icon is tinted: empty means #FFF, a name with two leading dashes,
// such as --accent, goes to StyleHelper as a theme colour, and anything else, such as #F00, goes
// to MediaHelper. An empty path returns the button without an icon.
NPushButton* UIHelper::btn(const QString& iconPath, const QString& text, const QString& tooltip,
                           QSize iconSize, const QString& objectName, const QString& styleSheet,
                           const QString& color)
{
    NPushButton* button = simpleBtn(text, tooltip, objectName, styleSheet);
    button->setIconSize(iconSize);
    if (iconPath.isEmpty())
        return button;
    if (color.isEmpty())
        StyleHelper::SetButtonIcon(button, iconPath, QStringLiteral("#FFF"));
    else if (color.startsWith(QStringLiteral("--")))
        StyleHelper::Instance()->setButtonIconThemeColor(button, iconPath, color);
    else
        button->setIcon(MediaHelper::iconColored(iconPath, color, QStringLiteral("#303030")));
    return button;
}

NPushButton* UIHelper::imageButton(const QString& iconPath, const QString& tooltip, QSize iconSize,
                                   QSize buttonSize, const QString& objectName, const QString& styleSheet)
{
    NPushButton* button = btn(iconPath, QString(), tooltip, iconSize, objectName, styleSheet, QString());
    button->setFixedSize(buttonSize);
    return button;
}

NPushButton* UIHelper::imageButton(QIcon icon, const QString& tooltip, QSize iconSize, QSize buttonSize,
                                   const QString& objectName, const QString& styleSheet)
{
    // The empty path makes btn return before it picks an icon, so the one set below is the first.
    NPushButton* button = btn(QString(), QString(), tooltip, iconSize, objectName, styleSheet, QString());
    button->setFixedSize(buttonSize);
    button->setIcon(icon);
    return button;
}

QPushButton* UIHelper::GenerateLinkButton(QString address, QString text, QString tooltip, QString objectName)
{
    auto* button = new QPushButton(text.isEmpty() ? address : text);
    QObject::connect(button, &QPushButton::clicked, button, [address]() {
        AppHelper::openLinkOrSay(QUrl(address, QUrl::TolerantMode));
    });
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setToolTip(tooltip.isEmpty() ? address : tooltip);
    return button;
}

// With a colour the icon is rendered from the edited SVG text, and an unreadable file leaves the
// button without one; without a colour MediaHelper supplies it.
QPushButton* UIHelper::FixedSizeSvg(QString path, QSize size, QString color)
{
    auto* button = new QPushButton();
    button->setFlat(true);
    button->setContentsMargins(0, 0, 0, 0);
    if (!color.isEmpty()) {
        const QString text = getColoredSvgContent(path, color);
        if (!text.isEmpty())
            button->setIcon(QIcon(QPixmap::fromImage(QImage::fromData(text.toUtf8()))));
    } else {
        button->setIcon(MediaHelper::icon(path));
    }
    if (size.width() > 0 && size.height() > 0) {
        button->setFixedSize(size);
        button->setIconSize(size);
    }
    return button;
}

QPixmap UIHelper::SvgToPixmap(QString path, QSize size)
{
    return QIcon(path).pixmap(size, QIcon::Normal, QIcon::Off);
}

// A size with a side of zero or less means the picture's own size. An unreadable file has none and
// then yields a null pixmap, whereas with a given size it yields a transparent one.
QPixmap UIHelper::PixmapFromSvg(QString path, QString color, QSize size)
{
    QSvgRenderer renderer(getColoredSvgContent(path, color).toUtf8());
    if (size.width() <= 0 || size.height() <= 0)
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    // A new pixmap's content is undefined, so it must be cleared before the SVG is painted over
    // it.
    pixmap.fill(Qt::transparent);
    if (!pixmap.isNull()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(pixmap.rect()));
    }
    return pixmap;
}

QIcon UIHelper::IconFromSvg(QString path, QString color, QSize size)
{
    QIcon icon;
    icon.addPixmap(PixmapFromSvg(path, color, size), QIcon::Normal, QIcon::Off);
    return icon;
}

QString UIHelper::findValidResource(QList<QString> paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty() && QFileInfo::exists(path))
            return path;
    return QString();
}

// Size 12, red, bold and no family give "QLabel { font-size: 12px; color: #ff0000; font-weight:
// bold; }". A size of zero or less is left out, and the colour's alpha is lost, as name() writes
// just red, green and blue.
QString UIHelper::labelStyleSheet(int fontSize, QColor color, bool bold, const QString& family)
{
    QString sheet = QStringLiteral("QLabel { ");
    if (fontSize > 0)
        sheet += QStringLiteral("font-size: ") + QString::number(fontSize) + QStringLiteral("px; ");
    sheet += QStringLiteral("color: ") + color.name() + QStringLiteral("; ");
    if (bold)
        sheet += QStringLiteral("font-weight: bold; ");
    if (!family.isEmpty())
        sheet += QStringLiteral("font-family: ") + family + QStringLiteral("; ");
    sheet += QStringLiteral("}");
    return sheet;
}

QLabel* UIHelper::GenerateLabel(QString text, int fontSize, QColor color, bool bold, QString family)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(labelStyleSheet(fontSize, color, bold, family));
    return label;
}

QLabel* UIHelper::GenerateBoldLabel(QString text, int fontSize, QColor color, QString family)
{
    return GenerateLabel(text, fontSize, color, true, family);
}

QLabel* UIHelper::GenerateLabelWithName(QString text, QString objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QLabel* UIHelper::GenerateIconWidget(QIcon icon, QSize size)
{
    auto* label = new QLabel();
    label->setFixedSize(size);
    label->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
    return label;
}

QLabel* UIHelper::GenerateIconWidget(QIcon icon, int width, int height)
{
    return GenerateIconWidget(icon, QSize(width, height));
}

void UIHelper::ChangeBackground(QWidget* widget, QColor color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(color));
    // Without this Qt does not paint the palette's window colour behind a child widget.
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

void UIHelper::ChangeBorders(QFrame* frame, int lineWidth, QColor color)
{
    if (!frame)
        return;
    QPalette palette = frame->palette();
    // A plain frame is drawn in the WindowText colour, so this role sets the border.
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(color));
    frame->setPalette(palette);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(lineWidth);
}

// Makes child the sole content of container. What the old layout held is deleted, not just
// removed, so child must not be part of it.
void UIHelper::InsertToWidget(QWidget* container, QWidget* child, int margin, Qt::Alignment alignment)
{
    if (!container)
        return;
    // The old layout must be gone first, since Qt does not install a second layout on a widget
    // that still has one.
    ClearLayout(container->layout(), true);
    auto* grid = new QGridLayout(container);
    if (child)
        grid->addWidget(child, 0, 0, 1, 1, alignment);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
}

void UIHelper::SetGridMargins(QGridLayout* layout, int margin, int verticalSpacing, int horizontalSpacing)
{
    if (!layout)
        return;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setVerticalSpacing(verticalSpacing);
    layout->setHorizontalSpacing(horizontalSpacing);
}

// Deletes the widgets in the layout too, not just their items. Pass false to keep the emptied
// layout for refilling; with true the pointer is dead afterwards.
void UIHelper::ClearLayout(QLayout* layout, bool deleteLayout)
{
    if (!layout)
        return;
    // takeAt hands over ownership and moves the rest up, so index 0 is right until it returns
    // null.
    while (QLayoutItem* item = layout->takeAt(0))
        Delete(item);
    if (deleteLayout)
        delete layout;
}

void UIHelper::Delete(QLayoutItem* item)
{
    if (!item)
        return;
    if (QLayout* nested = item->layout()) {
        // A nested layout is its own item.
        ClearLayout(nested, true);
        return;
    }
    // A layout item does not own its widget, so the widget is deleted separately; a spacer has
    // none and just the item goes.
    if (QWidget* widget = item->widget())
        delete widget;
    delete item;
}

void UIHelper::Delete(QWidget* widget)
{
    if (!widget)
        return;
    ClearLayout(widget->layout(), true);
    delete widget;
}

// Returns the path to write to, or an empty string when the user cancels the dialog or refuses the
// replacement. The selected filter presets the dialog and is updated once a path was chosen, even
// if the replacement is then refused.
QString UIHelper::saveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                               QString* selectedFilter)
{
    QString chosen = selectedFilter ? *selectedFilter : QString();
    const QString path = QFileDialog::getSaveFileName(parent, caption, proposed, filter, &chosen);
    if (path.isEmpty())
        return path;
    if (selectedFilter)
        *selectedFilter = chosen;
    const QString target = FileUtilities::withFilterSuffix(path, filter, chosen);
    // An unchanged path was the dialog's to ask about; one that gained a suffix, for instance
    // notes turned into notes.txt, names a different file and needs its own question if that
    // exists.
    if (target == path || !QFileInfo::exists(target))
        return target;
    // Asked here, as the closed dialog leaves no active window for a question of its own; Enter keeps the file.
    ConfirmDialog question(parent, QCoreApplication::translate("UIHelper", "Replace"));
    question.setText(
        QCoreApplication::translate("UIHelper", "%1 already exists. Replace it?").arg(QFileInfo(target).fileName()));
    question.setAcceptEnabled(true);
    question.acceptButton()->setObjectName(QStringLiteral("negative"));
    question.setWindowTitle(question.acceptButton()->text());
    question.makeCancelTheDefault();
    return question.exec() != 0 ? target : QString();
}

// Qt shows a doubled ampersand as one, so "Save & Quit" becomes "Save && Quit" and reads as
// before.
QString UIHelper::withoutMnemonic(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}
