/*
 * Lays out a strip with a toggle button above a splitter, which holds the property list of the
 * NIRS settings on the left and a placeholder label on the right. The button folds the left panel
 * away. Everything is made in load, so nirsSettings() answers null before it, and load is meant to
 * run once for a page because it installs the page's layout.
 */
#include "shell/ui/pagenirs.h"

#include "settings/ui/propertylistcontrol.h"
#include "shell/comnirssettings.h"
#include "shell/studiopagetypes.h"
#include "widgets/stylehelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

PageNIRS::PageNIRS(QWidget* parent)
    : AbstractPage(parent)
{
}

QString PageNIRS::pageType() const
{
    return SG_PAGE_NIRS;
}

void PageNIRS::load()
{
    // The page is the parent and destroys the settings with itself. The reload comes before the
    // property list is built on them.
    m_nirsSettings = new ComNIRSSettings(QStringLiteral("NIRS.xml"), this);
    m_nirsSettings->reload();

    auto* left = new QWidget();
    left->setContentsMargins(0, 0, 0, 0);
    left->setMinimumWidth(200);
    StyleHelper::setStyledBackground(left, QStringLiteral("--n-panel-bg"), Qt::transparent);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new PropertyListControl(m_nirsSettings, QString(), PropertyListControl::ViewAll, left));

    auto* right = new QWidget();
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(new QLabel(QStringLiteral("Hello"), right));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // The 100 lies below the left panel's minimum width of 200, so the panel opens wider than
    // asked here.
    splitter->setSizes({100, 600});

    auto* top = new QWidget();
    StyleHelper::setStyledBackground(top, QStringLiteral("--n-idle-bg"), Qt::transparent);
    auto* topLayout = new QHBoxLayout(top);
    auto* toggle = new QPushButton(top);
    toggle->setCheckable(true);
    toggle->setFixedSize(24, 30);
    toggle->setIconSize(QSize(32, 32));
    toggle->setCursor(Qt::PointingHandCursor);
    topLayout->addWidget(toggle);
    topLayout->addStretch(100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(splitter);

    // Guarded pointers turn null when their widget is destroyed, and apply then returns without
    // touching either.
    QPointer<QPushButton> button(toggle);
    QPointer<QWidget> panel(left);
    auto apply = [button, panel]() {
        if (!button || !panel)
            return;
        // Checked means folded: the panel is hidden and the chevron points right. Unchecked shows
        // the panel with the chevron pointing left.
        const bool checked = button->isChecked();
        button->setIcon(StyleHelper::ColoredIcon(checked ? QStringLiteral(":/icons/chevron-right.svg")
                                                         : QStringLiteral(":/icons/chevron-left.svg"),
                                                 QStringLiteral("#FFF"), QStringLiteral("#303030")));
        panel->setVisible(!checked);
    };
    // Sets the first icon, since toggled fires only on a change. The panel already sits in the
    // splitter; shown without a parent it would open as a window of its own.
    apply();
    m_connections << connect(toggle, &QPushButton::toggled, this, apply);
}
