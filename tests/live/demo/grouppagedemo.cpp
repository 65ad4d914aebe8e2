// The group page with three headsets of three subjects, grabbed in the scene and in the coherency view, or the
// single-subject page with two EMG sensors on its muscle map, in the light and the dark theme. Not a test: it
// has no verdict.
//
//   group_demo <output folder> [PageMultiRizeRiD | PageRizeRiD]

#include "core/fileutilities.h"
#include "core/languagecontext.h"
#include "devices/abstractdevice.h"
#include "live/ui/pagemultirizerid.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/metaindex.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "receivers/abstractreceiver.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A device with no hardware behind it: commands do nothing, start and stop report success and
// every optional sensor is denied. It produces no samples, which is why main writes the index
// values itself.
class Headset : public AbstractDevice
{
public:
    // Fills the fields of the base class directly. The channel count is taken from the list, so
    // the two cannot disagree.
    Headset(QString name, QStringList channels)
    {
        m_name = std::move(name);
        m_channelNames = channels;
        m_channelCount = int(channels.size());
        m_samplingRate = 250;
    }
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    bool hasAccelerometer() override { return false; }
    bool hasGyros() override { return false; }
    bool hasRssi() override { return false; }
    QString deviceType() override { return QStringLiteral("Demo"); }
    QString deviceVersion() override { return QStringLiteral("1"); }
    QString firmwareVersion() override { return QStringLiteral("1"); }
    void customCommand(QString) override {}
};

