#pragma once

#include "core/connectionhelper.h"

#include <QSize>
#include <QString>
#include <QWidget>

class AbstractSettings;
class OTSettings;
class PropertyListControl;
class QHBoxLayout;
class QPushButton;

// The editor of one setting, with an icon in place of its header when one is given.
PropertyListControl* func_createSingleSettingsWidget(AbstractSettings* settings, QString name, QString iconPath,
                                                     QString tooltip);

// The compact editors of a plot's paper scales (mm/s across, uV/mm up), bound by key to a settings object.
class SignalScaleWidget : public QWidget
{
    Q_OBJECT
public:
    SignalScaleWidget(OTSettings* settings, QString xKey, QString yKey, QWidget* parent = nullptr);
    ~SignalScaleWidget() override;

    float xscale() const;
    float yscale() const;
    void showXsettigns(bool visible);
    void showYsettigns(bool visible);

    QString xKey() const { return m_xKey; }
    QString yKey() const { return m_yKey; }
    QString lockKey() const { return m_lockKey; }
    PropertyListControl* xEditor() const { return m_xEditor; }
    PropertyListControl* yEditor() const { return m_yEditor; }
    QPushButton* lock() const { return m_lock; }

    // A checkable two-icon button that writes its state to a boolean setting when clicked.
    static QPushButton* lockButton(QString checkedIcon, QString uncheckedIcon, AbstractSettings* settings, QString key,
                                   QSize iconSize, QSize buttonSize, QString uncheckedTooltip,
                                   QString checkedTooltip);
    // The scales plus a lock that switches between one vertical scale for all plots and one per plot.
    static SignalScaleWidget* withLock(OTSettings* settings, QString lockKey, QString xKey, QString yKey,
                                       QWidget* parent = nullptr);
    // The vertical scale of motion plots, shown only while motion data are shown.
    static QWidget* accScaleWidget(OTSettings* settings, QString key, bool withButton, QWidget* parent = nullptr);

signals:
    void xscaleChanged(float x);
    void yscaleChanged(float y);

private:
    float scale(const QString& key) const;

    OTSettings* m_settings = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QString m_xKey = QStringLiteral("VisualXSeconds");
    QString m_yKey = QStringLiteral("VisualYScale");
    QString m_lockKey = QStringLiteral("LockYScale");
    PropertyListControl* m_xEditor = nullptr;
    PropertyListControl* m_yEditor = nullptr;
    QPushButton* m_lock = nullptr;
    ConnectionHelper m_connections;
};
