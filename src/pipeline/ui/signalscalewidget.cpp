/*
 * Builds small setting editors for plot bars and keeps them in step with the settings object
 * behind them. A changed setting comes back through propertyChanged, which is turned into a scale
 * signal or into a change of what is shown. Lock buttons follow the same loop: a click stores the
 * state, and the stored value then sets the button and the visibility of its editor. The settings
 * object is held as a plain pointer, so it must outlive the widgets built on it.
 */
#include "pipeline/ui/signalscalewidget.h"

#include "settings/otsettings.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/iconwidget.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString& lockTooltip()
{
    // Translated at the first call rather than at program start, when no translator would be
    // installed yet. The text then stays the same for the rest of the run.
    static const QString text = QCoreApplication::translate("Generic", "Press to lock vertical scale for all graphics");
    return text;
}

const QString& unlockTooltip()
{
    static const QString text = QCoreApplication::translate(
        "Generic", "Press to unlock vertical scale for all graphics (individual scale)");
    return text;
}

} // namespace

PropertyListControl* func_createSingleSettingsWidget(AbstractSettings* settings, QString name, QString iconPath,
                                                     QString tooltip)
{
    auto* control = new PropertyListControl(settings, name, PropertyListControl::ViewSingleProperty, nullptr);
    // A scale in a page's bar takes no focus as it shows: it took the keys meant for the page, and the arrows a user
    // pressed to step through a record stepped the scale, a setting kept for every page.
    control->setAutoFocus(false);
    // An empty path keeps the control's own header; accScaleWidget() passes one and hides the
    // headers itself.
    if (!iconPath.isEmpty()) {
        auto* icon = new IconWidget(iconPath, QStringLiteral("#888"), QSize(-1, -1), QString(), nullptr);
        icon->setFixedSize(24, 16);
        icon->setToolTip(tooltip);
        control->substituteHeader(name, icon);
    }
    control->setMinimumSize(0, 0);
    control->setContentsMargins(8, 0, 0, 0);
    control->setMinimumHeight(30);
    return control;
}

SignalScaleWidget::SignalScaleWidget(OTSettings* settings, QString xKey, QString yKey, QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
{
    // Without settings the widget stays an empty shell with no layout, editors or connection, and
    // both scales read 1.
    if (!settings)
        return;
    m_settings = settings;
    // The keys passed in replace the header's defaults even when empty, and an empty key leaves
    // out the editor of that axis.
    m_xKey = xKey;
    m_yKey = yKey;
    if (!m_xKey.isEmpty()) {
        m_xEditor = func_createSingleSettingsWidget(settings, m_xKey, QStringLiteral(":/resources/icons/arrow-left-right.svg"),
                                                    QCoreApplication::translate("Generic", "Horizontal scale"));
        m_xEditor->setContentsMargins(0, 0, 0, 0);
    }
    if (!m_yKey.isEmpty()) {
        m_yEditor = func_createSingleSettingsWidget(settings, m_yKey, QStringLiteral(":/resources/icons/arrow-up-down.svg"),
                                                    QCoreApplication::translate("Generic", "Vertical scale"));
        m_yEditor->setContentsMargins(0, 0, 0, 0);
    }
    // The signals carry the value read back through xscale() and yscale(), so listeners get the
    // same fallback as direct callers.
    m_connections << connect(settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
        if (name == m_xKey)
            emit xscaleChanged(xscale());
        else if (name == m_yKey)
            emit yscaleChanged(yscale());
    });
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    if (m_xEditor)
        m_layout->addWidget(m_xEditor);
    if (m_yEditor)
        m_layout->addWidget(m_yEditor);
}

SignalScaleWidget::~SignalScaleWidget()
{
    m_connections.clear();
}

float SignalScaleWidget::scale(const QString& key) const
{
    if (!m_settings)
        return 1.0f;
    // An invalid value would convert to 0, so 1 is returned in its place. A valid value that is
    // not a number still converts to 0.
    const QVariant value = m_settings->getValue(key, QVariant());
    return value.isValid() ? value.toFloat() : 1.0f;
}

float SignalScaleWidget::xscale() const
{
    return scale(m_xKey);
}

float SignalScaleWidget::yscale() const
{
    return scale(m_yKey);
}

void SignalScaleWidget::showXsettigns(bool visible)
{
    if (m_xEditor)
        m_xEditor->setVisible(visible);
}

void SignalScaleWidget::showYsettigns(bool visible)
{
    if (m_yEditor)
        m_yEditor->setVisible(visible);
}

