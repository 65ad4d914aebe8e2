#pragma once

#include "core/connectionhelper.h"
#include "pipeline/visualsetup.h"
#include "shell/ui/abstractpage.h"
#include "studio/experimentinfo.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class AnnotationNavigator;
class Clock;
class GridViewWidget;
class ImageWidget;
class LineEditAdapter;
class MenuButton;
class NPushButton;
class NScrollViewer;
class OfflineSignalGraphic;
class PageViewRecordSettings;
class PropertyListControl;
class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class RecordPlayback;
class SignalScaleWidget;
class VisualSetupWidget;
class DirectJumpSlider;
namespace OVX {
class VideoPlayer;
}

// Replays what was recorded: an experiment card or a single record, video or image file. Every record is
// an offline view, every video a player and every image a picture, all on one time axis that playback,
// the slider, the step buttons and the annotations move together. Each concern has a source file of its own:
// pageviewrecord_layout.cpp, pageviewrecord_open.cpp, pageviewrecord_playback.cpp (over the headless
// RecordPlayback), pageviewrecord_sources.cpp and pageviewrecord_menus.cpp.
class PageViewRecord : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageViewRecord(QString path = QString(), QWidget* parent = nullptr);
    ~PageViewRecord() override;

    // Playback reads time here; the studio's clock unless a test hands in its own.
    void setClock(Clock* clock);

    void setDurationSeconds(double seconds);
    double durationSeconds() const;
    double positionSeconds() const;
    QStringList openedDataFiles() const;
    QStringList dataFiles() const { return m_dataFiles; }
    QStringList mediaFiles() const { return m_mediaFiles; }
    QMap<qint64, QString> annotations() const { return m_annotations; }
    QString path() const { return m_path; }
    ExperimentInfo* experiment() const { return m_experiment; }
    VisualSetup* scene() const { return m_scene; }
    QMap<QString, OfflineSignalGraphic*> signalViews() const { return m_views; }
    QMap<QString, OVX::VideoPlayer*> videos() const { return m_videos; }
    QMap<QString, ImageWidget*> images() const { return m_images; }
    QMap<QCheckBox*, QString> sourceCheckBoxes() const { return m_sourceChecks; }
    QMap<NPushButton*, QString> sourceButtons() const { return m_sourceButtons; }

    void setPlaying(bool on);
    bool isPlaying() const;

    QString proposedExperimentExportName();
    // Where the page's save dialogs start, with a trailing "/": the folder of its first record where that lies in
    // the studio's folders, else the documents folder.
    QString recordsFolder() const;
    // The source menu, unexecuted; the caller owns it.
    QMenu* createMenuForRecord(QString path);
    void openMenuForRecord(QString path);
    // The record report of one time constant: asks for the file, writes it, shows it; true when written.
    bool runReport(int timeConstant);
    // Copies one of the page's files to a place the user picks; true when copied.
    bool downloadFile(const QString& file);
    bool downloadAllAsZip();
    void renameRecord(const QString& source);
    void showFileInfo(const QString& source);

    static PageViewRecordSettings* ViewRecordSettings();

    // Parts of the page that tests and the demo reach.
    DirectJumpSlider* slider() const { return m_slider; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* forwardButton() const { return m_forwardButton; }
    QLabel* positionLabel() const { return m_positionLabel; }
    QLabel* durationLabel() const { return m_durationLabel; }
    QTabWidget* listsTab() const { return m_tabs; }
    NScrollViewer* sourcesList() const { return m_sources; }
    AnnotationNavigator* navigatorList() const { return m_navigator; }
    QSplitter* splitter() const { return m_splitter; }
    GridViewWidget* grid() const { return m_grid; }
    QWidget* mediaPanel() const { return m_mediaPanel; }
    QPushButton* openButton() const { return m_openButton; }
    LineEditAdapter* titleEdit() const { return m_titleEdit; }
    QPushButton* pencilButton() const { return m_pencil; }
    MenuButton* settingsButton() const { return m_settingsButton; }
    NPushButton* signalsViewButton() const { return m_viewSignals; }
    NPushButton* sceneViewButton() const { return m_viewScene; }
    // null until a record with motion data is opened
    QWidget* accScaleWidget() const { return m_accScale; }
    QWidget* gyroScaleWidget() const { return m_gyroScale; }
    QPushButton* subjectButton() const { return m_subjectButton; }
    QList<QPushButton*> groupHeaders() const { return m_headers; }

public slots:
    QString pageType() const override;
    QString title() override;
    void load() override;
    bool populateMenu(QMenu* menu) override;
    bool isUnique() override;
    void internalFinish() override;

    bool setPath(QString path, bool force);
    void pause();
    void play();
    void setPos(double seconds, bool mediaToo = true);
    void nextStep();
    void prevStep();
    void advanceStep(int seconds);
    void manageSourcesVisibility();
    void showOnlySource(QString source);
    void showSourcesExcept(QString source);
    void hideSource(QString source);
    void showAllSources();
    void showSources(QStringList sources);
    void applyAccScale();
    void manageVisualSettings();
    void generateReport();
    void exportData();
    // The spectral values report's dialog over the page's records.
    void spectralReport();
    // One step of playback; the 40 ms timer runs it.
    void tick();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Changes the experiment card and saves it once; a card that could not be saved goes back to what its
    // file holds, and the user is told why.
    bool changeExperimentCard(const std::function<void(ExperimentInfo*)>& change);
    // `opening`: a path is opened next, which shows the views, the slider and the controls
    void buildWidgets(bool opening = false);
    void buildTopBar(QBoxLayout* layout, bool opening);
    // the parts of the top bar only some opens show, made when first shown
    void makeTitleEdit();
    void makeViewButtons();
    void makeSettingsButton();
    QWidget* addMotionScale(const QString& key, bool withButton, QWidget* after);
    void buildViews(QBoxLayout* layout);
    void buildControls(QBoxLayout* layout);
    void connectWidgets();
    void connectPlayback();
    void clearSources();
    void openScene(const QString& folder);
    void addSubjectButton();
    void openExperiment(const QString& path, bool* emgSeen);
    // A single file that setPath opens as a record: neither an experiment card, a video nor an image.
    static bool opensAsRecord(const QString& path);
    void openRecord(const QString& path, QString title, bool* emgSeen);
    void openVideo(const QString& path);
    void openImage(const QString& path);
    NPushButton* addSourceRow(const QString& path, QString title, const QString& icon);
    void setSourceIcon(NPushButton* button, const QString& icon);
    void addGroupHeader(const QString& text, bool records);
    void finishOpen(bool emgSeen);
    void fillNavigator();
    void updateEMG(OfflineSignalGraphic* view, double startMean, const QString& baseName);
    void showPlaying();
    // The slider's keys step by what the traces show: an arrow a tenth of the window, a page the window.
    void updateSliderSteps();
    QString displayName() const;
    QStringList allSourcePaths() const;

    QString m_path;
    QString m_title;
    QStringList m_dataFiles;
    QStringList m_subFiles;
    QStringList m_mediaFiles;
    QMap<QString, OfflineSignalGraphic*> m_views;
    QMap<QString, OVX::VideoPlayer*> m_videos;
    QMap<QString, ImageWidget*> m_images;
    QMap<QCheckBox*, QString> m_sourceChecks;
    QMap<NPushButton*, QString> m_sourceButtons;
    QMap<qint64, QString> m_annotations;
    QPointer<ExperimentInfo> m_experiment;
    QPointer<VisualSetup> m_scene;
    QPushButton* m_subjectButton = nullptr;
    PropertyListControl* m_emgSettings = nullptr;
    QList<QPushButton*> m_headers;
    // the records of this open that hold less than their headers declare, as the user is told of them
    QStringList m_cutShort;

    RecordPlayback* m_playback = nullptr;

    QWidget* m_topBar = nullptr;
    QPushButton* m_openButton = nullptr;
    LineEditAdapter* m_titleEdit = nullptr;
    QPushButton* m_pencil = nullptr;
    bool m_savingTitle = false;
    NPushButton* m_viewSignals = nullptr;
    NPushButton* m_viewScene = nullptr;
    MenuButton* m_settingsButton = nullptr;
    QHBoxLayout* m_titleBox = nullptr;
    QHBoxLayout* m_viewBox = nullptr;
    SignalScaleWidget* m_scale = nullptr;
    QWidget* m_accScale = nullptr;
    QWidget* m_gyroScale = nullptr;
    QStackedWidget* m_stack = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_tabs = nullptr;
    NScrollViewer* m_sources = nullptr;
    AnnotationNavigator* m_navigator = nullptr;
    GridViewWidget* m_grid = nullptr;
    QWidget* m_mediaPanel = nullptr;
    VisualSetupWidget* m_sceneView = nullptr;
    DirectJumpSlider* m_slider = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_forwardButton = nullptr;
    QLabel* m_positionLabel = nullptr;
    QLabel* m_durationLabel = nullptr;
    QWidget* m_controls = nullptr;

    ConnectionHelper m_sourceBag;
    ConnectionHelper m_loadBag;
};
