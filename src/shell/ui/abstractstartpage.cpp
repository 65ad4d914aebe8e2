/*
 * Builds the start page in load(): a gallery of tiles, with the editor for the start-up setting
 * beneath it when a model with settings exists. The subclass supplies the tiles through pages(),
 * the view filters them by type, and generateBtn() turns each remaining one into a button. A click
 * hands the tile's type back to the view, which opens or selects the page.
 */
#include "shell/ui/abstractstartpage.h"

#include "settings/ui/propertylistcontrol.h"
#include "shell/ui/abstractstudioview.h"
#include "shell/ui/gallerywidget.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/iconwidget.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AbstractStartPage::AbstractStartPage(QWidget* parent)
    : AbstractPage(parent)
{
}

void AbstractStartPage::load()
{
    auto* layout = new QVBoxLayout(this);
    m_gallery = new GalleryWidget(this);
    m_gallery->setFixedItemSize(QSize(160, 160));
    // The stretch of 100 against 0 gives spare height to the gallery, while the editor keeps its
    // own.
    layout->addWidget(m_gallery, 100);
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    if (model && model->settings()) {
        auto* editor = new PropertyListControl(model->settings(), QStringLiteral("StartupBehaviorAction"),
                                               PropertyListControl::ViewSingleProperty, this);
        layout->addWidget(editor, 0);
    }
    AbstractStudioView* view = AbstractStudioView::Instance();
    const QList<AbstractPageTile> tiles = pages();
    for (const AbstractPageTile& tile : tiles) {
        // Without a view there is nothing to ask, so the tile is shown.
        if (!view || view->pageTypeAvailable(tile.type))
            generateBtn(tile.type, tile.icon, tile.tooltip, tile.subtitle);
    }
}

void AbstractStartPage::generateBtn(QString type, QString icon, QString tooltip, QString subtitle)
{
    auto* button = new QPushButton();
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(button);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 8, 2, 8);

    auto* picture = new IconWidget(QString(), QString(), QSize(80, 80), QStringLiteral("#303030"), button);
    // The style callback can outlive the icon; the guarded pointer then reads null and the call
    // does nothing.
    QPointer<IconWidget> guarded(picture);
    StyleHelper::Link(picture, [guarded, icon]() {
        if (guarded)
            guarded->setIcon(icon, StyleHelper::MainColor().name(), QStringLiteral("#303030"));
    }, true);
    grid->addWidget(picture, 0, 0, Qt::AlignCenter);

    const QByteArray text = type.toLocal8Bit();
    grid->addWidget(new QLabel(QCoreApplication::translate("Studio", text.constData()), button), 1, 0, Qt::AlignCenter);
    auto* sub = new QLabel(subtitle, button);
    sub->setObjectName(QStringLiteral("subtext"));
    sub->setStyleSheet(QStringLiteral("font-size: 11px; line-height: 15px; text-align: center"));
    grid->addWidget(sub, 2, 0, Qt::AlignCenter);
    // Row 0 takes the spare height, keeping both text rows at the bottom.
    grid->setRowStretch(0, 100);

    // The view is looked up at click time, so a tile does nothing once the view is gone.
    connect(button, &QPushButton::clicked, this, [type]() {
        if (AbstractStudioView* view = AbstractStudioView::Instance())
            view->addPage(type, false);
    });
    m_gallery->addItem(button);
}