QPushButton* SignalScaleWidget::lockButton(QString checkedIcon, QString uncheckedIcon, AbstractSettings* settings,
                                           QString key, QSize iconSize, QSize buttonSize, QString uncheckedTooltip,
                                           QString checkedTooltip)
{
    // The button starts without a parent, so the caller has to put it into a layout or delete it.
    auto* button = new QPushButton();
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(iconSize);
    button->setFixedSize(buttonSize);
    button->setCheckable(true);
    // The lambda holds copies of the icon paths and texts because it runs long after this call has
    // returned, on toggles and through the style link.
    auto appearance = [button, checkedIcon, uncheckedIcon, uncheckedTooltip, checkedTooltip]() {
        const bool checked = button->isChecked();
        button->setIcon(StyleHelper::ColoredIcon(checked ? checkedIcon : uncheckedIcon, QStringLiteral("#FFF"),
                                                 QStringLiteral("#303030")));
        // The tooltip tells what the next click will do, so the checked state shows the unlocking
        // text. Empty texts fall back to the two shared ones.
        if (checked)
            button->setToolTip(checkedTooltip.isEmpty() ? unlockTooltip() : checkedTooltip);
        else
            button->setToolTip(uncheckedTooltip.isEmpty() ? lockTooltip() : uncheckedTooltip);
    };
    QObject::connect(button, &QPushButton::toggled, button, appearance);
    StyleHelper::Link(button, appearance, true);
    if (settings) {
        // Stored on clicked, not on toggled: setChecked() emits toggled but never clicked, so the
        // sync lambdas below can set the button from the settings without writing the value back.
        QObject::connect(button, &QPushButton::clicked, settings,
                         [settings, key, button]() { settings->setValue(key, button->isChecked()); });
    }
    return button;
}

SignalScaleWidget* SignalScaleWidget::withLock(OTSettings* settings, QString lockKey, QString xKey, QString yKey,
                                               QWidget* parent)
{
    auto* widget = new SignalScaleWidget(settings, xKey, yKey, parent);
    widget->m_lockKey = lockKey;
    // The constructor made no layout in this case, so there is nowhere to insert a lock and lock()
    // stays null.
    if (!settings)
        return widget;
    widget->m_lock = lockButton(QStringLiteral(":/resources/icons/arrow-up-down-lock.svg"),
                                QStringLiteral(":/resources/icons/arrow-up-down-unlock.svg"), settings, lockKey,
                                QSize(16, 16), QSize(24, 24), QString(), QString());
    // With both editors present the layout holds the horizontal one at 0 and the vertical one at
    // 1. The gap goes in at 1 and the lock at 2, which gives horizontal editor, gap, lock,
    // vertical editor.
    widget->m_layout->insertSpacing(1, 10);
    widget->m_layout->setSpacing(0);
    widget->m_layout->insertWidget(2, widget->m_lock);
    if (widget->m_yEditor)
        widget->m_yEditor->showHeaders(false);
    // Locked means one vertical scale for all plots, so its editor shows only then and is hidden
    // while each plot has its own.
    auto sync = [widget]() {
        const bool locked = widget->m_settings->getValue(widget->m_lockKey).toBool();
        if (widget->m_yEditor)
            widget->m_yEditor->setVisible(locked);
        widget->m_lock->setChecked(locked);
    };
    widget->m_connections << connect(settings, &AbstractSettings::propertyChanged, widget, [widget, sync](QString name) {
        if (name == widget->m_lockKey)
            sync();
    });
    // The first run applies the stored value, since propertyChanged reports only later changes.
    sync();
    return widget;
}

// Unlike withLock(), this needs settings that are not null, because sync reads them before the
// method returns.
QWidget* SignalScaleWidget::accScaleWidget(OTSettings* settings, QString key, bool withButton, QWidget* parent)
{
    PropertyListControl* editor = func_createSingleSettingsWidget(settings, key, QString(), QString());
    editor->showHeaders(false);
    QPushButton* button = nullptr;
    if (withButton) {
        button = lockButton(QStringLiteral(":/resources/icons/acc-visible.svg"),
                            QStringLiteral(":/resources/icons/acc-invisible.svg"), settings,
                            QStringLiteral("ShowAccData"), QSize(16, 16), QSize(24, 24),
                            QCoreApplication::translate("Generic", "Show motion data"),
                            QCoreApplication::translate("Generic", "Hide motion data"));
        button->setFlat(false);
    }
    auto* container = new QWidget(parent);
    container->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (button)
        layout->addWidget(button);
    layout->addWidget(editor, 100);
    // Only the editor is hidden while motion data are off. The button stays visible, so the user
    // can switch them on again.
    auto sync = [settings, editor, button]() {
        const bool shown = settings->getValue(QStringLiteral("ShowAccData")).toBool();
        editor->setVisible(shown);
        if (button)
            button->setChecked(shown);
    };
    // The container is the context object, so the connection ends with it. The editor and the
    // button became its children through the layout and go at the same time, which keeps the
    // captured pointers from being used afterwards.
    connect(settings, &AbstractSettings::propertyChanged, container, [sync](QString name) {
        if (name == QLatin1String("ShowAccData"))
            sync();
    });
    sync();
    return container;
}
