#pragma once

#include "core/clock.h"
#include "core/connectionhelper.h"
#include "pipeline/ui/abstractdeviceactivatedwidget.h"
#include "stimulus/vezuvedoscript.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class IconWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class SigmoraCommand;
class VezuVedoImageSequence;
class VezuVedoItem;
class VezuVedoItemViewer;
class VezuVedoSettings;

// The stimulus panel of a live page: the folder of scripts, the current script with its items, and
// the playback of that script full screen to the subject. It records nothing itself; the page
// turns its signals into recording actions and hands it the folder for the shown frames.
class VezuVedoManagerWidget : public AbstractDeviceActivatedWidget
{
    Q_OBJECT
public:
    using ImagePicker = std::function<QStringList(QWidget* parent, const QString& title, const QString& folder,
                                                  const QString& filter)>;
    using Trash = std::function<bool(const QString& path)>;

    // Frames kept while no folder has been given; later ones are dropped.
    static constexpr int MaxPendingFrames = 16;

    explicit VezuVedoManagerWidget(QString folder, QWidget* parent = nullptr);
    ~VezuVedoManagerWidget() override;

    void reload();
    VezuVedoScript* scriptByTitle(QString const& title) const;
    void selectScript(QString title);
    void manageScript();
    void onSetDevicesActive(bool active) override;

    // Editing of the current script.
    void reloadScript();
    void manageCurrentItemButton(QPushButton* button);
    void moveCurrentScriptItem(int delta);
    void removeCurrentScriptItem();
    void editCurrentScriptItem();
    void addScriptItem(const QString& className);
    // The script dialog's checks: an error text, empty when the title can be used.
    QString validateScriptTitle(const QString& title, VezuVedoScript* edited) const;
    // What the accepted script dialog does: a new script, or the given one under a new title.
    void applyScriptTitle(const QString& title, VezuVedoScript* edited);
    // What the confirmed removal does; false (with a message) when the trash refused the file.
    bool removeScript(VezuVedoScript* script);
    // What the image picker does once files are chosen.
    void addImages(VezuVedoImageSequence* sequence, const QStringList& files, const QString& startFolder);
    void pickImages(VezuVedoImageSequence* sequence);

    // Playback. A start without a current script is refused (false); nothing else changes then.
    bool playScript(bool play, int fromIndex);
    void nextScriptItem();
    // The folder for the shown frames. Each play writes into a folder of its own there ("Play1", "Play2" and so
    // on), and names a frame by the seconds from recordStartMs, the clock's ms where the record's time axis
    // starts, to the moment the frame showed, so that it stands where the labels do; without a start, from the
    // playback's. An empty text forgets the folder and the frames waiting for one.
    void setCurrentFolder(QString const& folder, qint64 recordStartMs = -1);
    // A frame under a name of its own.
    void saveImage(QString name, QImage image);
    // A picture the player window showed at the clock's ms.
    void saveFrame(qint64 shownMs, QImage image);
    bool copyCurrentScript(QString const& folder);
    // The page's two remote commands, "startstimpack" and "stopstimpack", bound to this panel; the page
    // appends them to its command list. A start without a current script answers false.
    QList<SigmoraCommand*> createCommands(QObject* parent);

    // One 50 ms step of the playback: the first item of a start, the status line, the timed advance.
    void tick();

    // Playback and frame times run on its monotonic count; the player window takes it too. Not owned.
    void setClock(Clock* clock);
    qint64 now() const;
    static void setImagePicker(ImagePicker picker);
    static void setTrash(Trash trash);

    QString folder() const { return m_folder; }
    VezuVedoSettings* settings() const { return m_settings; }
    VezuVedoScript* currentScript() const { return m_currentScript; }
    QList<QString> scriptTitles() const { return m_scripts.keys(); }
    QList<QPushButton*> itemButtons() const { return m_itemButtons; }
    QList<QPushButton*> itemToolButtons() const { return m_itemToolButtons; }
    QPushButton* currentItemButton() const { return m_currentItemButton; }
    int selectedIndex() const;
    bool isPlaying() const { return m_playing; }
    int currentItemIndex() const { return m_currentItemIndex; }
    QString currentFolder() const { return m_framesFolder; }
    int pendingFrameCount() const { return int(m_pendingFrames.size()); }
    VezuVedoItemViewer* playerWindow() const { return m_player; }
    QComboBox* scriptChoice() const { return m_scriptChoice; }
    QComboBox* screenChoice() const { return m_screenChoice; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* editScriptButton() const { return m_editScriptButton; }
    QWidget* itemToolbar() const { return m_itemToolbar; }
    IconWidget* recordMark() const { return m_recordMark; }
    QLabel* statusLabel() const { return m_statusLabel; }

signals:
    void addRecordLabel(QString label, bool asAnnotation = false);
    void startRecord();
    void stimStarted();
    void stimStopped();
    void stopRecord();

protected slots:
    void editScript(VezuVedoScript* script = nullptr);

private:
    void buildPanel();
    QPushButton* toolButton(const QString& icon, const QString& tooltip, int iconSize, int size);
    void showItemMenu(QPushButton* button, const QPoint& position);
    void selectItemAt(int index);
    VezuVedoItem* selectedItem() const;
    void ensurePlayerWindow();
    struct PendingFrame
    {
        qint64 shownMs = 0;
        // Empty for a shown frame, named once the record's start is known.
        QString name;
        QImage image;
    };
    // Written while a folder is known, kept for it until then (at most MaxPendingFrames); nothing while stopped.
    void keepFrame(PendingFrame frame);
    void writeFrame(const PendingFrame& frame);

    QString m_folder;
    QMap<QString, VezuVedoScript*> m_scripts;
    QPointer<VezuVedoScript> m_currentScript;
    QList<QPushButton*> m_itemToolButtons;
    QList<QPushButton*> m_itemButtons;
    QPushButton* m_currentItemButton = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QComboBox* m_scriptChoice = nullptr;
    QPushButton* m_editScriptButton = nullptr;
    QWidget* m_itemToolbar = nullptr;
    QPushButton* m_playButton = nullptr;
    IconWidget* m_recordMark = nullptr;
    QPushButton* m_stopButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QTimer* m_tickTimer = nullptr;
    qint64 m_playbackStart = 0;
    qint64 m_itemStart = 0;
    VezuVedoItemViewer* m_player = nullptr;
    QComboBox* m_screenChoice = nullptr;
    ConnectionHelper m_playerConnections;
    bool m_playing = false;
    bool m_startPending = false;
    int m_currentItemIndex = -1;
    double m_currentItemDuration = 0;
    VezuVedoSettings* m_settings = nullptr;
    ConnectionHelper m_scriptConnections;
    QString m_framesFolder;
    qint64 m_framesOrigin = 0;
    QList<PendingFrame> m_pendingFrames;
    Clock* m_clock = Clock::system();
};
