#pragma once

#include "pipeline/stringkeylist.h"
#include "pipeline/ui/abstractdeviceview.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class AbstractDevice;
class BaseRhythmsViewer;
class BaseSpectrumViewerWidget;
class BatteryWidget;
class HeadEEGWidget;
class HeartRateWidget;
class MenuButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QTimer;
class SignalGraphic;
class SignalScaleWidget;
class SimpleGraphic;
class VisualMontageSelectorButton;

// One connected device live: a header (the page's widgets, a title, battery, device menu and rate text) over a
// splitter of five panels fed by the processor: "Signals", "Spectrum", "Rhythms", "Quality" and "Algs".
class DeviceView : public AbstractDeviceView
{
    Q_OBJECT
public:
    explicit DeviceView(DeviceProcessor* processor, QWidget* parent = nullptr);
    ~DeviceView() override;

    void finish();
    void recreateView();
    void destroyView();
    void manageViewsVisibility();
    void shareByWeights();
    // Shows the named panels; a change of them shares the width out by the panels' weights again.
    void setShownViews(QList<QString> names);
    QList<QString> shownViews() const { return m_shownViews; }
    void setSplitterSizes(QList<int> sizes);
    QList<int> splitterSizes() const;
    QString splitterSizesString() const;
    // What the last panel build asked the splitter for, before the splitter fitted it to its handles.
    QList<int> requestedSplitterSizes() const { return m_requestedSizes; }
    void restartConnectionTimer();
    void stopConnectionTimer();
    void setHeaderText(const QString& text);
    QHBoxLayout* headerBox() const { return m_headerRow; }
    QHBoxLayout* headerBoxBeforeLabel() const { return m_beforeLabel; }
    QLabel* headerLabel() const { return m_headerLabel; }
    void setSelfHostedVerticalScale(bool on);

    // The signal panel's plots.
    void setSecondsInMM(float speed);
    void setMmPerUv(float scale);
    void setMmPerAcc(float scale);
    void setAntialiasing(bool on);
    void setShowEMGFilled(bool filled, float lineThickness, bool raw);
    void addAnnotation(QString text);
    SignalGraphic* signalGraphic() const;
    SignalGraphic* accSignalGraphic() const;
    static void func_colorG(SignalGraphic* graphic);

    // The index curves.
    void setAlgsOptions(int seconds, double pointsPerSecond);
    int algsSeconds() const { return m_algsSeconds; }
    double algsPointsPerSecond() const { return m_algsPointsPerSecond; }
    int algsPointLimit() const { return m_algsPointLimit; }
    QList<QString> algsCurveNames() const { return m_algsHistory.keys(); }
    QList<QList<float>> algsCurves() const { return m_algsHistory.values(); }
    SimpleGraphic* algsGraphic() const;
    QLabel* algsLegend() const;
    // The legend font size, in pixels, for a panel of that size with that many rows.
    static int legendFontSize(int width, int height, int rows);

    static HeadEEGWidget* createHeadWithGauges(DeviceProcessor* processor, ConnectionHelper& connections,
                                               bool concentrationOnTop, QWidget* parent,
                                               HeartRateWidget* extraIndicator, bool plainBackground);
    HeadEEGWidget* createQuality();

    QWidget* panel(const QString& name) const { return m_panels.value(name); }
    QMap<QString, QWidget*> panels() const { return m_panels; }
    QSplitter* splitter() const { return m_splitter; }
    QLabel* rateLabel() const { return m_rateLabel; }
    BatteryWidget* battery() const { return m_battery; }
    MenuButton* deviceMenu() const { return m_deviceMenu; }
    VisualMontageSelectorButton* montageButton() const { return m_montageButton; }
    SignalScaleWidget* verticalScaleEditor() const { return m_yScale; }
    HeartRateWidget* heartRateIndicator() const;
    QTimer* refreshTimer() const { return m_refreshTimer; }
    bool isEMGView() const { return m_emgView; }
    // The rate text and battery refresh that the timer runs every 5 s.
    void refreshConnection();

    void setVisible(bool visible) override;

signals:
    void splitterResized(QList<int> sizes);
    void viewCreated();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createGraphic();
    QWidget* createSpectrums();
    QWidget* createRhythms();
    QWidget* createAlgs();
    void checkAlgsCurves();
    void updateAlgs();
    void detach();
    void applyVerticalScale();
    void updateMenuText();
    void placeLabelsBelowHeader();
    void keepPanelsClearOfHeader();
    // The processor's blocks, annotations, spectra and rhythms wait here for one posted call, which takes
    // them all: the signals of a block reach the panels in one event, where each posted its own and woke the
    // event loop for it.
    void catchUpLater();
    void catchUp();

    struct Arrival
    {
        enum Kind { Block, MotionBlock, Annotation };
        Kind kind;
        QList<QList<float>> samples;
        QString text;
    };
    QList<Arrival> m_arrivals;
    QList<Arrival> m_arrivalsTaken;
    bool m_spectrumDue = false;
    bool m_rhythmsDue = false;
    bool m_catchUpPosted = false;
    QPointer<BaseSpectrumViewerWidget> m_spectrumViewer;
    QPointer<BaseRhythmsViewer> m_rhythmsViewer;
    QPointer<AbstractDevice> m_spectrumDevice;

    bool m_emgView = false;
    QTimer* m_refreshTimer = nullptr;
    QList<QString> m_shownViews = {QStringLiteral("Signals"), QStringLiteral("Spectrum"), QStringLiteral("Quality"),
                                   QStringLiteral("Rhythms")};
    QMap<QString, QWidget*> m_panels;
    QSplitter* m_splitter = nullptr;
    QPointer<SimpleGraphic> m_algsGraphic;
    QPointer<QLabel> m_algsLegend;
    QPointer<QWidget> m_algsPanel;
    int m_algsSeconds = 10;
    double m_algsPointsPerSecond = 5.0;
    int m_algsPointLimit = 50;
    StringKeyList<QList<float>> m_algsHistory;
    QStringList m_algsNames;
    QPointer<HeartRateWidget> m_heartRate;
    QPointer<SignalGraphic> m_signalGraphic;
    VisualMontageSelectorButton* m_montageButton = nullptr;
    QPointer<SignalGraphic> m_accGraphic;
    QHBoxLayout* m_headerRow = nullptr;
    QHBoxLayout* m_headerTools = nullptr;
    QWidget* m_headerToolsWidget = nullptr;
    SignalScaleWidget* m_yScale = nullptr;
    QLabel* m_headerLabel = nullptr;
    QHBoxLayout* m_beforeLabel = nullptr;
    ConnectionHelper viewConnections;

    MenuButton* m_deviceMenu = nullptr;
    QLabel* m_rateLabel = nullptr;
    BatteryWidget* m_battery = nullptr;
    QList<int> m_requestedSizes;
    // Each panel's share of the width when what is shown changes.
    QHash<QWidget*, int> m_weights;
    bool m_plotThemeLinked = false;
    bool m_headerBuilt = false;
    bool m_rateRead = false;
    QMetaObject::Connection m_lifeLink;
};
