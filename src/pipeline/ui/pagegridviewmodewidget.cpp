/*
 * Builds a checkable icon button for each requested view mode and joins the buttons into one
 * rounded strip. A click writes the mode to the settings object, whose changedViewMode signal
 * leads to updateChecks, which checks the matching button and unchecks the others. The current
 * mode is read from the settings each time and not stored here. With null settings the constructor
 * stops early and the widget stays empty.
 */
#include "pipeline/ui/pagegridviewmodewidget.h"

#include "widgets/mediahelper.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

PageGridViewModeWidget::PageGridViewModeWidget(AbstractGridSettings* settings,
                                               QList<AbstractGridSettings::GridView> modes, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_connections(QString())
{
    if (!settings)
        return;
    using GV = AbstractGridSettings;
    static const QMap<GV::GridView, QString> viewIcons{
        {GV::SingleDeviceSignal, QStringLiteral(":/resources/icons/view-single.svg")},
        {GV::AllDevicesSignals, QStringLiteral(":/resources/icons/view-multiple.svg")},
        {GV::VisualLayout, QStringLiteral(":/resources/icons/view-scene.svg")},
        {GV::Coherency, QStringLiteral(":/resources/icons/coherency.svg")},
    };
    // Translated once, when the first such widget is built; later widgets reuse the same texts.
    static const QMap<GV::GridView, QString> viewIconsTooltips{
        {GV::SingleDeviceSignal, QCoreApplication::translate("Generic", "View single device")},
        {GV::AllDevicesSignals, QCoreApplication::translate("Generic", "View all devices")},
        {GV::VisualLayout, QCoreApplication::translate("Generic", "View visual layout")},
        {GV::Coherency, QCoreApplication::translate("Generic", "View coherency")},
    };

    for (GV::GridView mode : std::as_const(modes)) {
        auto* button = new QPushButton();
        button->setIconSize(QSize(24, 24));
        button->setCursor(Qt::PointingHandCursor);
        button->setContentsMargins(0, 0, 0, 0);
        button->setStyleSheet(QStringLiteral("padding: 0"));
        button->setFixedSize(36, 36);
        button->setToolTip(viewIconsTooltips.value(mode));
        LinkAccentedIcon(button, viewIcons.value(mode));
        button->setCheckable(true);
        // Clicking the current mode's button toggles it off. The explicit setChecked(true)
        // restores it even if writing an unchanged mode emits no signal.
        connect(button, &QPushButton::clicked, this, [this, button, mode] {
            m_settings->setViewMode(mode);
            button->setChecked(true);
        });
        // a mode named twice keeps its later button
        if (QPushButton* earlier = m_buttons.value(mode))
            earlier->deleteLater();
        m_buttons.insert(mode, button);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // QMap returns its values in key order, so the buttons follow the order of the enum values,
    // not that of the modes argument.
    const QList<QPushButton*> ordered = m_buttons.values();
    for (int i = 0; i < ordered.size(); ++i) {
        QPushButton* button = ordered.at(i);
        // A lone button counts as the first and gets only the left rounded corners.
        if (i == 0)
            button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 0; border-top-left-radius: 4px; "
                                                 "border-bottom-left-radius: 4px }"));
        else if (i == ordered.size() - 1)
            button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 0; border-top-right-radius: 4px; "
                                                 "border-bottom-right-radius: 4px }"));
        else
            button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 0; }"));
        // The buttons were created without a parent; adding them to this widget's layout makes the
        // widget their owner.
        layout->addWidget(button);
    }
    setContentsMargins(0, 0, 0, 0);

    m_connections << connect(settings, &AbstractGridSettings::changedViewMode, this,
                             &PageGridViewModeWidget::updateChecks);
    // The signal reports only later changes, so the initial mode is read here.
    updateChecks();
}

PageGridViewModeWidget::~PageGridViewModeWidget()
{
    m_connections.clear();
}

// setChecked does not emit clicked, so following the setting cannot write it back. Needs non-null
// settings, which the constructor ensures before connecting.
void PageGridViewModeWidget::updateChecks()
{
    const AbstractGridSettings::GridView current = m_settings->getViewMode();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setChecked(it.key() == current);
}

void PageGridViewModeWidget::LinkAccentedIcon(QPushButton* button, QString iconPath)
{
    if (!button)
        return;
    // The callback holds a guarded pointer, so a style update arriving after the button's deletion
    // does nothing.
    QPointer<QPushButton> guarded(button);
    StyleHelper::Link(
        button,
        [guarded, iconPath] {
            if (!guarded)
                return;
            QMap<QString, QString> colours;
            colours.insert(QStringLiteral("#303030"), StyleHelper::MainColor().name());
            colours.insert(QStringLiteral("#3AD"), StyleHelper::ThemeValue(QStringLiteral("--n-link-text"),
                                                                            QStringLiteral("#159")));
            guarded->setIcon(MediaHelper::iconColored(iconPath, colours));
        },
        true);
}
