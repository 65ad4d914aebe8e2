#pragma once

#include "shell/ui/abstractpage.h"

#include <QList>
#include <QString>

class NPushButton;
class OfflineSignalGraphic;
class PropertyListControl;
class QLabel;
class RhythmicSettings;
class SignalScaleWidget;

// The analysis of rhythmic movement, such as steps, in a record: the record with its motion file as an
// overlay on top; below, one motion channel filtered and negated with a label on every cycle found in it,
// and the averaged cycle with its lower and upper envelopes.
class PageRhythmic : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageRhythmic(QWidget* parent = nullptr);
    ~PageRhythmic() override;

    RhythmicSettings* settings() const { return m_settings; }
    // The record view, the cycle view and the average view, in this order.
    QList<OfflineSignalGraphic*> views() const { return m_views; }
    QLabel* fileLabel() const { return m_fileLabel; }
    // Says what the analysis needs while it has nothing to show: a record with its motion file.
    QLabel* hintLabel() const { return m_hintLabel; }
    NPushButton* openButton() const { return m_openButton; }
    SignalScaleWidget* scaleWidget() const { return m_scale; }
    QWidget* accScaleWidget() const { return m_accScale; }
    QWidget* gyroScaleWidget() const { return m_gyroScale; }
    PropertyListControl* offsetEditor() const { return m_offsetEditor; }
    QString recordPath() const { return m_recordPath; }
    QString companionPath() const { return m_companionPath; }

public slots:
    QString pageType() const override;
    void load() override;
    void openFile(QString path);
    void findRhythmic();

signals:
    // A motion file was analysed and the cycle view shows the result.
    void rhythmicFound();

private:
    void applyScales();
    void applyMotionScales();
    void showHint(const QString& record);

    RhythmicSettings* m_settings = nullptr;
    QList<OfflineSignalGraphic*> m_views;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_hintLabel = nullptr;
    NPushButton* m_openButton = nullptr;
    SignalScaleWidget* m_scale = nullptr;
    QWidget* m_accScale = nullptr;
    QWidget* m_gyroScale = nullptr;
    PropertyListControl* m_offsetEditor = nullptr;
    QString m_recordPath;
    QString m_companionPath;
};