// A receiver that never searches or connects; its devices come only through add. It reports itself
// as available and auto-connecting, with room for eight devices, more than the three used here.
class Source : public AbstractReceiver
{
public:
    void add(AbstractDevice* device) { addDevice(device, true); }
    QString receiverType() override { return QStringLiteral("Demo"); }
    QString title() override { return QStringLiteral("Demo"); }
    QString description() override { return QStringLiteral("Demo headsets"); }
    bool available() override { return true; }
    void startSearch(bool) override {}
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return true; }
    int capacity() override { return 8; }
    void innerConnectToDevices() override {}
};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication and the model, so that the subject cards written below land
    // in a throwaway folder and not in the user's database.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("SigmoraDemo");
    QApplication::setApplicationName("GroupPage");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    LanguageContext::setLanguage("en-US");
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    style->selectTheme("light");

    auto* model = new SigmoraModel();
    model->load(false);
    model->sets()->setEnableVirtualDevices(false);

    // Only the exact text PageRizeRiD selects the single page; no argument or any other one gives
    // the group page.
    const bool single = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("PageRizeRiD");
    // The two page classes are different pointer types, so one branch is cast to the common base
    // for the conditional to compile.
    PageExG* page = single ? static_cast<PageExG*>(new PageRizeRiD()) : new PageMultiRizeRiD();
    page->resize(1600, 1000);
    page->load();
    page->settings()->setViewMode(AbstractGridSettings::VisualLayout);
    // Source and headsets live on the stack of main, and the page gets their addresses. The page
    // is therefore deleted by hand at the end, before they go out of scope.
    Source source;
    page->addReceiver(&source);
    page->rebuildReceivers();
    const QStringList channels = single ? QStringList{"EMG1"} : QStringList{"Fp1", "Fp2", "O1", "O2"};
    const QString kind = single ? QStringLiteral("Myo %1") : QStringLiteral("Headset %1");
    // The names come out as "Myo 1" or "Headset 1" and so on, and are the key for every later
    // lookup in the page. The third object is built for the single page too, but is not added to
    // the source there.
    Headset first(kind.arg(1), channels), second(kind.arg(2), channels), third(kind.arg(3), channels);
    const QList<Headset*> headsets = single ? QList<Headset*>{&first, &second} : QList<Headset*>{&first, &second, &third};
    for (Headset* headset : headsets) {
        // The device joins the receiver first. Nothing ever opens a connection, so its state is
        // set by hand.
        source.add(headset);
        headset->setConnectedState(AbstractDevice::CONNECTED);
    }
    page->show();
    // app.exec() has not started yet, so events queued by showing the page and connecting the
    // devices are handled here. The processors and the picture's rectangle are asked for below.
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
    // One row for each headset and one column for each of its two indexes: the second headset
    // shows 55 and 72.
    const float levels[3][2] = {{40, 70}, {55, 72}, {90, 20}};
    // three subject cards; the group page gives one to each headset
    const QStringList subjects{"Ivanova", "Petrov", "Smith"};
    const QString base = FileUtilities::FolderSlash(model->database()->baseFolder());
    for (const QString& name : subjects) {
        // Each card gets a folder of its own, for Petrov "Petrov [Petrov]/Subject.sxml" under the
        // base folder. The name in brackets is also the GUID set next.
        SubjectInfo card(base + name + QStringLiteral(" [") + name + QStringLiteral("]/Subject.sxml"));
        card.setGUID(name);
        card.setLastName(name);
        card.setFirstName(QStringLiteral("Anna"));
        card.setGender(name == QLatin1String("Petrov") ? SubjectInfo::Male : SubjectInfo::Female);
    }
    // Runs after all three cards are done and out of scope, and before the subjects are assigned,
    // so the database can know them by then.
    model->database()->rebuild(true, true);
    for (int i = 0; i < headsets.size(); ++i) {
        DeviceProcessor* processor = page->deviceProcessorByName(headsets[i]->name());
        if (!processor)
            continue;
        // The subject is given by GUID, which equals the name here. There are never more headsets
        // than the three subjects, so i stays within the list.
        if (!single)
            page->assignDeviceToUser(headsets[i]->name(), subjects[i]);
        for (int k = 0; k < 2; ++k) {
            if (MetaIndex* index = processor->metaIndex(k)) {
                // No samples arrive to compute an index from, so the result is written straight
                // and marked valid.
                index->last.result = levels[i][k];
                index->last.valid = true;
            }
        }
        // The positions are fractions of the background picture, not of the widget, so a device
        // stays on its desk or muscle at any picture size. With a picture 1000 wide starting at x
        // = 100, the fraction 0.28 gives x = 380.
        const QRect picture = page->visualSetupWidget()->backgroundRect();
        // on the group's desks, or on the front right chest and the back left forearm
        const double fx[] = {single ? 0.215 : 0.28, single ? 0.62 : 0.62, 0.45};
        const double fy[] = {single ? 0.28 : 0.42, single ? 0.41 : 0.42, 0.78};
        page->visualSetupWidget()->placeDevice(
            headsets[i]->name(), QPoint(picture.left() + int(fx[i] * picture.width()),
                                        picture.top() + int(fy[i] * picture.height())));
    }

    // each view in each theme; the group page also shows its subject menu over the signals
    const QList<std::pair<const char*, AbstractGridSettings::GridView>> views =
        single ? QList<std::pair<const char*, AbstractGridSettings::GridView>>{
                     {"scene", AbstractGridSettings::VisualLayout}, {"signals", AbstractGridSettings::AllDevicesSignals}}
               : QList<std::pair<const char*, AbstractGridSettings::GridView>>{
                     {"scene", AbstractGridSettings::VisualLayout},
                     {"coherency", AbstractGridSettings::Coherency},
                     {"signals", AbstractGridSettings::AllDevicesSignals}};
    // Counts through all views twice, first light, then dark. With the group page's three views,
    // shots 0 to 2 are light and 3 to 5 dark, and shot 4 is view 4 % 3 = 1, the coherency.
    int shot = 0;
    QTimer grabber;
    // Each timeout grabs what the one before it set up; the first finds the scene, chosen before
    // the page was shown.
    QObject::connect(&grabber, &QTimer::timeout, page, [&]() {
        const QString theme = shot < views.size() ? QStringLiteral("light") : QStringLiteral("dark");
        const QString file = QString("%1/%2-%3-%4.png").arg(out, single ? "single" : "group",
                                                            views[shot % views.size()].first, theme);
        page->grab().save(file);
        qInfo("%s", qPrintable(file));
        if (views[shot % views.size()].second == AbstractGridSettings::AllDevicesSignals && !single) {
            if (DeviceView* view = page->deviceViewByName(first.name())) {
                // The click runs the button's handler at once, so a menu it pops up is already the
                // active popup when it is looked for below. The menu is a window of its own and
                // not in the page's picture, hence its separate file.
                if (auto* button = view->findChild<QPushButton*>(QStringLiteral("subjectButton")))
                    button->click();
            }
            if (QWidget* menu = QApplication::activePopupWidget()) {
                menu->grab().save(QString("%1/group-menu-%2.png").arg(out, theme));
                menu->close();
            }
        }
        // Counted up before the theme and the next view are chosen, so both have 1.5 s to take
        // effect before the next grab.
        ++shot;
        if (shot == views.size())
            style->selectTheme("dark");
        // Six shots for the group page, four for the single one. The return keeps the view from
        // being switched once more after quitting.
        if (shot == 2 * views.size()) {
            app.quit();
            return;
        }
        page->settings()->setViewMode(views[shot % views.size()].second);
    });
    grabber.start(1500);
    const int code = app.exec();
    // The page is finished and deleted while the source, the headsets and the model it works with
    // still exist.
    page->finish();
    delete page;
    delete model;
    return code;
}
